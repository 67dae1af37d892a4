/*
 * Checks the toolbar's burger menu from its item list to the effects of its actions: copying and
 * pasting state, exporting and importing presets, opening the manual, folders and audio settings,
 * and adding a note. Conditions are read from the editor, core, preferences and clipboard, items
 * are built from those conditions, and actions are then performed on the menu. A fixture holds a
 * standalone core, an editor and a toolbar whose desktop is a fake. That fake logs questions and
 * messages, gives scripted answers and keeps file choosers pending until a test answers them.
 * Reading the conditions also remembers the checked clipboard state, so it has to come before a
 * paste.
 */
#include "family/QuibsBurgerMenu.h"
#include "family/QuibsResources.h"
#include "family/QuibsToolbar.h"
#include "framework/plugin/AudioSettingsOpener.h"
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetFiles.h"
#include "framework/ui/themes/SnowWhitePalette.h"
#include "framework/ui/themes/SnowWhiteTheme.h"
#include "tests/family/EditorTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeDesktopOpener.h"
#include "tests/support/MessageLoop.h"

#include <sys/stat.h>

namespace
{
using Conditions = QuibsBurgerMenuConditions;
using Preferences = QuibsBurgerMenuConditions::Preferences;

// One line per item: text, then "off" when disabled and "ticked" when ticked; a sub-menu's items
// follow indented; a separator is "--".
juce::StringArray describe (const std::vector<QuibsBurgerMenuItem>& items, const juce::String& indent = {})
{
    // Each level of recursion indents by two more spaces, so the entries below "Export..." read as
    // "  Current state" and "  All presets" in the expected lists.
    juce::StringArray lines;
    for (const auto& item : items)
    {
        if (item.isSeparator())
        {
            lines.add (indent + "--");
            continue;
        }
        auto line = indent + item.text;
        if (!item.enabled)
            line << " off";
        if (item.ticked)
            line << " ticked";
        lines.add (line);
        lines.addArray (describe (item.subMenu, indent + "  "));
    }
    return lines;
}

TEST (BurgerMenuItems, EveryConditionShowsInItsItems)
{
    const juce::String ver = "Ver. 1.2.5 (App, Intel 64-bit, #2403)";
    const juce::String verAlt = "Ver. 1.2.5 (App, Intel 64-bit, #2403, 20b43f960)";
    const auto conditions =
        [] (bool alt, bool manual, Preferences prefs, bool scribbles, bool pastable, bool files)
    {
        // The conditions are filled in by hand, with no editor or core, so the table tests the
        // item builder alone. The version text is passed ready made for either Alt state, and the
        // builder puts "Ver. " in front.
        Conditions c;
        c.altDown = alt;
        c.versionText =
            alt ? "1.2.5 (App, Intel 64-bit, #2403, 20b43f960)" : "1.2.5 (App, Intel 64-bit, #2403)";
        c.manualSet = manual;
        c.preferences = prefs;
        c.showingScribbles = scribbles;
        c.pastable = pastable;
        c.exportImport = files;
        return c;
    };
    struct Case
    {
        const char* what;
        Conditions conditions;
        juce::StringArray expected;
    };
    // Absent preferences give no item at all, hidden ones a plain item and visible ones a ticked
    // item. Add Scribble and Paste stay in the list but are disabled when they cannot be used. Alt
    // adds the two reveal items, and the export and import group brings its own separator.
    const Case cases[] = {
        {"family default",
         conditions (false, false, Preferences::absent, true, false, false),
         {ver, "Audio settings", "Add Scribble", "--", "Copy current state", "Paste current state off"}},
        {"everything, preferences open, with Alt",
         conditions (true, true, Preferences::visible, true, true, true),
         {verAlt, "Manual", "Preferences ticked", "Audio settings", "Reveal user data files",
          "Reveal application folder", "Add Scribble", "--", "Copy current state", "Paste current state",
          "--", "Export...", "  Current state", "  All presets", "Import preset(s)"}},
        {"preferences hidden, notes hidden, pastable",
         conditions (false, true, Preferences::hidden, false, true, false),
         {ver, "Manual", "Preferences", "Audio settings", "Add Scribble off", "--", "Copy current state",
          "Paste current state"}},
        {"export and import without Alt",
         conditions (false, false, Preferences::hidden, true, false, true),
         {ver, "Preferences", "Audio settings", "Add Scribble", "--", "Copy current state",
          "Paste current state off", "--", "Export...", "  Current state", "  All presets",
          "Import preset(s)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (buildBurgerMenuItems (c.conditions)), c.expected) << c.what;
}

// The toolbar of a desk core made as the standalone application makes it, with scripted
// questions and desktop.
struct BurgerFixture : ::testing::Test
{
    struct StandaloneMark
    {
        // JUCE takes a new processor's wrapper type from this setting while the processor is
        // constructed. A member's constructor is used because it has to run before the core member
        // is built, which is too early for the fixture's constructor body.
        StandaloneMark()
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        }
    };

    BurgerFixture()
    {
        // All members exist by now, so the type is put back and processors built later do not
        // count as standalone.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        toolbar->setDesktop (*desktop);
        // Choosers start in the folder kept in this preference, so pointing it at the temporary
        // folder gives the tests a known starting place.
        setPreference (QuibsResources::importExportDirectoryPreference, folder.get().getFullPathName());
    }

    QuibsBurgerMenu& menu() { return toolbar->getBurgerMenu(); }
    zq::PresetManager& library() { return *toolbar->getPresetManager(); }
    void setPreference (int id, const juce::var& value)
    {
        zq::PluginResources::getInstance()->getPreferences()->setValue (id, value, false, true);
    }
    juce::String preference (int id)
    {
        return zq::PluginResources::getInstance()->getPreferences()->getValue (id).toString();
    }
    float recLevel() { return core.getSetup()->getParameterNormalisedValue (zq::ParameterId ("rec_level")); }
    void setRecLevel (float value)
    {
        core.setParameterNormalisedValue (zq::ParameterId ("rec_level"), value, true, nullptr);
    }
    void addPreset (const juce::String& name)
    {
        // The preset holds the core's current state and is appended to bank 0, so its slot is the
        // last one afterwards.
        zq::PresetData data;
        data.name = name;
        data.productName = library().getProductName();
        core.getStateBinary (data.content, zq::PluginCore::presetState);
        ASSERT_TRUE (library().putPreset (true, 0, -1, data, true));
    }
    juce::StringArray presetNames()
    {
        juce::StringArray names;
        for (int slot = 0; slot < library().getNumPresets (0); ++slot)
            names.add (library().isPresetEmpty (0, slot) ? "<empty>" : library().getPresetName (0, slot));
        return names;
    }
    // Answers the one chooser that is open.
    void choose (const juce::Array<juce::File>& files)
    {
        ASSERT_EQ (desktop->pending.size(), 1u);
        // The callback is moved out and the list emptied before the call. A callback that opens
        // another chooser then adds it to an empty list, and the running function is not destroyed
        // by the clearing.
        auto done = std::move (desktop->pending.front().second);
        desktop->pending.clear();
        done (files);
    }
    juce::String hostStateText()
    {
        juce::MemoryBlock block;
        core.getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize())->toString();
    }

    // Members are built in this order and destroyed in reverse. The installed product comes before
    // the core that runs with it, and the toolbar comes last so that it goes before the editor,
    // the desktop and the core it works with.
    producttest::InstalledProduct installed;
    StandaloneMark mark;
    Core core;
    // As the product's factory does: the core is then the processor hosts get.
    const bool marked = (core.markConstructed(), true);
    qmtest::TemporaryFolder folder;
    zq::box::Box box{familytest::writeScribbleBox (folder.file ("scribble.box"))};
    familytest::TestEditor editor{core, &box};
    // Before the toolbar: the menu refers to it until the toolbar goes.
    std::unique_ptr<qmtest::FakeDesktop> desktop = std::make_unique<qmtest::FakeDesktop>();
    std::unique_ptr<QuibsToolbar> toolbar = std::make_unique<QuibsToolbar> (editor);
};

TEST_F (BurgerFixture, TheVersionItemReadsTheCoreAndCopiesTheTextWithTheBuildId)
{
    EXPECT_EQ (menu().readConditions (false).versionText, "1.2.5 (App, Intel 64-bit, #2403)");
    EXPECT_EQ (menu().readConditions (true).versionText, "1.2.5 (App, Intel 64-bit, #2403, 20b43f960)");

    menu().perform (QuibsBurgerAction::copyVersion);
    // The copied text has the product name in front and the long form with the build id. Entries
    // of the fake desktop's list join title and text with a bar.
    EXPECT_EQ (desktop->clipboard, "Quib MORVIKET 1.2.5 (App, Intel 64-bit, #2403, 20b43f960)");
    EXPECT_EQ (
        desktop->shown,
        juce::StringArray ({"Copied to the clipboard|Version information has been copied to the clipboard"}));
}

TEST (BurgerDesktop, TheInformationBoxIsPlainWithOneOkButton)
{
    // This test uses the real desktop service, so an actual alert window has to appear and be
    // closed again.
    auto& desktop = zq::DesktopServices::desktop();
    desktop.showInformation ("Copied to the clipboard",
                             "Version information has been copied to the clipboard");
    juce::AlertWindow* box = nullptr;
    // The box may not be up yet when showInformation returns, so messages are run until the
    // frontmost modal component is an alert window. The assertion is fatal because the pointer is
    // used below.
    ASSERT_TRUE (qmtest::runMessageLoopUntil (
        [&box]
        {
            if (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0))
                box = dynamic_cast<juce::AlertWindow*> (modal);
            return box != nullptr;
        }));
    // JUCE's stand-in for the native box draws an icon reaching past its top and left edges.
    EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (box->getName(), "Copied to the clipboard");
    EXPECT_EQ (box->getNumButtons(), 1);
    // Leaving the modal state does not delete the box at once. The safe pointer turns null when
    // the box is deleted, and running messages until then keeps it from leaking into the next
    // test.
    juce::Component::SafePointer<juce::Component> gone (box);
    box->exitModalState (0);
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&gone] { return gone == nullptr; }));
}

