/*
 * Runs the panel's save, load, edit, menu, export and import commands and checks the library, the
 * callbacks and the dialogs they cause. Dialogs, choosers, menus and the clipboard go through the
 * fixture's services: a test sets answers, names, files or a menu choice beforehand and reads in
 * services.log what was asked. The log keeps growing within a test, so it is cleared before a step
 * whose lines are compared. The save and load tables build a new library and panel for each case,
 * while the other tests change one library step by step, so the order of their steps matters.
 */
#include "framework/plugin/PluginResources.h"
#include "framework/presets/OutsideXml.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/ui/bank/PresetListBoxes.h"
#include "tests/framework/ui/bank/PanelFixture.h"

#include <sqlite3.h>

using banktest::PanelFixture;

namespace
{
// Makes a single click without a drag, with the same component as receiver and origin; the
// modifiers decide which button it is. The mouse source is fetched at the first call and not at
// program start, when JUCE's desktop may not be ready.
juce::MouseEvent eventWith (juce::Component& component, juce::ModifierKeys mods, juce::Point<float> at = {})
{
    static auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

const auto rightClick = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
const auto leftClick = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto rightClickWithAlt =
    juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier);

// A question is logged as one line: "ask" and the title, then the text and the two buttons,
// divided by "|".
const char* const overwriteQuestion = "ask Overwriting preset|You are overwriting this preset, its previous "
                                      "content will be lost. Continue?|Yes|No";
const char* const unsavedQuestion =
    "ask Unsaved changes|Loading a new preset will discard unsaved changes. Continue?|Yes|No";
} // namespace

