/*
 * Runs the preset commands against a real core and a library file, with a fake desktop standing in
 * for the user. A test scripts the answers, calls a command directly or by its menu id, and
 * compares the desktop's log with the exact questions, prompts and messages expected. It then
 * looks at what the command left behind: the core's source name and dirty flag, the library's
 * slots, or the initial preset's file. The log grows across commands until a test clears it, while
 * script replaces only the pending answers. The name index follows the library through the
 * fixture's listener callbacks.
 */
#include "tests/family/FamilyTestSupport.h"

using familytest::CommandsFixture;
using familytest::newPrompt;
using familytest::renamePrompt;
using familytest::script;

namespace
{
// Turns a menu into one line per item: the id, the text, "(off)" when disabled and a star when
// ticked, as in "9 b *". A separator becomes "---" whatever its id.
juce::StringArray describe (const std::vector<QuibsPresetMenuItem>& items)
{
    juce::StringArray lines;
    for (const auto& item : items)
        lines.add (item.isSeparator() ? juce::String ("---")
                                      : juce::String (item.id) + " " + item.text +
                                            (item.enabled ? "" : " (off)") + (item.ticked ? " *" : ""));
    return lines;
}

// A file that does not exist gives an empty block, not an error.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Reads the same parameter that the fixture's touch() moves, so a test can tell which state the
// core holds.
float recLevel (zq::PluginCore& core)
{
    return core.getSetup()->getParameterNormalisedValue (zq::ParameterId ("rec_level"));
}

const char* const unsavedQuestion =
    "ask Unsaved changes|Loading a new preset will discard unsaved changes. Continue?|Yes|No";
} // namespace

