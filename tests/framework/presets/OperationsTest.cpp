// Bank and preset changes: results, what the index and the file hold afterwards, the change
// messages and the listener calls.
#include "tests/framework/presets/PresetTestSupport.h"

#include <functional>

using namespace presettest;
using zq::PresetManager;

namespace
{
// Each row spells out the complete outcome, so a change that is refused or does nothing still
// lists the untouched banks and presets, with empty strings for the message and the call.
struct Case
{
    const char* name;
    // Runs with the recorder already attached. A row may chain further checks with &&, so its
    // result also covers what can be read back right after the change, such as a flag or the slot
    // count.
    std::function<bool (PresetManager&)> change;
    bool result;
    const char* banks;   // bank names afterwards
    const char* presets; // names in bank 0 afterwards, "-" for an empty slot
    const char* message; // "" when nothing is announced
    // All listener calls of the change joined by commas, so an unexpected second call makes the
    // comparison fail as surely as a missing one.
    const char* call;
};

// Runs each case on a fresh library of banks A B C D, bank 0 holding p0 p1 p2 p3, and checks the
// index, the file (by reopening) and what was announced.
void runCases (int presetsPerBank, std::initializer_list<Case> cases)
{
    // A failed ASSERT leaves this function and with it the remaining cases, while a failed EXPECT
    // goes on. That is why the set-up and the reopening use ASSERT and the comparisons carry the
    // case name.
    for (const auto& c : cases)
    {
        qmtest::TemporaryFolder temp;
        const auto file = temp.file ("p.db");
        auto library = makeLibrary (file, presetsPerBank);
        for (auto* name : {"A", "B", "C", "D"})
            ASSERT_TRUE (library->insertBank (-1, name, "", false));
        for (int p = 0; p < 4; ++p)
        {
            const zq::PresetData preset{"p" + juce::String (p), 0, stateContent (juce::String (p)), product};
            // With banks of variable size the slots do not exist yet, so each preset is inserted:
            // p2 goes in at index 2 behind p0 and p1. Banks of fixed size already have their slots
            // and refuse insertion, so there the preset replaces an empty slot.
            ASSERT_TRUE (library->putPreset (presetsPerBank <= 0, 0, p, preset, false));
        }

        // Attached only after the set-up, so that what is recorded belongs to the change alone.
        // Being declared after the library, it is also destroyed before the library it refers to.
        Recorder recorder (*library);
        EXPECT_EQ (c.change (*library), c.result) << c.name;
        EXPECT_EQ (bankNames (*library), c.banks) << c.name;
        EXPECT_EQ (presetNames (*library, 0), c.presets) << c.name;

        // This marker goes out behind whatever the change announced, which makes silence testable.
        // For a rename to the same name only "end" is expected; a stray "pm_bh;2" would arrive
        // ahead of it and break the comparison.
        library->sendActionMessage ("end");
        const juce::String message (c.message);
        const auto expected =
            message.isEmpty() ? juce::StringArray ("end") : juce::StringArray (message, "end");
        EXPECT_EQ (recorder.waitForMessages (expected.size()), expected) << c.name;
        EXPECT_EQ (recorder.calls.joinIntoString (","), c.call) << c.name;

        // Closing and opening again makes the names come from the file. Without it, a change that
        // only reached the index in memory would pass.
        library->close();
        ASSERT_TRUE (library->open (false, false));
        EXPECT_EQ (bankNames (*library), c.banks) << c.name << " (reopened)";
        EXPECT_EQ (presetNames (*library, 0), c.presets) << c.name << " (reopened)";
    }
}

// The flag 3 differs from the 0 of p0 to p3, so the replacing case can tell that the flag was
// taken over along with the name.
const zq::PresetData newPreset{"new", 3, stateContent ("new"), product};
} // namespace