TEST_F (BurgerFixture, TheConditionsComeFromTheEditorAndItsPreferences)
{
    // The preference is switched between two reads on the same menu, which shows that the
    // conditions are read afresh each time and not kept from the toolbar's construction.
    setPreference (QuibsResources::showScribblesPreference, false);
    auto c = menu().readConditions (false);
    EXPECT_FALSE (c.showingScribbles);
    EXPECT_EQ (c.preferences, Preferences::absent) << "the family content has no preferences window";
    EXPECT_FALSE (c.manualSet);
    EXPECT_FALSE (c.exportImport);
    setPreference (QuibsResources::showScribblesPreference, true);
    EXPECT_TRUE (menu().readConditions (false).showingScribbles);
}

TEST_F (BurgerFixture, OnlyAStateOfAKnownEffectIsPastable)
{
    const auto state = hostStateText();
    // Without this check the replacement below could change nothing, and the foreign case would
    // silently be the same text as the good one.
    ASSERT_TRUE (state.contains ("KX_MORVIKET"));
    auto foreign = state.replace ("KX_MORVIKET", "KX_ELSEWHERE");
    const auto secret = folder.file ("secret.txt");
    secret.replaceWithText ("the secret");
    struct Case
    {
        const char* what;
        juce::String text;
        bool pastable;
    };
    // To be pastable a text must be whole XML whose root has an effect child with an id the
    // catalogue knows. The refused cases each break one part of that: the id, the tag name, the
    // nesting, the syntax or the closing tags. The last has a valid effect but is refused for its
    // document type with an external entity.
    const Case cases[] = {
        {"the host state", state, true},
        {"the same without its declaration", state.fromFirstOccurrenceOf ("?>", false, false), true},
        {"an unknown effect class", foreign, false},
        {"no effect child", "<state><other id=\"KX_MORVIKET\"/></state>", false},
        {"the effect as the root", "<effect id=\"KX_MORVIKET\"/>", false},
        {"plain text", "rec level 0.5", false},
        {"empty", "", false},
        {"cut short", state.dropLastCharacters (10), false},
        {"an external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY x SYSTEM \"file://" + secret.getFullPathName() +
             "\">]><s><effect id=\"KX_MORVIKET\">&x;</effect></s>",
         false},
    };
    auto* catalog = zq::PluginResources::getInstance()->getCatalog();
    for (const auto& c : cases)
    {
        // Each text is judged twice, once by the parser directly and once through the clipboard
        // and the menu item, so the two cannot drift apart.
        EXPECT_EQ (parsePastableState (c.text, *catalog) != nullptr, c.pastable) << c.what;
        desktop->clipboard = c.text;
        const auto items = buildBurgerMenuItems (menu().readConditions (false));
        const auto paste = std::find_if (items.begin(), items.end(),
                                         [] (auto& i) { return i.text == "Paste current state"; });
        ASSERT_NE (paste, items.end());
        EXPECT_EQ (paste->enabled, c.pastable) << c.what;
    }
}