TEST_F (CommandsFixture, MenuFollowsBankAltInitialFileAndCurrentPreset)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> presets; // "" is an empty slot
        const char* source;
        bool alt, defaultFile, initialFile;
        std::vector<const char*> lines;
    };
    // A preset's menu id is its slot plus 6. With slots b, empty, A, b, a the menu lists A as 8, a
    // as 10 and b as 9: the empty slot is left out, and of the two presets named b only the later
    // one, in slot 3, appears. The source name is matched by case, so "B" does not tick "b", and
    // Rename and Delete stay off. The restore item needs both Alt and the default file.
    const Case cases[] = {
        {"empty bank",
         {},
         "Initial Preset",
         false,
         true,
         true,
         {"1 Rename (off)", "2 Delete (off)", "3 Save as Initial Preset", "---", "5 Initial Preset", "---"}},
        {"empty bank with Alt",
         {},
         "Initial Preset",
         true,
         true,
         true,
         {"1 Rename (off)", "2 Delete (off)", "4 Restore Initial Preset to default settings",
          "3 Save as Initial Preset", "---", "5 Initial Preset", "---"}},
        {"Alt without default.bin",
         {},
         "",
         true,
         false,
         true,
         {"1 Rename (off)", "2 Delete (off)", "3 Save as Initial Preset", "---", "5 Initial Preset", "---"}},
        {"no initial.bin",
         {},
         "",
         false,
         true,
         false,
         {"1 Rename (off)", "2 Delete (off)", "3 Save as Initial Preset", "---", "5 Initial Preset (off)",
          "---"}},
        {"presets by name, the current one ticked",
         {"b", "", "A", "b", "a"},
         "b",
         false,
         true,
         true,
         {"1 Rename", "2 Delete", "3 Save as Initial Preset", "---", "5 Initial Preset", "---", "8 A", "10 a",
          "9 b *"}},
        {"a source in no preset ticks none",
         {"b", "A"},
         "B",
         false,
         true,
         true,
         {"1 Rename (off)", "2 Delete (off)", "3 Save as Initial Preset", "---", "5 Initial Preset", "---",
          "7 A", "6 b"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The rows share one library, so the presets of the row before have to go first.
        while (library.getNumPresets (0) > 0)
            ASSERT_TRUE (library.removePreset (0, 0, true));
        for (const auto* name : c.presets)
            *name == 0 ? addEmptySlot() : addPreset (name);
        core.setSourcePreset ({}, c.source, {}, false);
        // The files also carry over from row to row, and a row puts back what an earlier one
        // deleted. The default file comes first because the initial file is copied from it. A row
        // that wants an initial file but no default therefore works only while the initial file is
        // still in place, as it is for "Alt without default.bin".
        if (!c.defaultFile)
            core.getDefaultFile().deleteFile();
        else if (!core.getDefaultFile().existsAsFile())
            writeStateToFile (core, core.getDefaultFile(), false, {}, {});
        if (!c.initialFile)
            core.getInitialFile().deleteFile();
        else if (!core.getInitialFile().existsAsFile())
            core.getDefaultFile().copyFileTo (core.getInitialFile());

        juce::StringArray expected;
        for (const auto* line : c.lines)
            expected.add (line);
        EXPECT_EQ (describe (commands.getMenuItems (c.alt)).joinIntoString ("\n"),
                   expected.joinIntoString ("\n"));
    }
}

TEST_F (CommandsFixture, SaveStoresIntoTheNamedPresetWithoutAsking)
{
    addPreset ("A");
    addPreset ("B");
    // Loading slot 1 makes B the source, which is the name SAVE looks for. The dirty check below
    // makes sure there is a change to store.
    ASSERT_TRUE (core.loadPreset (library, 0, 1).isEmpty());
    touch();
    ASSERT_TRUE (core.isDirty());

    commands.savePreset();

    EXPECT_TRUE (desktop.log.isEmpty());
    EXPECT_FALSE (core.isDirty());
    EXPECT_EQ (presetNames(), juce::StringArray ({"A", "B"}));
    // The bytes stored in slot 1 must equal the core's state after the save, which shows that the
    // touched value went into B.
    juce::MemoryBlock stored, state;
    library.readPresetContent (0, 1, stored);
    core.getStateBinary (state, zq::PluginCore::presetState);
    EXPECT_EQ (stored, state);
}

TEST_F (CommandsFixture, SaveWithoutAStoredNameProposesTheDateAndTimeAndAppends)
{
    // A fixed clock makes the proposed name predictable. JUCE counts months from 0, so month 2 is
    // March, and hour 14 is written as 2 pm.
    commands.clock = [] { return juce::Time (2026, 2, 5, 14, 7, 9, 0, true); };
    addPreset ("A");
    // Neither an empty source name nor the initial preset's name stands for a stored preset, so
    // SAVE has to prompt for both. The typed name takes the number of presets so far: with A
    // stored it is "Tape 1", then "Tape 2".
    for (const auto* source : {"", "Initial Preset"})
    {
        SCOPED_TRACE (source);
        const auto name = "Tape " + juce::String (library.getNumPresets (0));
        desktop.log.clear();
        core.setSourcePreset ({}, source, {}, false);
        script (desktop, {"type:" + name});
        commands.savePreset();
        EXPECT_EQ (desktop.log, juce::StringArray (newPrompt ("5 Mar 2026 2:07:09pm")));
        EXPECT_EQ (sourceName(), name);
        EXPECT_FALSE (core.isDirty());
    }
    EXPECT_EQ (presetNames(), juce::StringArray ({"A", "Tape 1", "Tape 2"}));
}

TEST_F (CommandsFixture, SaveAsAnExistingNameAsksByPreference)
{
    struct Case
    {
        const char* name;
        bool confirm;
        const char* answer;
        bool stored;
    };
    const Case cases[] = {
        {"asked, No", true, "no", false},
        {"asked, Yes", true, "yes", true},
        {"not asked", false, nullptr, true},
    };
    addPreset ("A");
    addPreset ("B");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A row that stores leaves A as the source, so B is loaded again to have the prompt start
        // from "B" in all rows. The call goes straight to the core and writes no question to the
        // log.
        ASSERT_TRUE (core.loadPreset (library, 0, 1).isEmpty());
        touch (c.stored ? 0.9f : 0.1f);
        setPreference (zq::PluginResources::confirmOverwritingPresetPreference, c.confirm);
        desktop.log.clear();
        // The typed name and the yes or no go into separate queues of the desktop, the name for
        // the prompt and the answer for the overwrite question.
        script (desktop, c.answer != nullptr ? std::vector<juce::String>{"type:A", c.answer}
                                             : std::vector<juce::String>{"type:A"});

        commands.savePresetAs();

        juce::StringArray expected (newPrompt ("B"));
        if (c.confirm)
            expected.add ("ask Overwriting preset|You are overwriting \"A\", its previous content will be "
                          "lost. Continue?|Yes|No");
        EXPECT_EQ (desktop.log, expected);
        EXPECT_EQ (presetNames(), juce::StringArray ({"A", "B"})) << "never a second A";
        // Refusing the overwrite gives up the whole save: the state stays dirty and its source
        // stays B.
        EXPECT_EQ (core.isDirty(), !c.stored);
        EXPECT_EQ (sourceName(), c.stored ? "A" : "B");
    }
}