// Slots and banks behind an insertion or removal shift by one. A position of -1 or beyond the end
// appends, and the announcement carries the index really used: inserting a bank at 9 reports 4. A
// move names the index the item has afterwards, so moving bank 0 to 2 turns A B C D into B C A D.
// Renaming to the same name succeeds silently, whereas moving to the same place returns false.
TEST (PresetOperations, VariableSizeBanks)
{
    // The size 0 selects banks of variable size. Only bank 0 was given presets, so wherever
    // another bank ends up first, as after deleting bank 0, the expected preset list is empty.
    runCases (
        0,
        {
            {"insert bank at the end", [] (PresetManager& m) { return m.insertBank (-1, "E", "", true); },
             true, "A B C D E", "p0 p1 p2 p3", "pm_bi;4", "bankInserted 4"},
            {"insert bank past the end", [] (PresetManager& m) { return m.insertBank (9, "E", "", true); },
             true, "A B C D E", "p0 p1 p2 p3", "pm_bi;4", "bankInserted 4"},
            {"insert bank first", [] (PresetManager& m) { return m.insertBank (0, "E", "", true); }, true,
             "E A B C D", "", "pm_bi;0", "bankInserted 0"},
            {"delete bank", [] (PresetManager& m) { return m.deleteBank (1, true); }, true, "A C D",
             "p0 p1 p2 p3", "pm_bd;1", "bankDeleted 1"},
            {"delete bank 0", [] (PresetManager& m) { return m.deleteBank (0, true); }, true, "B C D", "",
             "pm_bd;0", "bankDeleted 0"},
            {"rename bank", [] (PresetManager& m) { return m.renameBank (2, "Z", true); }, true, "A B Z D",
             "p0 p1 p2 p3", "pm_bh;2", "bankChanged 2"},
            {"rename bank to its name", [] (PresetManager& m) { return m.renameBank (2, "C", true); }, true,
             "A B C D", "p0 p1 p2 p3", "", ""},
            {"move bank down", [] (PresetManager& m) { return m.moveBank (0, 2, true); }, true, "B C A D", "",
             "pm_bm;0;2", "bankMoved 0 2"},
            {"move bank up", [] (PresetManager& m) { return m.moveBank (3, 1, true); }, true, "A D B C",
             "p0 p1 p2 p3", "pm_bm;3;1", "bankMoved 3 1"},
            {"move bank nowhere", [] (PresetManager& m) { return m.moveBank (1, 1, true); }, false, "A B C D",
             "p0 p1 p2 p3", "", ""},
            {"insert empty preset at the end",
             [] (PresetManager& m) { return m.insertEmptyPreset (0, -1, true); }, true, "A B C D",
             "p0 p1 p2 p3 -", "pm_pi;0;4", "presetInserted 0 4"},
            {"insert empty preset past the end",
             [] (PresetManager& m) { return m.insertEmptyPreset (0, 40, true); }, true, "A B C D",
             "p0 p1 p2 p3 -", "pm_pi;0;4", "presetInserted 0 4"},
            {"insert empty preset", [] (PresetManager& m) { return m.insertEmptyPreset (0, 1, true); }, true,
             "A B C D", "p0 - p1 p2 p3", "pm_pi;0;1", "presetInserted 0 1"},
            {"remove preset", [] (PresetManager& m) { return m.removePreset (0, 1, true); }, true, "A B C D",
             "p0 p2 p3", "pm_pd;0;1", "presetDeleted 0 1"},
            {"delete preset", [] (PresetManager& m) { return m.deletePreset (0, 3, true, true); }, true,
             "A B C D", "p0 p1 p2", "pm_pd;0;3", "presetDeleted 0 3"},
            {"move preset down", [] (PresetManager& m) { return m.movePreset (0, 0, 3, true); }, true,
             "A B C D", "p1 p2 p3 p0", "pm_pm;0;0;3", "presetMoved 0 0 3"},
            {"move preset up", [] (PresetManager& m) { return m.movePreset (0, 3, 1, true); }, true,
             "A B C D", "p0 p3 p1 p2", "pm_pm;0;3;1", "presetMoved 0 3 1"},
            {"move preset nowhere", [] (PresetManager& m) { return m.movePreset (0, 2, 2, true); }, false,
             "A B C D", "p0 p1 p2 p3", "", ""},
            {"rename preset", [] (PresetManager& m) { return m.renamePreset (0, 2, "x", true); }, true,
             "A B C D", "p0 p1 x p3", "pm_ph;0;2", "presetChanged 0 2"},
            {"rename preset to its name", [] (PresetManager& m) { return m.renamePreset (0, 2, "p2", true); },
             true, "A B C D", "p0 p1 p2 p3", "", ""},
            {"flag preset",
             [] (PresetManager& m) { return m.setPresetFlag (0, 1, 1, true) && m.getPresetFlag (0, 1) == 1; },
             true, "A B C D", "p0 p1 p2 p3", "pm_ph;0;1", "presetChanged 0 1"},
            {"flag unchanged", [] (PresetManager& m) { return m.setPresetFlag (0, 1, 0, true); }, true,
             "A B C D", "p0 p1 p2 p3", "", ""},
            {"clear preset", [] (PresetManager& m) { return m.clearPreset (0, 1, true); }, true, "A B C D",
             "p0 - p2 p3", "pm_ph;0;1", "presetChanged 0 1"},
            {"store content",
             [] (PresetManager& m)
             {
                 // Filled by the read below. The && chain compares it only once both the store and
                 // the read have succeeded, and the row expects the name p0 to survive new
                 // content.
                 juce::MemoryBlock content;
                 return m.storePresetContent (0, 0, stateContent ("stored"), true) &&
                        m.readPresetContent (0, 0, content) && content == stateContent ("stored");
             },
             true, "A B C D", "p0 p1 p2 p3", "pm_ph;0;0", "presetChanged 0 0"},
            {"put preset inserting",
             [] (PresetManager& m) { return m.putPreset (true, 0, 2, newPreset, true); }, true, "A B C D",
             "p0 p1 new p2 p3", "pm_pi;0;2", "presetInserted 0 2"},
            {"put preset replacing",
             [] (PresetManager& m)
             { return m.putPreset (false, 0, 2, newPreset, true) && m.getPresetFlag (0, 2) == 3; },
             true, "A B C D", "p0 p1 new p3", "pm_ph;0;2", "presetChanged 0 2"},
            {"rename an empty slot",
             [] (PresetManager& m)
             { return m.insertEmptyPreset (0, 0, false) && m.renamePreset (0, 0, "x", true); },
             false, "A B C D", "- p0 p1 p2 p3", "", ""},
        });
}