TEST (PastableState, HostileClipboardTextsAreRefusedWithoutExpandingOrCopyingThem)
{
    // A billion laughs, and 100 MB of text that looks like a state.
    juce::String bomb = "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a0 \"ha\">";
    // Each of the nine levels names the one below ten times, so a1 stands for 10 copies of "ha"
    // and a9 for 10 to the power of 9, about two billion characters from a text of a few hundred
    // bytes.
    for (int i = 1; i < 10; ++i)
    {
        bomb << "<!ENTITY a" << i << " \"";
        for (int k = 0; k < 10; ++k)
            bomb << "&a" << (i - 1) << ";";
        bomb << "\">";
    }
    bomb << "]><s><effect id=\"KX_MORVIKET\">&a9;</effect></s>";
    // Apart from its 100 MiB of filler this text has the shape of a pastable state, with a known
    // effect below the root, so its size is what sets it apart.
    juce::String huge =
        "<s><effect id=\"KX_MORVIKET\"/>" + juce::String::repeatedString ("x", 100 * 1024 * 1024) + "</s>";

    producttest::InstalledProduct installed;
    Core core;
    auto* catalog = zq::PluginResources::getInstance()->getCatalog();
    for (const auto* text : {&bomb, &huge})
    {
        // The counter starts after the texts, the core and the catalogue exist, so their
        // allocations stay out of the count.
        qmtest::AllocationCounter counter;
        EXPECT_EQ (parsePastableState (*text, *catalog), nullptr);
        // Refused before anything was parsed or copied: a handful of small blocks at most.
        EXPECT_LT (counter.count(), 10u);
    }
}

TEST_F (BurgerFixture, CopyThenPasteBringsTheKnobsBackAskingOnlyWhenDirtyAndAskedFor)
{
    struct Case
    {
        const char* what;
        bool dirty;
        bool confirm;
        const char* answer; // nullptr: not asked
        bool restored;
    };
    // A question needs both a dirty core and the preference to ask. If either is missing the state
    // is pasted straight away, and only the answer "no" leaves the knob where it was.
    const Case cases[] = {
        {"dirty, asked, yes", true, true, "yes", true},
        {"dirty, asked, no", true, true, "no", false},
        {"dirty, not asked for", true, false, nullptr, true},
        {"clean", false, true, nullptr, true},
    };
    for (const auto& c : cases)
    {
        setPreference (0x1000001, c.confirm);
        // The copied value 0.25 and the later 0.75 lie far apart, so the knob alone tells whether
        // the paste took place.
        setRecLevel (0.25f);
        menu().perform (QuibsBurgerAction::copyState);
        EXPECT_TRUE (desktop->clipboard.startsWith ("<?xml")) << c.what;
        setRecLevel (0.75f);
        // Moving a knob can itself make the core dirty, so the flag is set after the move to give
        // the case the value it names.
        core.setDirty (c.dirty, true);

        desktop->log.clear();
        // An answer is queued only where a question is expected. A spare one would be left over
        // and answer the question of a later case.
        if (c.answer != nullptr)
            desktop->answers.push_back (juce::String (c.answer) == "yes");
        // This stands for opening the menu: the valid state is still on the clipboard here and is
        // remembered for the paste.
        menu().readConditions (false);
        // The clipboard changes after the menu opened: the state checked then is pasted.
        desktop->clipboard = "something else";
        menu().perform (QuibsBurgerAction::pasteState);
        if (c.restored)
            EXPECT_TRUE (
                qmtest::runMessageLoopUntil ([this] { return std::abs (recLevel() - 0.25f) < 1e-4f; }))
                << c.what;
        else
        {
            // The paste completes through the message loop, so a missing one cannot be seen at
            // once. The condition is never true, which keeps messages running for the full wait
            // and gives an unwanted paste time to show.
            qmtest::runMessageLoopUntil ([] { return false; }, 100);
            EXPECT_NEAR (recLevel(), 0.75f, 1e-4f) << c.what;
        }
        const juce::StringArray expectedQuestions =
            c.answer != nullptr
                ? juce::StringArray ({"ask Unsaved changes|Pasting a new state will discard unsaved "
                                      "changes. Continue?|Yes|No"})
                : juce::StringArray();
        EXPECT_EQ (desktop->log, expectedQuestions) << c.what;
    }
}