TEST_F (CommandsFixture, NamePromptRefusesTheReservedNameAndEmptyNames)
{
    // The first entry is the reserved name once its spaces are trimmed, so a message appears and
    // the prompt returns with the text as typed. The second is empty after trimming and only
    // brings the prompt back. The third is accepted and trimmed, because the reserved name is
    // compared by case. That makes three prompts and one message.
    script (desktop, {"type:  Initial Preset  ", "type:   ", "type:  initial preset "});
    EXPECT_EQ (commands.promptForPresetName (false, "x"), "initial preset");
    EXPECT_EQ (
        desktop.log,
        juce::StringArray (newPrompt ("x"),
                           "show Reserved name|\"Initial Preset\" is a reserved name and it cannot be used "
                           "for a regular preset|OK",
                           newPrompt ("  Initial Preset  "), newPrompt ("   ")));

    desktop.log.clear();
    script (desktop, {"cancel"});
    core.setSourcePreset ({}, "", {}, false);
    commands.savePresetAs();
    EXPECT_EQ (library.getNumPresets (0), 0) << "a cancelled prompt stores nothing";
}

TEST_F (CommandsFixture, LoadAsksAboutUnsavedChangesOnlyWhenItMust)
{
    struct Case
    {
        const char* name;
        bool dirty, confirm;
        const char* answer;
        bool loaded;
    };
    // The question needs both unsaved changes and the preference. The clean row keeps the
    // preference on, and the last row keeps the state dirty with the preference off, so each
    // condition is tested alone.
    const Case cases[] = {
        {"clean", false, true, nullptr, true},
        {"dirty, No", true, true, "no", false},
        {"dirty, Yes", true, true, "yes", true},
        {"dirty, preference off", true, false, nullptr, true},
    };
    // The stored preset holds 0.8 and the rows start from 0.2, so the level read at the end tells
    // whether the load took place.
    touch (0.8f);
    addPreset ("High");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        core.setSourcePreset ({}, "", {}, false);
        touch (0.2f);
        // This has to follow touch(), which marks the state dirty and would otherwise spoil the
        // clean row.
        core.setDirty (c.dirty, false);
        setPreference (zq::PluginResources::confirmLosingChangesPreference, c.confirm);
        desktop.log.clear();
        if (c.answer != nullptr)
            script (desktop, {c.answer});

        commands.loadPreset (0, 0);

        EXPECT_EQ (desktop.log,
                   c.answer != nullptr ? juce::StringArray (unsavedQuestion) : juce::StringArray());
        EXPECT_EQ (sourceName(), c.loaded ? "High" : "");
        EXPECT_NEAR (recLevel (core), c.loaded ? 0.8f : 0.2f, 1e-4f);
    }

    // Content that is no state: the error is shown.
    zq::PresetData broken;
    // The library accepts these four bytes as content, and they fail only when the core tries to
    // load them.
    broken.name = "Broken";
    broken.content.append ("junk", 4);
    broken.productName = library.getProductName();
    ASSERT_TRUE (library.putPreset (true, 0, -1, broken, true));
    // With a clean state no question is asked, so the load error is the only entry in the log.
    core.setDirty (false, false);
    desktop.log.clear();
    commands.loadPreset (0, 1);
    ASSERT_EQ (desktop.log.size(), 1);
    EXPECT_TRUE (desktop.log[0].startsWith ("show Load error|")) << desktop.log[0];
    EXPECT_TRUE (desktop.log[0].endsWith ("|OK"));
}