// The slot count of a bank is constant here: a new bank starts with all its slots empty, clearing
// leaves a gap, and whatever would add or take away a slot returns false without an announcement.
// A move keeps the count too, by shifting the slots in between: taking p0 from 0 to 7 brings the
// other seven down by one. Clearing a slot that is already empty succeeds but is not announced.
TEST (PresetOperations, FixedSizeBanks)
{
    // With 8 slots per bank, the set-up fills 0 to 3 and leaves 4 to 7 empty, which gives the
    // cases both kinds of slot to work on.
    runCases (
        8,
        {
            {"insert bank",
             [] (PresetManager& m) { return m.insertBank (0, "E", "", true) && m.getNumPresets (0) == 8; },
             true, "E A B C D", "- - - - - - - -", "pm_bi;0", "bankInserted 0"},
            {"clear preset",
             [] (PresetManager& m) { return m.clearPreset (0, 1, true) && m.getNumPresets (0) == 8; }, true,
             "A B C D", "p0 - p2 p3 - - - -", "pm_ph;0;1", "presetChanged 0 1"},
            {"clear an empty slot", [] (PresetManager& m) { return m.clearPreset (0, 6, true); }, true,
             "A B C D", "p0 p1 p2 p3 - - - -", "", ""},
            {"remove preset", [] (PresetManager& m) { return m.removePreset (0, 1, true); }, false, "A B C D",
             "p0 p1 p2 p3 - - - -", "", ""},
            {"insert empty preset", [] (PresetManager& m) { return m.insertEmptyPreset (0, 1, true); }, false,
             "A B C D", "p0 p1 p2 p3 - - - -", "", ""},
            {"put preset inserting",
             [] (PresetManager& m) { return m.putPreset (true, 0, 1, newPreset, true); }, false, "A B C D",
             "p0 p1 p2 p3 - - - -", "", ""},
            {"put preset into an empty slot",
             [] (PresetManager& m) { return m.putPreset (false, 0, 7, newPreset, true); }, true, "A B C D",
             "p0 p1 p2 p3 - - - new", "pm_ph;0;7", "presetChanged 0 7"},
            {"move preset", [] (PresetManager& m) { return m.movePreset (0, 0, 7, true); }, true, "A B C D",
             "p1 p2 p3 - - - - p0", "pm_pm;0;0;7", "presetMoved 0 0 7"},
        });
}