TEST (ExportFileName, TheProposalNamesTheSourceAndItsStateAsALegalName)
{
    // An empty source name becomes "Untitled", and the flag adds " (modified)" before the
    // extension. Characters that are not allowed are dropped, not replaced: A/B: "lo" *mix? loses
    // the slash, colon, quotes, star and question mark and leaves "AB lo mix". A line break goes
    // the same way.
    EXPECT_EQ (proposeExportFileName ({}, true), "Untitled (modified).qkp");
    EXPECT_EQ (proposeExportFileName ({}, false), "Untitled.qkp");
    EXPECT_EQ (proposeExportFileName ("Warm Tape", false), "Warm Tape.qkp");
    EXPECT_EQ (proposeExportFileName ("A/B: \"lo\" *mix?", true), "AB lo mix (modified).qkp");
    EXPECT_EQ (proposeExportFileName ("two\nlines", false), "twolines.qkp");
}

TEST_F (BurgerFixture, TheCurrentStateIsExportedAsAPresetOfThisProductAndItsFolderKept)
{
    // Without a source preset the export has no name to propose, which leads to "Untitled" below.
    core.setSourcePreset ({}, {}, {}, false);
    setRecLevel (0.4f);
    menu().perform (QuibsBurgerAction::exportCurrentState);
    ASSERT_EQ (desktop->pending.size(), 1u);
    const auto& request = desktop->pending.front().first;
    EXPECT_EQ (request.title, "Choose destination file");
    EXPECT_EQ (request.start, folder.get().getChildFile ("Untitled (modified).qkp"));
    EXPECT_EQ (request.pattern, "*.qkp");
    // In JUCE's file browser flags this is 2 + 4 + 128: save mode, files selectable, and a warning
    // before overwriting.
    EXPECT_EQ (request.flags, 134);

    const auto target = folder.file ("out/Mine.qkp");
    // The chooser would return a path in an existing folder, so the folder is made before the
    // choice is simulated.
    target.getParentDirectory().createDirectory();
    choose ({target});
    EXPECT_EQ (preference (QuibsResources::importExportDirectoryPreference),
               target.getParentDirectory().getFullPathName());

    juce::String error;
    auto element = zq::OutsideXml::readFile (target, error);
    ASSERT_NE (element, nullptr) << error;
    EXPECT_TRUE (element->hasAttribute ("content")) << "stored, not inline";
    const auto preset = library().parsePresetXml (std::move (element), {});
    ASSERT_TRUE (preset.has_value());
    // The preset takes its name from the chosen file and not from the proposed one.
    EXPECT_EQ (preset->name, "Mine");
    EXPECT_EQ (preset->flag, 0);
    // The knob is moved away from the exported 0.4 first, otherwise loading a state that did
    // nothing would pass as well. Loading returns an error text, and an empty one means success.
    setRecLevel (0.9f);
    auto state = zq::OutsideXml::fromBinary (preset->content);
    ASSERT_NE (state, nullptr);
    ASSERT_TRUE (core.loadState (state.get(), zq::PluginCore::presetState).isEmpty());
    EXPECT_NEAR (recLevel(), 0.4f, 1e-4f);
    EXPECT_TRUE (desktop->log.isEmpty());

    // The next chooser starts where this one ended.
    menu().perform (QuibsBurgerAction::importPresets);
    EXPECT_EQ (desktop->pending.front().first.start, target.getParentDirectory());
}

TEST_F (BurgerFixture, AFailedExportIsNamedAndLeavesTheOldFileWhole)
{
    // A path below an ordinary file cannot be created by any user, so this failure does not depend
    // on permissions.
    const auto blocker = folder.file ("not-a-folder");
    blocker.replaceWithText ("a file");
    const auto unwritable = blocker.getChildFile ("Mine.qkp");
    menu().writeCurrentState (unwritable);
    EXPECT_EQ (desktop->log, juce::StringArray ({"show Export error|These files could not be written:\n" +
                                                 unwritable.getFullPathName() + "|OK"}));

    // A read-only folder refuses the temporary file: the file there stays as it was.
    const auto locked = folder.file ("locked");
    locked.createDirectory();
    const auto old = locked.getChildFile ("Old.qkp");
    old.replaceWithText ("the old export");
    desktop->log.clear();
    // The superuser may write into a read-only folder, so the refusal can only be tested as
    // another user.
    if (::geteuid() != 0)
    {
        ::chmod (locked.getFullPathName().toRawUTF8(), 0555);
        // The folder is made writable again right afterwards, because the hard link, the next
        // export and the removal of the temporary folder all need it.
        menu().writeCurrentState (old);
        ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
        EXPECT_EQ (old.loadFileAsString(), "the old export");
        EXPECT_EQ (desktop->log.size(), 1);
    }
    // The file is replaced by a whole new one, never rewritten where it lies.
    const auto sameFileElsewhere = locked.getChildFile ("hard-link");
    ASSERT_EQ (::link (old.getFullPathName().toRawUTF8(), sameFileElsewhere.getFullPathName().toRawUTF8()),
               0);
    menu().writeCurrentState (old);
    EXPECT_EQ (sameFileElsewhere.loadFileAsString(), "the old export");
    EXPECT_TRUE (old.loadFileAsString().contains ("<preset"));
}