TEST_F (CommandsFixture, PreviousAndNextWrapInNameOrder)
{
    struct Case
    {
        const char* source;
        bool next;
        const char* loaded;
    };
    // Slots b, A, c; by name A, b, c.
    const Case cases[] = {
        {"A", true, "b"},  {"c", true, "A"},  {"", true, "A"},  {"zzz", true, "A"},
        {"b", false, "A"}, {"A", false, "c"}, {"", false, "c"}, {"zzz", false, "c"},
    };
    for (const auto* name : {"b", "A", "c"})
        addPreset (name);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + (c.next ? " next" : " previous"));
        core.setSourcePreset ({}, c.source, {}, false);
        // Loading would ask about unsaved changes, and no answers are scripted here. The empty log
        // after the loop depends on this flag being cleared.
        core.setDirty (false, false);
        commands.loadAdjacentPreset (c.next);
        EXPECT_EQ (sourceName(), c.loaded);
    }
    EXPECT_TRUE (desktop.log.isEmpty());

    // Removing slot 1 until one preset is left takes out A and then c, and keeps b in slot 0.
    while (library.getNumPresets (0) > 1)
        ASSERT_TRUE (library.removePreset (0, 1, true));
    core.setSourcePreset ({}, "b", {}, false);
    touch();
    script (desktop, {"yes"});
    commands.loadAdjacentPreset (true);
    EXPECT_EQ (desktop.log, juce::StringArray (unsavedQuestion));
    EXPECT_EQ (sourceName(), "b") << "a single preset reloads itself";
    EXPECT_FALSE (core.isDirty());
}

TEST_F (CommandsFixture, RenameAndDeleteFromTheMenu)
{
    addPreset ("A");
    addPreset ("B");
    ASSERT_TRUE (core.loadPreset (library, 0, 0).isEmpty());
    // The id is kept to show that a rename changes the name of the same stored preset and does not
    // make a new one.
    const auto id = core.getSetup()->getSourcePresetId();

    // The spaces around the name are trimmed before it is stored, so the checks below expect
    // "Alpha".
    script (desktop, {"type: Alpha "});
    commands.performMenuResult (QuibsPresetCommands::renameId);
    EXPECT_EQ (desktop.log, juce::StringArray (renamePrompt ("A")));
    EXPECT_EQ (desktop.nameLimits, juce::Array<int> ({63})) << "the field takes at most 63 characters";
    EXPECT_EQ (presetNames(), juce::StringArray ({"Alpha", "B"}));
    EXPECT_EQ (sourceName(), "Alpha");
    EXPECT_EQ (core.getSetup()->getSourcePresetId(), id);
    EXPECT_EQ (index.count ("Alpha"), 1u);

    desktop.log.clear();
    script (desktop, {"no"});
    commands.performMenuResult (QuibsPresetCommands::deleteId);
    EXPECT_EQ (
        desktop.log,
        juce::StringArray (
            "ask Delete preset|You are deleting \"Alpha\", its content will be lost. Continue?|Yes|No"));
    EXPECT_EQ (library.getNumPresets (0), 2);

    script (desktop, {"yes"});
    commands.performMenuResult (QuibsPresetCommands::deleteId);
    EXPECT_EQ (presetNames(), juce::StringArray ("B"));
    EXPECT_EQ (sourceName(), "Alpha") << "the state keeps its name";
    // With the stored preset gone, the state keeps its name but loses its id and counts as
    // unsaved. The current index is -1, since no preset answers to that name any more.
    EXPECT_TRUE (core.getSetup()->getSourcePresetId().isEmpty());
    EXPECT_TRUE (core.isDirty());
    EXPECT_EQ (commands.getCurrentPresetIndex(), -1);
}