// The changes address a bank and a preset that exist, so a refusal comes from the library being
// read-only and not from a bad index.
TEST (PresetOperations, ReadOnlyLibraryRefusesEveryChange)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("p.db");
    {
        // The writable library lives only in this block, so it is gone before the same file is
        // opened for reading.
        auto library = makeLibrary (file, 0);
        ASSERT_TRUE (library->insertBank (-1, "A", "", false));
        ASSERT_TRUE (library->putPreset (true, 0, -1, newPreset, false));
    }
    PresetManager library (product, 0, file);
    // The first argument decides about writing: with false, isWritable() must report false
    // although the file itself could be written.
    ASSERT_TRUE (library.open (false, false));
    EXPECT_FALSE (library.isWritable());

    // The new values differ from the stored ones on purpose. Renaming to the present name or
    // setting the present flag succeeds on a writable library without changing anything, so it
    // would say little about refusal.
    const std::function<bool()> changes[] = {
        [&] { return library.insertBank (-1, "x", "", true); },
        [&] { return library.deleteBank (0, true); },
        [&] { return library.renameBank (0, "x", true); },
        [&] { return library.renamePreset (0, 0, "x", true); },
        [&] { return library.setPresetFlag (0, 0, 1, true); },
        [&] { return library.clearPreset (0, 0, true); },
        [&] { return library.storePresetContent (0, 0, stateContent ("x"), true); },
        [&] { return library.putPreset (true, 0, 0, newPreset, true); },
        [&] { return library.insertEmptyPreset (0, 0, true); },
        [&] { return library.deletePreset (0, 0, true, true); },
        [&] { return library.setPresetSlot (0, 0, "x", 0, nullptr, true, true); },
        [&] { return library.insertBankWithPresets (0, {}, true); },
    };
    // The lambdas share one library and run one after the other. They have no names, so the index
    // in the message tells which one got through.
    for (size_t i = 0; i < std::size (changes); ++i)
        EXPECT_FALSE (changes[i]()) << "change " << i;
    // Looks at the index once for the whole series: a change that returned false but was carried
    // out nevertheless would show up here.
    EXPECT_EQ (bankNames (library) + ": " + presetNames (library, 0), "A: new");
}