TEST_F (BurgerFixture, AllPresetsAreExportedAskingAboutEachFileThatExists)
{
    // The export follows the library's order. "One" is written unasked, "Two" meets the file
    // placed below and gets "no", the second "One" meets the first and gets "yes", and "Th/ree"
    // loses its slash and becomes Three.qkp.
    addPreset ("One");
    addPreset ("Two");
    addPreset ("One"); // the second "One" finds the file the first just wrote
    addPreset ("Th/ree");
    const auto out = folder.file ("all");
    out.createDirectory();
    out.getChildFile ("Two.qkp").replaceWithText ("kept");

    menu().perform (QuibsBurgerAction::exportAllPresets);
    ASSERT_EQ (desktop->pending.size(), 1u);
    EXPECT_EQ (desktop->pending.front().first.title, "Choose destination directory");
    EXPECT_EQ (desktop->pending.front().first.flags, 9) << "folders, in open mode";
    // The answers have to be queued before the choice, because answering the chooser runs the
    // export and its questions at once.
    familytest::script (*desktop, {"no", "yes"});
    choose ({out});

    EXPECT_EQ (desktop->log,
               juce::StringArray ({"ask Export preset|File \"Two.qkp\" exists.\nOverwrite?|Yes|No",
                                   "ask Export preset|File \"One.qkp\" exists.\nOverwrite?|Yes|No"}));
    EXPECT_EQ (out.getChildFile ("Two.qkp").loadFileAsString(), "kept");
    EXPECT_TRUE (out.getChildFile ("One.qkp").loadFileAsString().contains ("name=\"One\""));
    EXPECT_TRUE (out.getChildFile ("Three.qkp").existsAsFile());
    EXPECT_EQ (preference (QuibsResources::importExportDirectoryPreference), out.getFullPathName());
}