TEST_F (CommandsFixture, SaveAsInitialPresetRewritesTheFileWhole)
{
    touch (0.7f);
    script (desktop, {"no"});
    // Taken before the command, so that a refused overwrite can be checked down to the byte.
    const auto before = bytesOf (core.getInitialFile());
    commands.performMenuResult (QuibsPresetCommands::saveAsInitialId);
    EXPECT_EQ (desktop.log,
               juce::StringArray ("ask Overwriting Initial Preset|You are overwriting the Initial "
                                  "Preset, its previous content will be lost. Continue?|Yes|No"));
    EXPECT_EQ (bytesOf (core.getInitialFile()), before);

    script (desktop, {"yes"});
    commands.performMenuResult (QuibsPresetCommands::saveAsInitialId);
    juce::MemoryBlock state;
    // The file must hold exactly the core's preset state, with no bytes left over from the earlier
    // content.
    core.getStateBinary (state, zq::PluginCore::presetState);
    EXPECT_EQ (bytesOf (core.getInitialFile()), state);
    EXPECT_FALSE (core.isDirty());
    EXPECT_EQ (sourceName(), "Initial Preset");
    // Saving leaves a single step in the undo history, named after the initial preset.
    EXPECT_EQ (core.getUndoHistory().getNumSteps(), 1);
    EXPECT_EQ (core.getUndoHistory().getStepName (0), "Initial Preset");
    // The pattern matches names that start with a dot, which is how a leftover temporary file
    // would show up beside the initial preset.
    EXPECT_EQ (
        core.getInitialFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(),
        0)
        << "no temporary file left";

    // A folder in the file's place is reported, and stays.
    ASSERT_TRUE (core.getInitialFile().deleteFile());
    ASSERT_TRUE (core.getInitialFile().createDirectory());
    desktop.log.clear();
    script (desktop, {"yes"});
    commands.overwriteInitialPreset();
    // Entry 0 is the overwrite question and entry 1 the error. A JUCE string array gives an empty
    // string for an index out of range, so a missing message fails the comparison without a crash.
    EXPECT_EQ (desktop.log[1], "show Save error|\"" + core.getInitialFile().getFullPathName() +
                                   "\" already exists and is a directory|OK");
    EXPECT_TRUE (core.getInitialFile().isDirectory());
}

TEST_F (CommandsFixture, RestoreInitialPresetCopiesTheDefaultOrKeepsTheOldFile)
{
    // Plain text that is no state makes the file easy to recognise: restoring has to replace it
    // with the default file's bytes, and a failed restore has to leave it as it is.
    ASSERT_TRUE (core.getInitialFile().replaceWithText ("the user's own"));
    touch();
    script (desktop, {"yes"});
    commands.performMenuResult (QuibsPresetCommands::restoreInitialId);
    EXPECT_EQ (desktop.log,
               juce::StringArray ("ask Restore Initial Preset|You are restoring the Initial Preset "
                                  "to its default state, its previous content will be lost. "
                                  "Continue?|Yes|No"));
    EXPECT_EQ (bytesOf (core.getInitialFile()), bytesOf (core.getDefaultFile()));
    EXPECT_TRUE (core.isDirty()) << "the state shown is not touched";

    ASSERT_TRUE (core.getInitialFile().replaceWithText ("the user's own"));
    // Without the default file there is nothing to copy. The user still confirms first, so the
    // error is the second entry in the log.
    ASSERT_TRUE (core.getDefaultFile().deleteFile());
    desktop.log.clear();
    script (desktop, {"yes"});
    commands.restoreInitialPreset();
    EXPECT_EQ (desktop.log[1], "show Restore error|Unable to restore default content for initial preset|OK");
    EXPECT_EQ (core.getInitialFile().loadFileAsString(), "the user's own");
}

TEST_F (CommandsFixture, LoadInitialPresetAsksThenLoadsTheFile)
{
    touch (0.6f);
    ASSERT_TRUE (writeStateToFile (core, core.getInitialFile(), false, {}, {}).isEmpty());
    // The file now holds 0.6 and the core 0.1 under another source name, so both the level and the
    // name show whether the file was loaded.
    touch (0.1f);
    core.setSourcePreset ({}, "Elsewhere", {}, false);

    script (desktop, {"no"});
    commands.performMenuResult (QuibsPresetCommands::loadInitialId);
    EXPECT_EQ (desktop.log, juce::StringArray (unsavedQuestion));
    EXPECT_EQ (sourceName(), "Elsewhere");

    script (desktop, {"yes"});
    commands.performMenuResult (QuibsPresetCommands::loadInitialId);
    EXPECT_NEAR (recLevel (core), 0.6f, 1e-4f);
    EXPECT_EQ (sourceName(), "Initial Preset");
    EXPECT_FALSE (core.isDirty());

    ASSERT_TRUE (core.getInitialFile().replaceWithText ("not a state"));
    desktop.log.clear();
    // The load just before left the state clean, so this one asks nothing and needs no script. The
    // load error is the only entry.
    commands.loadInitialPreset();
    ASSERT_EQ (desktop.log.size(), 1);
    EXPECT_TRUE (desktop.log[0].startsWith ("show Load error|")) << desktop.log[0];
}