// The names contain characters with a meaning in SQL, XML or the separated messages, besides an
// empty one. They have to survive three ways unchanged: into the database and back, through the
// exported XML, and as read by another SQLite program.
TEST (PresetOperations, HostileNamesAreStoredAsTheyAre)
{
    // The UTF-8 literal is cut into pieces because a hex escape takes in every hex digit that
    // follows. Written in one piece, the "c" after \xaf and the "d" after \xb8 would become part
    // of the escape.
    const juce::String names[] = {
        "O'Brien",
        "x'); DROP TABLE presets;--",
        juce::String::fromUTF8 ("\xc3\x9c"
                                "n\xc3\xaf"
                                "c\xc3\xb8"
                                "d\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"),
        "",
        "quote \" and <tag> & ;semicolon;",
        "line\nbreak",
    };

    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("p.db");
    {
        auto library = makeLibrary (file, 0);
        for (const auto& name : names)
        {
            // The name also serves as the bank's condition text, so a second text column gets the
            // same difficult values; the last check of the test reads it back.
            ASSERT_TRUE (library->insertBank (-1, name, name, false));
            // The bank was just appended, so it is the last one. The preset index -1 appends as
            // well, which makes it preset 0 of that bank.
            ASSERT_TRUE (library->putPreset (true, library->getNumBanks() - 1, -1,
                                             {name, 0, stateContent (name), product}, false));
        }
    }

    PresetManager library (product, 0, file);
    // Opened for writing, since the loop imports a copy of each bank into the same library.
    ASSERT_TRUE (library.open (true, false));
    ASSERT_EQ (library.getNumBanks(), (int)std::size (names));
    // Bounded by the number of names and not by getNumBanks(), which grows with each import. The
    // originals stay at 0 to 5 because the copies are appended: bank 0 is copied to 6, bank 1 to
    // 7.
    for (int b = 0; b < (int)std::size (names); ++b)
    {
        EXPECT_EQ (library.getBankName (b), names[b]);
        EXPECT_EQ (library.getPresetName (b, 0), names[b]);

        // Through the exchange form and back.
        ASSERT_TRUE (library.importBank (-1, library.exportBank (library.getBankId (b), true), {}, false));
        const auto copy = library.getNumBanks() - 1;
        EXPECT_EQ (library.getBankName (copy), names[b]);
        EXPECT_EQ (library.getPresetName (copy, 0), names[b]);
        juce::MemoryBlock content;
        ASSERT_TRUE (library.readPresetContent (copy, 0, content));
        // Names alone would not show that the state came through. The content is turned back into
        // XML, and the marker in its first child has to equal the name it was made from.
        EXPECT_EQ (zq::PresetManager::createPresetXml ({{}, 0, content, {}}, true)
                       ->getChildElement (0)
                       ->getStringAttribute ("marker"),
                   names[b]);
    }
    // Closed first, so that the command line tool reads a finished file that no connection of this
    // process holds open.
    library.close();
    // Six names, each with one preset in the original bank and one in its copy, give 12 rows.
    EXPECT_EQ (sqliteCli (file, "SELECT count(*) FROM presets"), juce::String (2 * std::size (names)));
    EXPECT_EQ (sqliteCli (file, "SELECT allow_condition FROM banks WHERE bankindex = 0"), "O'Brien");
}

TEST (PresetOperations, ListenersMayLeaveDuringTheirCall)
{
    qmtest::TemporaryFolder temp;
    auto library = makeLibrary (temp.file ("p.db"), 0);

    // Removes itself from within the callback, and another listener too if one is set. This
    // changes the listener list while the library is still walking through it.
    struct Leaving : PresetManager::Listener
    {
        void bankInserted (PresetManager& m, int) override
        {
            ++calls;
            m.removeListener (this);
            if (other != nullptr)
                m.removeListener (other);
        }
        // May point to a listener whose turn has not come yet; once removed, it must not be called
        // in the same round.
        Listener* other = nullptr;
        int calls = 0;
    } first, second, third;
    library->addListener (&first);
    library->addListener (&second);
    library->addListener (&second); // held once
    library->addListener (&third);
    third.other = &second;

    // Calls run from the last added to the first. The third removes itself and the second, so the
    // second is skipped, yet the walk must still reach the first.
    ASSERT_TRUE (library->insertBank (-1, "A", "", true));
    EXPECT_EQ (third.calls, 1); // last added, called first; removes itself and second
    EXPECT_EQ (second.calls, 0);
    EXPECT_EQ (first.calls, 1);
    // Nobody is registered any more, so the sum stays at 1 + 0 + 1. The library therefore holds no
    // pointer to these locals when they are destroyed, which happens before the library itself
    // goes.
    ASSERT_TRUE (library->insertBank (-1, "B", "", true));
    EXPECT_EQ (first.calls + second.calls + third.calls, 2);
}