TEST_F (BurgerFixture, AllPresetsWithHostileNamesAreWrittenInsideTheChosenFolderOnly)
{
    for (const auto* name : {"../escape", "line\nbreak", "..", "tab\there"})
        addPreset (name);
    // The target lies two levels down, so a name that climbed with "../" would land in "nest",
    // still inside the tree being compared.
    const auto out = folder.file ("nest/all");
    out.createDirectory();
    const auto filesUnder = [] (const juce::File& root)
    {
        // Folders are listed as well as files, so a stray directory would also be noticed. Sorting
        // makes two listings comparable whatever order the file system returns.
        juce::StringArray paths;
        for (const auto& file : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            paths.add (file.getRelativePathFrom (root));
        paths.sort (false);
        return paths;
    };
    const auto before = filesUnder (folder.get());

    menu().writeAllPresets (out);
    juce::StringArray outside, inside;
    for (const auto& path : filesUnder (folder.get()))
        (path.startsWith ("nest/all/") ? inside : outside).add (path);
    // The folders "nest" and "nest/all" themselves lack the prefix with its trailing slash, so
    // they count as outside. They existed before the export and therefore appear in both lists.
    EXPECT_EQ (outside, before) << "nothing written or made beside the chosen folder";
    for (const auto& path : inside)
        EXPECT_FALSE (path.fromFirstOccurrenceOf ("nest/all/", false, false).containsChar ('/')) << path;
    // Only the separator and the control characters are taken out, while dots stay. So "../escape"
    // becomes "..escape", and ".." followed by ".qkp" gives a name with three dots.
    for (const auto* name :
         {"nest/all/..escape.qkp", "nest/all/linebreak.qkp", "nest/all/...qkp", "nest/all/tabhere.qkp"})
        EXPECT_TRUE (inside.contains (name)) << name;
    // Cleaning applies to the file name alone: inside the file the preset keeps its line break,
    // written as a character reference.
    EXPECT_TRUE (out.getChildFile ("linebreak.qkp").loadFileAsString().contains ("line&#10;break"));
    EXPECT_TRUE (desktop->log.isEmpty());
}

TEST_F (BurgerFixture, ExportingAllFromADirtyStoredPresetSavesFirstOrStops)
{
    addPreset ("Stored");
    // The appended preset sits in the last slot, and loading it gives the core a stored source
    // that pending changes can be saved to.
    ASSERT_TRUE (core.loadPreset (library(), 0, library().getNumPresets (0) - 1).isEmpty());
    setRecLevel (0.66f);
    ASSERT_TRUE (core.isDirty());

    // Answering "no" ends the action before any chooser opens. With "yes" the change is saved
    // first, so the export finds it in the library.
    familytest::script (*desktop, {"no"});
    menu().perform (QuibsBurgerAction::exportAllPresets);
    EXPECT_TRUE (desktop->pending.empty()) << "cancelled";

    familytest::script (*desktop, {"yes"});
    menu().perform (QuibsBurgerAction::exportAllPresets);
    EXPECT_EQ (desktop->pending.size(), 1u);
    EXPECT_FALSE (core.isDirty()) << "saved";
    EXPECT_EQ (desktop->log[0],
               "ask Export all presets|Pending changes must be saved. Proceed?|Yes, save then export|Cancel");
}

TEST_F (BurgerFixture, ImportAppendsNewNamesAsksAboutExistingOnesAndSkipsWhatIsNotOurs)
{
    addPreset ("Existing");
    const auto before = presetNames();
    // The product name is a parameter so that one helper can write both files of this product and
    // a foreign one.
    const auto write =
        [this] (const juce::String& file, const juce::String& name, const juce::String& product)
    {
        zq::PresetData data;
        data.name = name;
        data.productName = product;
        core.getStateBinary (data.content, zq::PluginCore::presetState);
        const auto target = folder.file (file);
        EXPECT_TRUE (zq::PresetFiles::write (*zq::PresetManager::createPresetXml (data, false), target));
        return target;
    };
    const auto fresh = write ("fresh.qkp", "Fresh", library().getProductName());
    const auto again = write ("again.qkp", "Fresh", library().getProductName());
    const auto existing = write ("existing.qkp", "Existing", library().getProductName());
    const auto foreign = write ("foreign.qkp", "Foreign", "Another Product");
    const auto garbage = folder.file ("garbage.qkp");
    garbage.replaceWithText ("not xml at all");

    menu().perform (QuibsBurgerAction::importPresets);
    ASSERT_EQ (desktop->pending.size(), 1u);
    EXPECT_EQ (desktop->pending.front().first.title, "Choose preset files to import");
    EXPECT_EQ (desktop->pending.front().first.pattern, "*.qkp");
    // These flags are 1 + 4 + 16 in JUCE's file browser: open mode, files selectable, and several
    // at once.
    EXPECT_EQ (desktop->pending.front().first.flags, 21);
    familytest::script (*desktop, {"no", "yes"});
    // Files are taken in this order. The foreign one and the garbage are passed over without a
    // message, "Fresh" is appended, "Existing" is asked about and kept, and the second "Fresh"
    // finds the one just imported and replaces it. The library ends up one preset longer.
    choose ({foreign, fresh, garbage, existing, again});

    EXPECT_EQ (desktop->log,
               juce::StringArray ({"ask Import preset|Replace existing preset \"Existing\"|Yes|No",
                                   "ask Import preset|Replace existing preset \"Fresh\"|Yes|No"}));
    auto expected = before;
    expected.add ("Fresh");
    EXPECT_EQ (presetNames(), expected);
    EXPECT_EQ (preference (QuibsResources::importExportDirectoryPreference), folder.get().getFullPathName());
}

TEST_F (BurgerFixture, AFileTheChooserRepeatsIsImportedOnceAndTheSameNameStillAsks)
{
    zq::PresetData data;
    data.name = "Twice";
    data.productName = library().getProductName();
    core.getStateBinary (data.content, zq::PluginCore::presetState);
    const auto once = folder.file ("twice.qkp");
    const auto sameName = folder.file ("other.qkp");
    for (const auto& file : {once, sameName})
        ASSERT_TRUE (zq::PresetFiles::write (*zq::PresetManager::createPresetXml (data, false), file));
    auto expected = presetNames();
    expected.add ("Twice");

    menu().perform (QuibsBurgerAction::importPresets);
    familytest::script (*desktop, {"no"});
    // The repeats are deliberately not all adjacent. The first file adds "Twice", the other file
    // with that name asks and gets "no", and the last entry is dropped because its path was
    // already handled, not because of its name.
    choose ({once, once, sameName, once});
    EXPECT_EQ (presetNames(), expected);
    EXPECT_EQ (desktop->log,
               juce::StringArray ({"ask Import preset|Replace existing preset \"Twice\"|Yes|No"}))
        << "asked about the other file only";
}

TEST_F (BurgerFixture, PresetsTheLibraryRefusesToStoreAreNamedOnce)
{
    addPreset ("Existing");
    const auto write = [this] (const juce::String& file, const juce::String& name)
    {
        zq::PresetData data;
        data.name = name;
        data.productName = library().getProductName();
        core.getStateBinary (data.content, zq::PluginCore::presetState);
        const auto target = folder.file (file);
        EXPECT_TRUE (zq::PresetFiles::write (*zq::PresetManager::createPresetXml (data, false), target));
        return target;
    };
    const auto fresh = write ("fresh.qkp", "Fresh");
    const auto existing = write ("existing.qkp", "Existing");
    const auto before = presetNames();
    // Presets are added and the names read while the library is still writable. Only then is it
    // reopened so that reading works and storing fails.
    library().close();
    ASSERT_TRUE (library().open (false, true)) << "read-only: every store is refused";

    // The answer "yes" lets the replacement go on to the store, where it fails like the new
    // preset. Both names are then collected into a single message.
    familytest::script (*desktop, {"yes"});
    menu().readPresetFiles ({fresh, existing});
    EXPECT_EQ (presetNames(), before);
    EXPECT_EQ (desktop->log,
               juce::StringArray ({"ask Import preset|Replace existing preset \"Existing\"|Yes|No",
                                   "show Import error|The preset library could not store these "
                                   "presets:\nFresh\nExisting|OK"}));
}

TEST_F (BurgerFixture, ImportNeverResolvesEntitiesNorReadsFromFifos)
{
    const auto secret = folder.file ("secret.txt");
    secret.replaceWithText ("TOP-SECRET-WORDS");
    const auto entity = folder.file ("entity.qkp");
    // The entity stands in both the name and the content, so if it were resolved the secret could
    // show up as a preset name.
    entity.replaceWithText (
        "<?xml version=\"1.0\"?>\n<!DOCTYPE preset [<!ENTITY s SYSTEM \"file://" + secret.getFullPathName() +
        "\">]>\n<preset manager_format_version=\"1\" name=\"&s;\" flag=\"0\" product_name=\"" +
        library().getProductName() + "\" content=\"&s;\"/>\n");
    // Nothing writes to this pipe, so opening it for reading in the usual way would block and hang
    // the test. The symbolic link leads to the same pipe under an ordinary looking name, which a
    // check of the link alone would miss.
    const auto fifo = folder.file ("pipe.qkp");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto linkToFifo = folder.file ("link.qkp");
    ASSERT_TRUE (fifo.createSymbolicLink (linkToFifo, true));
    const auto before = presetNames();

    menu().readPresetFiles ({entity, fifo, linkToFifo});
    EXPECT_EQ (presetNames(), before);
    for (int slot = 0; slot < library().getNumPresets (0); ++slot)
        EXPECT_FALSE (library().getPresetName (0, slot).contains ("SECRET"));
    EXPECT_TRUE (desktop->log.isEmpty());
}

// A test editor whose options name a manual.
struct ManualEditor : familytest::TestEditor
{
    ManualEditor (QuibsCore& core, zq::box::Box* b, const juce::File& manualFile)
        : TestEditor (core, b)
    {
        const_cast<Options&> (options) = options.withManualFile (manualFile);
    }
};

TEST_F (BurgerFixture, ManualAndRevealGoThroughTheDesktopOpenerWithOneArgument)
{
    const auto manual = folder.file ("The Manual.pdf");
    // The manual is really an executable script that would create the file "ran", so running it
    // instead of opening it would leave a trace. The space in its name shows whether the path
    // travels as one argument.
    manual.replaceWithText ("#!/bin/sh\ntouch \"" + folder.file ("ran").getFullPathName() + "\"\n");
    manual.setExecutePermission (true);
    const auto withManual = std::make_unique<familytest::TestEditor> (core, &box);
    struct Case
    {
        QuibsBurgerAction action;
        juce::String expected;
    };
    const Case cases[] = {
        {QuibsBurgerAction::revealUserData, installed.userFolder().getFullPathName()},
        {QuibsBurgerAction::revealApplicationFolder,
         juce::File::getSpecialLocation (juce::File::currentApplicationFile)
             .getParentDirectory()
             .getFullPathName()},
    };
    for (const auto& c : cases)
    {
        // A new fake opener for each action starts with an empty log, so an entry cannot come from
        // the case before.
        qmtest::FakeDesktopOpener opener;
        menu().perform (c.action);
        EXPECT_EQ (opener.waitForLog(), qmtest::FakeDesktopOpener::logOf (c.expected));
    }

    // The manual's path comes from the editor's options.
    ManualEditor manualEditor (core, &box, manual);
    QuibsToolbar manualToolbar (manualEditor);
    qmtest::FakeDesktopOpener opener;
    EXPECT_TRUE (manualToolbar.getBurgerMenu().readConditions (false).manualSet);
    manualToolbar.getBurgerMenu().perform (QuibsBurgerAction::openManual);
    EXPECT_EQ (opener.waitForLog(), qmtest::FakeDesktopOpener::logOf (manual.getFullPathName()));
    EXPECT_FALSE (folder.file ("ran").exists()) << "the manual is opened, never run";
    EXPECT_TRUE (desktop->log.isEmpty()) << "a hand-over says nothing";
}

// PATH names only an empty folder while the object lives: no desktop opener to be found.
class NoDesktopOpener
{
public:
    // The old value is saved in the initialiser list, before the body replaces the variable. The
    // change affects the whole process, so it must be undone before other tests run.
    NoDesktopOpener()
        : previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        setenv ("PATH", folder.get().getFullPathName().toRawUTF8(), 1);
    }
    ~NoDesktopOpener() { setenv ("PATH", previousPath.toRawUTF8(), 1); }
    // A copy would restore the variable when it goes, while the original still counts on the empty
    // folder.
    NoDesktopOpener (const NoDesktopOpener&) = delete;
    NoDesktopOpener& operator= (const NoDesktopOpener&) = delete;

private:
    qmtest::TemporaryFolder folder;
    juce::String previousPath;
};