namespace
{
const char* const inUseMessage =
    "show Save error|The preset library could not be written: another program is using it.|OK";
} // namespace

TEST_F (CommandsFixture, ASaveTheLibraryRefusesIsToldAndLeavesTheStateUnsaved)
{
    // With the overwrite question off, typing "A" goes straight to the write, so that row needs no
    // yes or no.
    setPreference (zq::PluginResources::confirmOverwritingPresetPreference, false);
    addPreset ("A");
    ASSERT_TRUE (core.loadPreset (library, 0, 0).isEmpty());
    touch();
    juce::MemoryBlock storedBefore;
    ASSERT_TRUE (library.readPresetContent (0, 0, storedBefore));

    struct Case
    {
        const char* name;
        std::function<void()> command;
        std::vector<juce::String> answers;
    };
    // The rows are not reset in between. Each relies on the refused save before it having left the
    // source at A and the state dirty, which the checks in the loop confirm.
    const Case cases[] = {
        {"SAVE into the named preset", [&] { commands.savePreset(); }, {}},
        {"SAVE AS over an existing name", [&] { commands.savePresetAs(); }, {"type:A"}},
        {"SAVE AS a new name", [&] { commands.savePresetAs(); }, {"type:New one"}},
    };
    {
        // The lock lasts until the end of this block, where its destructor rolls back and closes
        // the connection. The save after the block depends on that.
        familytest::OtherProgramLock lock (library.getDatabaseFile());
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            desktop.log.clear();
            script (desktop, c.answers);
            c.command();
            // Only the last entry is compared, because the two SAVE AS rows log their name prompt
            // before the message.
            EXPECT_EQ (desktop.log[desktop.log.size() - 1], inUseMessage);
            EXPECT_TRUE (core.isDirty());
            EXPECT_EQ (sourceName(), "A");
            EXPECT_EQ (presetNames(), juce::StringArray ("A")) << "the menu still shows the truth";
        }
    }

    // Released: the next SAVE AS stores, into the library as it was.
    desktop.log.clear();
    script (desktop, {"type:New one"});
    commands.savePresetAs();
    // The prompt still proposes "A", as the refused saves did not change the source, and no error
    // follows it this time.
    EXPECT_EQ (desktop.log, juce::StringArray (newPrompt ("A")));
    EXPECT_EQ (presetNames(), juce::StringArray ({"A", "New one"}));
    EXPECT_FALSE (core.isDirty());
    EXPECT_EQ (sourceName(), "New one");
    juce::MemoryBlock storedAfter;
    ASSERT_TRUE (library.readPresetContent (0, 0, storedAfter));
    EXPECT_EQ (storedAfter, storedBefore) << "A was never written";
}

TEST_F (CommandsFixture, ARenameOrDeleteTheLibraryRefusesLeavesTheStateAsItWas)
{
    addPreset ("A");
    ASSERT_TRUE (core.loadPreset (library, 0, 0).isEmpty());
    const auto id = core.getSetup()->getSourcePresetId();
    library.close();
    ASSERT_TRUE (library.open (false, false)); // read-only: every change is refused
    // The fixture rebuilds the index only when a preset is inserted, deleted or changed, so it is
    // built by hand after the library is reopened.
    index = buildPresetNameIndex (library);

    script (desktop, {"type:Alpha"});
    commands.performMenuResult (QuibsPresetCommands::renameId);
    EXPECT_EQ (sourceName(), "A");

    script (desktop, {"yes"});
    commands.performMenuResult (QuibsPresetCommands::deleteId);
    EXPECT_EQ (presetNames(), juce::StringArray ("A"));
    // The core's name and id may change only once the library has accepted the change. Otherwise
    // the state would lose its link to a preset that is still stored.
    EXPECT_EQ (core.getSetup()->getSourcePresetId(), id) << "it still points to the stored preset";
    EXPECT_FALSE (core.isDirty());
    // The two entries are the rename prompt and the delete question, as the log is not cleared
    // between the commands. A refused save, in contrast, does show a message.
    EXPECT_EQ (desktop.log.size(), 2) << "by the rule for library writes, nothing more is told";
}