// The user version stored in the database remembers up to where factory banks were merged. The
// rows show the rule: a version code equal to the stored one merges nothing, otherwise banks with
// a code above the stored version are appended and the new code is stored. A version code of 0 is
// refused with -1 and leaves the stored version alone.
TEST (PresetOperations, NewFactoryBanksAreMergedOnce)
{
    qmtest::TemporaryFolder temp;
    const auto factoryFile = temp.file ("factory-presets.db");
    {
        auto factory = makeLibrary (factoryFile, 0);
        // Reused for the three banks. The loop overwrites every field it sets, including the one
        // preset under the same key, so nothing is carried over from the bank before.
        zq::BankData bank;
        for (const auto& [name, code] : {std::pair{"Old", 0}, {"Current", 66053}, {"Next", 66054}})
        {
            bank.name = name;
            bank.createdWithVersionCode = code;
            bank.allowCondition = "cond";
            // Key 1 leaves slot 0 empty, which lets the check further down see that presets keep
            // their slot when merged and do not close up.
            bank.presets[1] = {juce::String (name) + " preset", 1, stateContent (name), product};
            ASSERT_TRUE (factory->insertBankWithPresets (-1, bank, false));
        }
    }
    PresetManager factory (product, 0, factoryFile);
    ASSERT_TRUE (factory.open (false, false));

    // Hides the Case of the namespace above inside this test; the two have nothing in common.
    struct Case
    {
        const char* name;
        const char* userVersion; // set into the user database first
        int versionCode;
        // The number of banks merged, or -1 when merging was not possible; 0 means there was
        // nothing new.
        int result;
        const char* banks;
        int userVersionAfter;
    };
    const Case cases[] = {
        {"fresh library", "0", 66053, 2, "Mine Current Next", 66053},
        {"already merged", "66053", 66053, 0, "Mine", 66053},
        {"merged by an older version", "66053", 66054, 1, "Mine Next", 66054},
        {"no version code", "0", 0, -1, "Mine", 0},
    };
    for (const auto& c : cases)
    {
        const auto userFile = temp.file (juce::String (c.name) + ".db");
        auto user = makeLibrary (userFile, 0);
        ASSERT_TRUE (user->insertBank (-1, "Mine", "", false));
        user->close();
        // Written from outside while the library is closed, so the value is in the file when the
        // library is opened again.
        sqliteCli (userFile, juce::String ("PRAGMA user_version = ") + c.userVersion);
        ASSERT_TRUE (user->open (true, false));

        Recorder recorder (*user);
        EXPECT_EQ (user->importNewFactoryBanks (factory, c.versionCode, true), c.result) << c.name;
        EXPECT_EQ (bankNames (*user), c.banks) << c.name;
        EXPECT_EQ (user->getUserVersion(), c.userVersionAfter) << c.name;
        if (c.result > 0)
        {
            // One listener call is expected for each merged bank, and the insertion of "Mine" came
            // before the recorder was attached.
            EXPECT_EQ (recorder.calls.size(), c.result) << c.name;
            // The merged banks are the last ones of the factory library, in the same order, and
            // follow "Mine", so the first of them is user bank 1. With a result of 2 it comes from
            // factory bank 3 - 2 = 1, "Current"; with 1 from bank 2, "Next".
            EXPECT_EQ (presetNames (*user, 1),
                       "- " + factory.getPresetName (factory.getNumBanks() - c.result, 1))
                << c.name;
            EXPECT_EQ (user->getBankVersionCode (1),
                       factory.getBankVersionCode (factory.getNumBanks() - c.result));
        }
        user->close();
        // getUserVersion() was checked above; this makes sure that the number also reached the
        // file, without which the next start would merge the same banks again.
        EXPECT_EQ (sqliteCli (userFile, "PRAGMA user_version"), juce::String (c.userVersionAfter)) << c.name;
    }

    // Not possible: a read-only user library, or a closed factory library.
    auto user = makeLibrary (temp.file ("other.db"), 0);
    // Takes the place of the user library here, opened with false and therefore not writable.
    PresetManager readOnly (product, 0, factoryFile);
    ASSERT_TRUE (readOnly.open (false, false));
    EXPECT_EQ (readOnly.importNewFactoryBanks (factory, 66053, false), -1);
    factory.close();
    // This user library is the writable one, so the closed factory library is what makes the call
    // return -1. The count below confirms that no bank was added on the way.
    EXPECT_EQ (user->importNewFactoryBanks (factory, 66053, false), -1);
    EXPECT_EQ (user->getNumBanks(), 0);
}