TEST_F (BurgerFixture, AHandOverTheDesktopCannotTakeIsToldWithItsPath)
{
    const auto manual = folder.file ("The Manual.pdf");
    manual.replaceWithText ("%PDF");
    ManualEditor manualEditor (core, &box, manual);
    QuibsToolbar manualToolbar (manualEditor);
    qmtest::FakeDesktop scripted;
    auto& told = scripted.log;
    manualToolbar.setDesktop (scripted);
    // The conditions are read while an opener may still be found, and the item depends only on the
    // manual being set.
    ASSERT_TRUE (manualToolbar.getBurgerMenu().readConditions (false).manualSet)
        << "the item shows whatever the desktop can do";

    struct Case
    {
        QuibsBurgerAction action;
        juce::String path;
    };
    const Case cases[] = {
        {QuibsBurgerAction::openManual, manual.getFullPathName()},
        {QuibsBurgerAction::revealUserData, installed.userFolder().getFullPathName()},
        {QuibsBurgerAction::revealApplicationFolder,
         juce::File::getSpecialLocation (juce::File::currentApplicationFile)
             .getParentDirectory()
             .getFullPathName()},
    };
    NoDesktopOpener noOpener;
    for (const auto& c : cases)
    {
        // The log is emptied for each action so that exactly one message, with that action's path,
        // can be expected.
        told.clear();
        manualToolbar.getBurgerMenu().perform (c.action);
        EXPECT_EQ (told, juce::StringArray ({"show Open error|Unable to open \"" + c.path + "\"|OK"}))
            << c.path;
    }
}