TEST_F (PanelFixture, SaveAsksForANameOnAnEmptySlotAndBeforeOverwritingAnotherPreset)
{
    struct Case
    {
        const char* name;
        int slot;
        const char* source; // the current source preset: "" none, "A" the preset in slot 0
        bool confirmPreference;
        std::vector<bool> answers;
        const char* question;
        const char* afterwards; // bank 0's names
        int storedCalls;
    };
    // The proposed number is the slot index plus one, so slot 2 gives "New preset 3". No name is
    // queued, and the services then accept the proposal. Saving over "B" after a yes replaces its
    // content but not its name, so the list of names looks the same for yes and no; the stored
    // count tells them apart.
    const Case cases[] = {
        {"empty slot, no source: numbered name",
         2,
         "",
         true,
         {},
         "prompt New preset|Enter a name for the new preset|New preset 3",
         "A,B,New preset 3",
         1},
        {"empty slot, the source name proposed",
         2,
         "A",
         true,
         {},
         "prompt New preset|Enter a name for the new preset|A",
         "A,B,A",
         1},
        {"the source preset itself: no question", 0, "A", true, {}, "", "A,B,<empty>", 1},
        {"another preset asks; yes keeps its name",
         1,
         "A",
         true,
         {true},
         overwriteQuestion,
         "A,B,<empty>",
         1},
        {"another preset asks; no stores nothing",
         1,
         "A",
         true,
         {false},
         overwriteQuestion,
         "A,B,<empty>",
         0},
        {"the preference off: no question", 1, "A", false, {}, "", "A,B,<empty>", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        makeLibrary (8);
        fill (*library, {{"A", "B"}});
        // Set in every case, so that the value of the case before does not carry over.
        preferences().setValue (zq::PluginResources::confirmOverwritingPresetPreference, c.confirmPreference,
                                false, false);
        if (juce::String (c.source) == "A")
            core->setSourcePreset ("Bank 1", "A", juce::String (library->getPresetId (0, 0)), false);
        // Starts dirty so that a save can be seen to clear the flag, and a refused one to leave
        // it.
        core->setDirty (true, false);
        const auto panel = makePanel();
        int stored = 0;
        // Counts the calls as well as checking their arguments: a save must report its slot once,
        // and a refused one not at all.
        panel->onPresetStored = [&] (int bank, int preset)
        {
            EXPECT_EQ (bank, 0);
            EXPECT_EQ (preset, c.slot);
            ++stored;
        };
        services.log.clear();
        services.answers.assign (c.answers.begin(), c.answers.end());
        // The Save button works on the selected slot, so the selection comes before the click.
        panel->getPresetListBox().selectRow (c.slot);
        panel->getSaveButton().triggerClick();
        banktest::runPostedMessages(); // the click is posted
        EXPECT_EQ (services.log.joinIntoString ("\n"), c.question);
        EXPECT_EQ (namesOf (0).joinIntoString (",", 0, 3), c.afterwards);
        EXPECT_EQ (stored, c.storedCalls);
        EXPECT_EQ (core->isDirty(), c.storedCalls == 0);
    }
}

TEST_F (PanelFixture, LoadAsksOnlyWhenChangesWouldBeLostAndReportsEveryAttempt)
{
    struct Case
    {
        const char* name;
        int slot;
        bool dirty, confirmPreference;
        std::vector<bool> answers;
        const char* question;
        const char* source; // afterwards
        int loadedCalls;
    };
    // An empty source name means that nothing was loaded. The last case is dirty with the
    // preference on and still expects no question: an empty slot is turned away before the user is
    // asked about losing changes.
    const Case cases[] = {
        {"clean", 1, false, true, {}, "", "B", 1},
        {"dirty asks; yes loads", 1, true, true, {true}, unsavedQuestion, "B", 1},
        {"dirty asks; no loads nothing", 1, true, true, {false}, unsavedQuestion, "", 0},
        {"dirty, the preference off", 1, true, false, {}, "", "B", 1},
        {"an empty slot is not loaded", 2, true, true, {}, "", "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        makeLibrary (8);
        fill (*library, {{"A", "B"}});
        preferences().setValue (zq::PluginResources::confirmLosingChangesPreference, c.confirmPreference,
                                false, false);
        // Cleared so that a source named "B" afterwards can only come from this case's load.
        core->setSourcePreset ({}, {}, {}, false);
        core->setDirty (c.dirty, false);
        const auto panel = makePanel();
        int loaded = 0;
        // Counts reports from the panel; after "No" and for an empty slot there must be none.
        panel->onPresetLoaded = [&] (int, int) { ++loaded; };
        services.log.clear();
        services.answers.assign (c.answers.begin(), c.answers.end());
        panel->loadPresetWithConfirmation (0, c.slot);
        EXPECT_EQ (services.log.joinIntoString ("\n"), c.question);
        EXPECT_EQ (core->getSetup()->getSourcePresetName(), c.source);
        EXPECT_EQ (loaded, c.loadedCalls);
    }
}

TEST_F (PanelFixture, StructureEditsInsertCutClearAndRestore)
{
    fill (*library, {{"a", "b", "c", "d"}, {"e"}});
    fill (*factory, {{"f1", "f2"}});
    const auto panel = makePanel();

    // "Insert" on preset 3 puts the new preset at 3 and the former one at 4.
    services.names.push_back (juce::String ("  new one  "));
    panel->addPreset (0, 3);
    // The blanks around the queued name are gone: the panel trims what was typed before it stores
    // it.
    EXPECT_EQ (namesOf (0).joinIntoString (","), "a,b,c,new one,d");

    // Cut: a preset goes once it is on the clipboard, never when the copy failed.
    services.clipboardRefuses = true;
    panel->copyOrCutPreset (true, 0, 0);
    EXPECT_EQ (namesOf (0).joinIntoString (","), "a,b,c,new one,d");
    services.clipboardRefuses = false;
    panel->copyOrCutPreset (true, 0, 0);
    EXPECT_EQ (namesOf (0).joinIntoString (","), "b,c,new one,d");
    // Index -1 appends, so the preset that was cut from the front comes back at the end.
    panel->pastePreset (0, -1);
    EXPECT_EQ (namesOf (0).joinIntoString (","), "b,c,new one,d,a");

    // A bank cut deletes without asking, after the copy.
    services.log.clear();
    panel->copyOrCutBank (true, 1);
    EXPECT_EQ (bankNames().joinIntoString (","), "Bank 1");
    EXPECT_TRUE (services.log.isEmpty());
    // Pasting at index 0 puts the bank in front with its old name and content, which shows that
    // the cut had copied it whole before deleting it. "Bank 1" moves to index 1, which the steps
    // below rely on.
    panel->pasteBank (0);
    EXPECT_EQ (bankNames().joinIntoString (","), "Bank 2,Bank 1");
    EXPECT_EQ (namesOf (0).joinIntoString (","), "e");

    // Delete asks, and "No" keeps the preset.
    services.answers = {false};
    panel->deletePreset (1, 0, true);
    // Still the five presets left by the steps above.
    EXPECT_EQ (namesOf (1).size(), 5);

    // Restore asks for a bank with content and replaces it whole at its index.
    services.log.clear();
    // Library bank 1 is replaced with factory bank 0. The queued "No" was used up by the delete,
    // and without a queued answer the services say yes.
    panel->restoreBankFromFactory (1, 0);
    EXPECT_EQ (
        services.log[0],
        "ask Restore bank|The current content of this bank will be entirely replaced with factory presets. "
        "Continue?|Yes|No");
    EXPECT_EQ (bankNames().joinIntoString (","), "Bank 2,Bank 1");
    EXPECT_EQ (namesOf (1).joinIntoString (","), "f1,f2");
}

TEST_F (PanelFixture, ARestoreWhoseImportFailsLeavesTheUsersBank)
{
    fill (*library, {{"mine", "yours"}});
    fill (*factory, {{"f1"}});
    const auto panel = makePanel();

    // Every later bank insert fails inside the library's transaction.
    sqlite3* db = nullptr;
    // A second connection to the library's own file. The trigger becomes part of the stored
    // schema, so it also acts on the library's connection and stays after this one is closed.
    ASSERT_EQ (sqlite3_open (library->getDatabaseFile().getFullPathName().toRawUTF8(), &db), SQLITE_OK);
    ASSERT_EQ (
        sqlite3_exec (db, "CREATE TRIGGER refuse BEFORE INSERT ON banks BEGIN SELECT RAISE(ABORT, 'no'); END",
                      nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close (db);

    panel->restoreBankFromFactory (0, 0);
    // Reads the index again, so that the checks below see what the database holds and not a list
    // kept in memory.
    ASSERT_TRUE (library->reloadIndex());
    EXPECT_EQ (bankNames().joinIntoString (","), "Bank 1");
    EXPECT_EQ (namesOf (0).joinIntoString (","), "mine,yours");
    juce::MemoryBlock content;
    // The names alone would not show that the contents survived, so one preset is read back as
    // well.
    EXPECT_TRUE (library->readPresetContent (0, 1, content));
}

TEST_F (PanelFixture, MenusHoldTheirItemsAndTheBankMenuFindsItsBankAgain)
{
    // The empty name makes preset 1 of the first bank an empty one, which the preset menu below
    // needs.
    fill (*library, {{"a", ""}, {"b"}});
    const auto panel = makePanel();

    // In these descriptions "(off)" marks a disabled item, ">" one with a submenu, and two blanks
    // an item inside it. With no factory banks "Create new" is a plain item and there is no
    // restore entry; Paste is off because the clipboard is empty.
    const juce::StringArray withoutFactory{
        "Rename", "---",         "Create new", "Delete",           "---",           "Copy",
        "Cut",    "Paste (off)", "---",        "Import from file", "Export to file"};
    EXPECT_EQ (banktest::describe (panel->buildBankRowMenu (0, false)), withoutFactory);

    fill (*factory, {{"f"}, {"g"}});
    // Not a valid bank or preset, yet it turns Paste on: the menu only looks for some text, and
    // the content is checked when it is pasted.
    services.clipboard = "text";
    const juce::StringArray withFactory{"Rename",
                                        "---",
                                        "Create new... >",
                                        "  Empty bank",
                                        "  ---",
                                        "  From factory bank: Bank 1",
                                        "  From factory bank: Bank 2",
                                        "Delete",
                                        "Restore from factory bank... >",
                                        "  Bank 1",
                                        "  Bank 2",
                                        "---",
                                        "Copy",
                                        "Cut",
                                        "Paste",
                                        "---",
                                        "Import from file",
                                        "Export to file (inline XML)"};
    // The second argument stands for the Alt key, which turns the export item into the one with
    // inline XML.
    EXPECT_EQ (banktest::describe (panel->buildBankRowMenu (0, true)), withFactory);

    // For an empty preset everything that needs content is off: rename, load, copy, cut and
    // export. Save, insert, delete, paste and import stay on.
    const juce::StringArray presetMenu{"Rename (off)",
                                       "---",
                                       "Load (off)",
                                       "Save",
                                       "Insert",
                                       "Delete",
                                       "---",
                                       "Copy (off)",
                                       "Cut (off)",
                                       "Paste",
                                       "---",
                                       "Import from file",
                                       "Export to file (off)"};
    EXPECT_EQ (banktest::describe (panel->buildPresetRowMenu (0, 1, false)), presetMenu);
    // A click beside the rows has no bank to act on, so only creating, importing and pasting are
    // offered.
    const juce::StringArray area{"Create new... >",
                                 "  Empty bank",
                                 "  ---",
                                 "  From factory bank: Bank 1",
                                 "  From factory bank: Bank 2",
                                 "Import from file",
                                 "---",
                                 "Paste"};
    EXPECT_EQ (banktest::describe (panel->buildBankAreaMenu()), area);

    // The row menu is asynchronous: a bank deleted meanwhile is not acted on, one that moved is.
    panel->getBankModel().listBoxItemClicked (1, eventWith (panel->getBankListBox(), rightClick));
    ASSERT_TRUE (services.asyncMenu.has_value());
    // Copied, because the next click replaces the menu held by the services.
    const auto menuForB = *services.asyncMenu;
    panel->getBankModel().listBoxItemClicked (0, eventWith (panel->getBankListBox(), rightClick));
    const auto menuForA = *services.asyncMenu;
    ASSERT_TRUE (library->moveBank (1, 0, true)); // "Bank 2" first now
    services.names.push_back (juce::String ("renamed"));
    // The menu was opened on row 1, but its bank is at row 0 now. Going by the old row would
    // rename "Bank 1" instead.
    EXPECT_TRUE (banktest::choose (menuForB, "Rename"));
    EXPECT_EQ (bankNames().joinIntoString (","), "renamed,Bank 1");
    // Deletes "Bank 1", the bank that menuForA was opened for.
    ASSERT_TRUE (library->deleteBank (1, true));
    services.log.clear();
    // Row 0, where this menu was opened, exists but belongs to "renamed" now. The command must
    // find its own bank gone and stop before it even asks.
    EXPECT_TRUE (banktest::choose (menuForA, "Delete"));
    EXPECT_TRUE (services.log.isEmpty());
    EXPECT_EQ (bankNames().joinIntoString (","), "renamed");

    // The empty-area menus are modal: a bank created at the end.
    services.menuChoice = "Empty bank";
    services.names.push_back (juce::String ("end"));
    // The choice and the name have to be set before this call, because a modal menu is answered
    // while the call is still running.
    panel->getBankModel().backgroundClicked (eventWith (panel->getBankListBox(), rightClick));
    EXPECT_EQ (bankNames().joinIntoString (","), "renamed,end");
    // A left click opens nothing.
    services.log.clear();
    panel->getBankModel().backgroundClicked (eventWith (panel->getBankListBox(), leftClick));
    EXPECT_TRUE (services.log.isEmpty());
}

TEST_F (PanelFixture, ExportsProposeLegalNamesWarnAgainAndReportFailedWrites)
{
    fill (*library, {{"a"}});
    // No character of this name is allowed in a file name, so nothing of it is left and the
    // proposal falls back to "Untitled.qkb".
    ASSERT_TRUE (library->renameBank (0, "/:*?\"<>|", false));
    const auto panel = makePanel();
    const auto& start = folder.get();

    struct Case
    {
        const char* name;
        juce::File chosen;
        std::vector<bool> answers;
        bool alt;
        juce::File written; // none when nothing may be written
        const char* lastLine;
    };
    // Choosing "taken" leads to this file only once the extension has been added. A chooser could
    // not have warned about it, so the panel has to ask itself.
    const auto existing = folder.file ("taken.qkb");
    ASSERT_TRUE (existing.replaceWithText ("old"));
    const auto blocked = folder.file ("blocked");
    ASSERT_TRUE (blocked.getChildFile ("x").create()); // a folder named like the target
    const Case cases[] = {
        {"the extension added", folder.file ("plain"), {}, false, folder.file ("plain.qkb"), ""},
        {"inline with Alt", folder.file ("inline.qkb"), {}, true, folder.file ("inline.qkb"), ""},
        {"an added extension naming a file asks; no keeps it",
         folder.file ("taken"),
         {false},
         false,
         {},
         "ask Replace file|\""},
        {"a failed write is reported",
         folder.file ("blocked.qkb"),
         {},
         false,
         {},
         "error Export error|Unable to write the file:\n"},
    };
    // A folder with exactly the target's name makes the write fail. It must exist before the loop
    // runs.
    ASSERT_TRUE (folder.file ("blocked.qkb").createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        services.log.clear();
        services.chosen = {c.chosen};
        services.answers.assign (c.answers.begin(), c.answers.end());
        panel->exportBankToFile (0, c.alt);
        // All chosen files lie in the start folder, so the remembered folder stays the same and
        // each case gets the same proposal.
        EXPECT_EQ (services.log[0], "save Choose destination file|" +
                                        start.getChildFile ("Untitled.qkb").getFullPathName() + "|*.qkb");
        if (c.written != juce::File())
        {
            juce::String error;
            // Read back through the reader for outside files and validated by the library, so an
            // export has to be something that an import would accept.
            const auto element = zq::OutsideXml::readFile (c.written, error);
            ASSERT_NE (element, nullptr) << error;
            EXPECT_TRUE (library->validateBankXml (element.get()));
            const auto* preset = element->getChildByName ("preset");
            ASSERT_NE (preset, nullptr);
            // The content attribute is there in a normal export; with Alt the preset is written as
            // inline XML and has none.
            EXPECT_EQ (preset->hasAttribute ("content"), !c.alt);
        }
        else
        {
            // Only the beginning is compared, because the path of the file follows it.
            EXPECT_TRUE (services.log[services.log.size() - 1].startsWith (c.lastLine))
                << services.log[services.log.size() - 1];
        }
    }
    // The question was answered with "No", so the file keeps its old text.
    EXPECT_EQ (existing.loadFileAsString(), "old");

    // The chosen file's folder is where the next chooser starts, stored at once.
    const auto elsewhere = folder.get().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    services.chosen = {elsewhere.getChildFile ("x.qkp")};
    // The folder is remembered for banks and presets and for export and import alike: this preset
    // export sets where the preset import below starts.
    panel->exportPresetToFile (0, 0, false);
    EXPECT_EQ (preferences().getValue (zq::PluginResources::lastDialogDirectoryPreference).toString(),
               elsewhere.getFullPathName());
    services.log.clear();
    panel->importPresetFromFile (0, -1);
    EXPECT_EQ (services.log[0], "open Choose file|" + elsewhere.getFullPathName() + "|*.qkp");
}

TEST_F (PanelFixture, ImportsReadTheChosenNameWithItsExtension)
{
    fill (*library, {{"a"}});
    const auto panel = makePanel();

    // A chosen name without extension reads that name with ".qkb".
    ASSERT_TRUE (folder.file ("bank.qkb").replaceWithText (bankFileText ("From file", {"x", "y"})));
    services.chosen = {folder.file ("bank")};
    panel->importBankFromFile (-1);
    EXPECT_EQ (bankNames().joinIntoString (","), "Bank 1,From file");
    // The panel switches to the bank it has just imported, here the one appended at index 1.
    EXPECT_EQ (panel->getShownBank(), 1);
    // The dot of a folder is not the file's extension.
    ASSERT_TRUE (folder.file ("dir.qkb").createDirectory());
    // Looking for a dot in the whole path would find the one in "dir.qkb" and take "bank" as
    // having an extension already. The file would then not be found.
    ASSERT_TRUE (folder.file ("dir.qkb/bank.qkb").replaceWithText (bankFileText ("Nested", {"z"})));
    services.chosen = {folder.file ("dir.qkb/bank")};
    panel->importBankFromFile (0);
    // Index 0 puts the imported bank in front of the others.
    EXPECT_EQ (bankNames().joinIntoString (","), "Nested,Bank 1,From file");
}