TEST_F (BurgerFixture, AChooserThatEndsAfterTheEditorWentDoesNothing)
{
    menu().perform (QuibsBurgerAction::importPresets);
    ASSERT_EQ (desktop->pending.size(), 1u);
    const auto before = presetNames();
    zq::PresetData data;
    data.name = "Late";
    data.productName = library().getProductName();
    const auto file = folder.file ("late.qkp");
    ASSERT_TRUE (zq::PresetFiles::write (*zq::PresetManager::createPresetXml (data, false), file));

    // The fixture reaches the library through the toolbar, so the pointer has to be fetched before
    // the toolbar is destroyed. The library itself is used beyond that point.
    auto* libraryAfter = &library();
    // The chooser's callback is still waiting in the fake desktop when the toolbar and its menu
    // go. Answering it afterwards calls into a menu that no longer exists, and the unchanged
    // preset count shows that it noticed.
    toolbar.reset();
    choose ({file});
    EXPECT_EQ (libraryAfter->getNumPresets (0), before.size());
}

// The standalone window fills in the opener; the menu hands it the toolbar, the editor to centre
// on, and the dialog theme on its background.
TEST_F (BurgerFixture, AudioSettingsAreOpenedAroundTheEditorInTheDialogTheme)
{
    struct Call
    {
        juce::Component* inside = nullptr;
        juce::Component* centreAround = nullptr;
        juce::LookAndFeel* lookAndFeel = nullptr;
        juce::Colour colour;
        int count = 0;
    };
    // A static variable can be written from a lambda without a capture. It outlives the test run,
    // so it is cleared before use in case the test is repeated.
    static Call call;
    call = {};
    // The opener is shared by the whole process, so the earlier one is kept and put back as soon
    // as the action has run.
    const auto previous = zq::AudioSettingsOpener::get();
    zq::AudioSettingsOpener::set (
        [] (juce::Component& inside, juce::Component* centreAround, juce::LookAndFeel* lookAndFeel,
            juce::Colour colour) {
            call = {&inside, centreAround, lookAndFeel, colour, call.count + 1};
        });
    menu().perform (QuibsBurgerAction::openAudioSettings);
    zq::AudioSettingsOpener::set (previous);

    EXPECT_EQ (call.count, 1);
    EXPECT_EQ (call.inside, toolbar.get());
    EXPECT_EQ (call.centreAround, &editor);
    EXPECT_EQ (call.lookAndFeel, zq::SnowWhiteTheme::getInstance());
    EXPECT_EQ (call.colour, zq::SnowWhitePalette::background);
}

TEST_F (BurgerFixture, AddScribblePutsANewNoteInTheMiddleOfTheArea)
{
    // The odd sizes show the rounding: half of 301 is taken as 150 and half of 201 as 100, which
    // puts the note at (160, 140) once the area's origin is added.
    editor.area = {10, 40, 301, 201};
    menu().perform (QuibsBurgerAction::addScribble);
    ASSERT_EQ (editor.getNumScribbleComponents(), 1);
    const auto* setup = core.getQuibsSetup();
    // The new note is the last in the list of ids.
    const auto& note = *setup->getScribble (setup->getScribbleIds().back());
    EXPECT_EQ (note.text, "New scribble");
    EXPECT_EQ (note.x, 10 + 150);
    EXPECT_EQ (note.y, 40 + 100);
    EXPECT_FLOAT_EQ (note.height, 29.5f);
}

TEST_F (BurgerFixture, TheMenuIsBuiltWithItsActionsAndPastesWhatItChecked)
{
    setRecLevel (0.2f);
    desktop->clipboard = hostStateText();
    auto popup = menu().createMenu (false);
    desktop->clipboard = "changed after the menu opened";
    juce::StringArray texts;
    // The action is copied out of the popup, so it can still be called after the popup is gone.
    std::function<void()> paste;
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.text + (item.isEnabled ? "" : " off") + (item.action != nullptr ? " acts" : ""));
        if (item.text == "Paste current state")
            paste = item.action;
    }
    // The empty text is the separator, which carries no action.
    EXPECT_EQ (texts, juce::StringArray ({"Ver. 1.2.5 (App, Intel 64-bit, #2403) acts", "Audio settings acts",
                                          "Add Scribble acts", "", "Copy current state acts",
                                          "Paste current state acts"}));
    ASSERT_TRUE (paste != nullptr);
    setRecLevel (0.8f);
    // With a clean core the paste asks no question, so no answer has to be scripted.
    core.setDirty (false, true);
    popup = {}; // the menu goes before its action runs, as JUCE's asynchronous menu does
    paste();
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([this] { return std::abs (recLevel() - 0.2f) < 1e-4f; }));
}
} // namespace
