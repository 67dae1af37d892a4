// The database file: schema, creating, opening, migration, checks, the index and its readers.
#include "tests/framework/presets/PresetTestSupport.h"

#include <functional>
#include <thread>
#include <unistd.h>

using namespace presettest;
using zq::PresetManager;

namespace
{
// The search resumes one character after each hit, so overlapping matches are counted too: "aa"
// occurs twice in "aaa".
int occurrences (const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (int i = text.indexOf (part); i >= 0; i = text.indexOf (i + 1, part))
        ++count;
    return count;
}
} // namespace

// The stored schema is read back as text through sqliteCli and not through the library's own
// readers, so a changed column type, default or column order fails here even if PresetManager
// still works with it.
TEST (PresetDatabase, SchemaIsExactlyTheLibrarysAsTheCommandLineToolSeesIt)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("presets.db");
    ASSERT_TRUE (PresetManager::createDatabase (file));

    struct Case
    {
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {"PRAGMA table_info(banks)", "0|bankid|INTEGER|0||1\n"
                                     "1|bankindex|INTEGER|1||0\n"
                                     "2|name|VARCHAR(255)|1||0\n"
                                     "3|created_with_version_code|INTEGER|1||0\n"
                                     "4|allow_condition|TEXT|1|''|0"},
        {"PRAGMA table_info(presetcontents)", "0|contentid|INTEGER|0||1\n"
                                              "1|content|BLOB|1||0"},
        {"PRAGMA table_info(presets)", "0|presetid|INTEGER|0||1\n"
                                       "1|bankid|INTEGER|1||0\n"
                                       "2|presetindex|INTEGER|1||0\n"
                                       "3|name|VARCHAR(255)|1||0\n"
                                       "4|flag|INTEGER|0|0|0\n"
                                       "5|contentid|INTEGER|0||0"},
        {"SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('presets') ORDER BY \"from\"",
         "banks|bankid|bankid\npresetcontents|contentid|contentid"},
        {"SELECT name FROM sqlite_master ORDER BY name", "banks\npresetcontents\npresets"},
        {"PRAGMA user_version", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sqliteCli (file, c.sql), juce::String (c.expected)) << c.sql;

    const auto presetsSql = sqliteCli (file, "SELECT sql FROM sqlite_master WHERE name = 'presets'");
    EXPECT_EQ (occurrences (presetsSql, "DEFERRABLE INITIALLY DEFERRED"), 2) << presetsSql;

    // Nothing but the database itself is left in the folder.
    EXPECT_EQ (temp.get().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
}

// The steps build on each other: opening fails while the file is missing, creation makes it, and
// the later checks that creation refuses to overwrite need that same file still in place.
TEST (PresetDatabase, CreatingAndOpening)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("presets.db");

    PresetManager missing (product, 0, file);
    EXPECT_FALSE (missing.open (true, false));
    EXPECT_FALSE (missing.open (false, false));
    EXPECT_FALSE (file.exists()) << "opening never creates";

    ASSERT_TRUE (PresetManager::createDatabase (file));
    PresetManager library (product, 0, file);
    // The recorder is attached before the opening, so the opening is the first thing it can see.
    // The second argument of open is true here, unlike in the other tests, because the
    // announcements are what is being checked.
    Recorder recorder (library);
    ASSERT_TRUE (library.open (true, true));
    EXPECT_EQ (library.getNumBanks(), 0);
    EXPECT_EQ (library.getUserVersion(), 0);
    EXPECT_TRUE (library.isWritable());
    // The number given to waitForMessages is a running total, not a count of new messages: after
    // closing, the wait is for 2 and the list holds both "pm_do" and "pm_dc".
    EXPECT_EQ (recorder.waitForMessages (1), juce::StringArray ("pm_do"));
    EXPECT_EQ (recorder.calls, juce::StringArray ("databaseOpened"));

    library.close();
    EXPECT_FALSE (library.isOpen());
    // A closed library reports -1, which keeps it apart from a new database, whose version is 0.
    EXPECT_EQ (library.getUserVersion(), -1);
    EXPECT_EQ (recorder.waitForMessages (2), juce::StringArray ("pm_do", "pm_dc"));
    library.close(); // a second close announces nothing
    EXPECT_EQ (recorder.calls, juce::StringArray ("databaseOpened", "databaseClosed"));

    // An existing database is never overwritten by creation; a folder or a missing parent fails
    // without leaving anything behind.
    juce::MemoryBlock before, after;
    // The bytes are compared as well as the result, since a creation that reported failure after
    // touching the file would pass a check of the return value alone.
    ASSERT_TRUE (file.loadFileAsData (before));
    EXPECT_FALSE (PresetManager::createDatabase (file));
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_FALSE (PresetManager::createDatabase (temp.get()));
    EXPECT_FALSE (PresetManager::createDatabase (temp.file ("no-such-folder/presets.db")));
    EXPECT_FALSE (temp.file ("no-such-folder").exists());

    // An empty file (as a failed copy leaves) becomes a database.
    const auto empty = temp.file ("empty.db");
    // Zero length is what sets this file apart from the one refused above: the name exists, but
    // there is no content to lose.
    ASSERT_TRUE (empty.create());
    EXPECT_TRUE (PresetManager::createDatabase (empty));
    EXPECT_TRUE (PresetManager (product, 0, empty).open (true, false));

    // Not a database at all.
    const auto garbage = temp.file ("garbage.db");
    ASSERT_TRUE (garbage.replaceWithText ("this is not an SQLite file, not at all, no it is not"));
    // SQLite notices that a file is no database when it first reads it, not when the connection is
    // made. So open has to fail after a connection exists, and isOpen shows that no half-open
    // library stays behind, with either kind of access.
    for (const bool writable : {false, true})
    {
        PresetManager notADatabase (product, 0, garbage);
        EXPECT_FALSE (notADatabase.open (writable, false));
        EXPECT_FALSE (notADatabase.isOpen());
    }
}

TEST (PresetDatabase, OldDatabaseGainsTheNewColumnsWhenOpenedReadWrite)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("old.db");
    // Here banks lacks created_with_version_code and allow_condition, and presets declares no
    // foreign keys. Opening must add the two columns and must not reject the file over the missing
    // keys.
    sqliteCli (
        file,
        "CREATE TABLE banks (bankid INTEGER PRIMARY KEY, bankindex INTEGER NOT NULL, name VARCHAR(255) NOT "
        "NULL);"
        "CREATE TABLE presetcontents (contentid INTEGER PRIMARY KEY, content BLOB NOT NULL);"
        "CREATE TABLE presets (presetid INTEGER PRIMARY KEY, bankid INTEGER NOT NULL, presetindex INTEGER "
        "NOT NULL, name VARCHAR(255) NOT NULL, flag INTEGER DEFAULT 0, contentid INTEGER);"
        "INSERT INTO banks (bankindex, name) VALUES (0, 'First'), (1, 'Second');");

    // This has to run before the read-write opening below. Once the columns are there, a read-only
    // opening succeeds, as the last line of the test shows.
    EXPECT_FALSE (PresetManager (product, 0, file).open (false, false)) << "read-only cannot migrate";

    PresetManager library (product, 0, file);
    ASSERT_TRUE (library.open (true, false));
    ASSERT_EQ (bankNames (library), "First Second");
    // The old rows carry no version code, so the migration supplies one. It is the same 66053 that
    // a bank made by this product exports in the exchange tests.
    for (int bank = 0; bank < 2; ++bank)
        EXPECT_EQ (library.getBankVersionCode (bank), 66053);
    library.close();

    // The brackets make an empty text visible and tell it from NULL: joining NULL with other text
    // gives NULL in SQL, and the brackets would vanish with it.
    EXPECT_EQ (
        sqliteCli (file, "SELECT name, created_with_version_code, '[' || allow_condition || ']' FROM banks"),
        "First|66053|[]\nSecond|66053|[]");
    EXPECT_TRUE (PresetManager (product, 0, file).open (false, false)) << "migrated, it opens read-only too";
}

// The second constructor argument is the number of presets per bank, with 0 for a variable size.
// With 128, a bank must hold one row for each index from 0 to 127, and this test breaks that rule
// in three ways at once.
TEST (PresetDatabase, FixedSizeBanksAreRepairedReadWriteAndRefusedReadOnly)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("fixed.db");
    ASSERT_TRUE (PresetManager::createDatabase (file));
    // Slots 0 to 126, a second row at 5 and one outside the bank; slot 127 has no row.
    sqliteCli (
        file,
        "INSERT INTO banks (bankid, bankindex, name, created_with_version_code) VALUES (1, 0, 'B', 66053);"
        "WITH RECURSIVE i(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM i WHERE n < 126) "
        "INSERT INTO presets (bankid, presetindex, name, flag, contentid) SELECT 1, n, 'p', 0, NULL FROM i;"
        "INSERT INTO presets (presetid, bankid, presetindex, name) VALUES (900, 1, 5, 'twin'), (901, 1, "
        "128, 'outside');");

    // Tried before the repair, because afterwards the same read-only opening is expected to
    // succeed.
    EXPECT_FALSE (PresetManager (product, 128, file).open (false, false));

    PresetManager library (product, 128, file);
    ASSERT_TRUE (library.open (true, false));
    // The count in the index would not prove that the rows themselves were repaired, so the
    // queries below read the file after closing.
    EXPECT_EQ (library.getNumPresets (0), 128);
    library.close();

    // Index 5 was filled with id 6 by the recursive insert, so the row that goes is the twin with
    // id 900.
    EXPECT_EQ (sqliteCli (file, "SELECT presetid FROM presets WHERE presetindex = 5"), "6")
        << "the row read first stays";
    // These four numbers together prove the rule: 128 rows with 128 different indexes between 0
    // and 127 leave no gap, no duplicate and no row outside the bank.
    EXPECT_EQ (
        sqliteCli (
            file,
            "SELECT count(*), count(DISTINCT presetindex), min(presetindex), max(presetindex) FROM presets"),
        "128|128|0|127");
    // The added slot has an empty name, flag 0 and no content reference; the final 1 is SQL's true
    // for contentid IS NULL.
    EXPECT_EQ (
        sqliteCli (file,
                   "SELECT '[' || name || ']', flag, contentid IS NULL FROM presets WHERE presetindex = 127"),
        "[]|0|1");
    EXPECT_TRUE (PresetManager (product, 128, file).open (false, false));
}

// Banks sort by their stored index and ties fall in id order here, so 9, 3, 3 for A, B, C gives B,
// C, A. The presets of B at 0, 0 and 5 come out as ids 11, 12 and 10.
TEST (PresetDatabase, IndexFollowsStoredOrderAndRepairsIt)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("order.db");
    ASSERT_TRUE (PresetManager::createDatabase (file));
    // Banks stored at 9, 3, 3; the presets of bank B at 0, 0 and 5, of bank C with a NULL content.
    sqliteCli (file,
               "INSERT INTO banks (bankid, bankindex, name, created_with_version_code) VALUES "
               "(1, 9, 'A', 1), (2, 3, 'B', 2), (3, 3, 'C', 3);"
               "INSERT INTO presetcontents (contentid, content) VALUES (1, x'01'), (2, x'02'), (3, x'03');"
               "INSERT INTO presets (presetid, bankid, presetindex, name, flag, contentid) VALUES "
               "(10, 2, 5, 'late', 0, 3), (11, 2, 0, 'first', 1, 1), (12, 2, 0, 'second', 0, 2),"
               "(13, 3, 0, 'ghost', 7, NULL);");

    // Read-only has to come first. The writable pass renumbers the rows in the file, and after it
    // a read-only pass would no longer show that an untidy file is ordered correctly without being
    // written.
    for (const bool writable : {false, true})
    {
        PresetManager library (product, 0, file);
        ASSERT_TRUE (library.open (writable, false));
        EXPECT_EQ (bankNames (library), "B C A");
        EXPECT_EQ (presetNames (library, 0), "first second late");
        EXPECT_EQ (library.getPresetFlag (0, 0), 1);
        // The row 'ghost' is stored with a name and flag 7 but a NULL content, which makes it an
        // empty slot: its name and flag are hidden behind the defaults, while its id 13 is still
        // reported.
        EXPECT_TRUE (library.isPresetEmpty (1, 0));
        EXPECT_EQ (library.getPresetName (1, 0), "");
        EXPECT_EQ (library.getPresetFlag (1, 0), 0);
        EXPECT_EQ (library.getPresetId (1, 0), 13);
        EXPECT_FALSE (library.isBankEmpty (1, false)) << "with variable size, an empty preset still counts";
        int bank = -1, preset = -1;
        // Id 10 is looked up by its row and found by position: bank B sorts first, so bank 0, and
        // 'late' is third in it, so preset 2. The -1 starting values show that the call filled in
        // both.
        EXPECT_TRUE (library.findPreset (10, bank, preset));
        EXPECT_EQ (bank, 0);
        EXPECT_EQ (preset, 2);
        juce::MemoryBlock content;
        EXPECT_TRUE (library.readPresetContent (0, 2, content));
        EXPECT_EQ (content, juce::MemoryBlock ("\x03", 1));
    }
    // The writable pass closed the gaps and split the ties: 3, 3 and 9 became 0, 1 and 2 in the
    // order the index had already shown.
    EXPECT_EQ (sqliteCli (file, "SELECT name, bankindex FROM banks ORDER BY bankindex"), "B|0\nC|1\nA|2");

    // Another program's change shows once the index is rebuilt.
    PresetManager library (product, 0, file);
    ASSERT_TRUE (library.open (false, false));
    sqliteCli (file, "UPDATE banks SET name = 'Outside' WHERE bankid = 1");
    // The name is still the old one because the readers answer from the index built at opening and
    // do not go back to the file.
    EXPECT_EQ (bankNames (library), "B C A");
    ASSERT_TRUE (library.reloadIndex());
    EXPECT_EQ (bankNames (library), "B C Outside");
    // The stored indexes 0, 0 and 5 were rewritten as 0, 1 and 2 by the writable pass of the loop;
    // the read-only library opened since then did not have to change them.
    EXPECT_EQ (
        sqliteCli (file, "SELECT presetid, presetindex FROM presets WHERE bankid = 2 ORDER BY presetindex"),
        "11|0\n12|1\n10|2");
}

TEST (PresetDatabase, ReadersAnswerDefaultsWhenClosedOrGivenIndexesOutsideTheIndex)
{
    qmtest::TemporaryFolder temp;
    auto library = makeLibrary (temp.file ("p.db"), 4);
    ASSERT_TRUE (library->insertBank (-1, "Bank", "", false));
    // The content comes before the name, because a slot without content reads as nameless, as
    // 'ghost' does in the test above.
    ASSERT_TRUE (library->storePresetContent (0, 1, stateContent ("x"), false));
    ASSERT_TRUE (library->renamePreset (0, 1, "Named", false));
    // A hyphen stands for an empty slot. The bank has its four slots from the moment it is
    // inserted, so only slot 1 shows a name.
    ASSERT_EQ (presetNames (*library, 0), "- Named - -");

    // The lambda holds the library by reference, so the same list of checks serves while it is
    // open and after it is closed. It includes calls that change data: a rename, clear or delete
    // at a wrong position must report failure and must not land on the real bank.
    const auto expectDefaults = [&] (int bank, int preset, const std::string& where)
    {
        juce::MemoryBlock content;
        int b = 0, p = 0;
        EXPECT_EQ (library->getBankName (bank), "") << where;
        EXPECT_EQ (library->getBankVersionCode (bank), -1) << where;
        EXPECT_FALSE (library->isBankAllowed (bank)) << where;
        EXPECT_EQ (library->getBankId (bank), -1) << where;
        EXPECT_TRUE (library->isPresetEmpty (bank, preset)) << where;
        EXPECT_EQ (library->getPresetName (bank, preset), "") << where;
        EXPECT_EQ (library->getPresetNameRef (bank, preset), "") << where;
        EXPECT_EQ (library->getPresetId (bank, preset), -1) << where;
        EXPECT_EQ (library->getPresetFlag (bank, preset), 0) << where;
        EXPECT_FALSE (library->readPresetContent (bank, preset, content)) << where;
        EXPECT_TRUE (library->isBankEmpty (bank, true)) << where;
        EXPECT_EQ (library->exportPreset (bank, preset, false), nullptr) << where;
        EXPECT_FALSE (library->renamePreset (bank, preset, "n", false)) << where;
        EXPECT_FALSE (library->clearPreset (bank, preset, false)) << where;
        EXPECT_FALSE (library->deleteBank (bank, false)) << where;
        EXPECT_FALSE (library->findPreset (99999, b, p)) << where;
    };
    // With a single bank at index 0, the values -1 and 1 are its nearest invalid neighbours on
    // either side.
    expectDefaults (-1, 0, "bank -1");
    expectDefaults (1, 0, "bank past the end");
    EXPECT_EQ (library->getNumPresets (1), 0);
    // Now the bank is valid and only the slot is wrong: 4 is one past the last slot, 3, and -1 is
    // one before the first.
    EXPECT_TRUE (library->isPresetEmpty (0, 4)) << "slot past the end";
    EXPECT_EQ (library->getPresetId (0, -1), -1);
    EXPECT_EQ (library->getPresetName (0, 4), "");

    // The id must be fetched before closing, since getPresetId answers -1 afterwards. With an id
    // that was valid a moment ago, the null export below is due to the closed library and not to
    // an unknown id.
    const auto id = library->getPresetId (0, 1);
    library->close();
    EXPECT_EQ (library->getNumBanks(), 0);
    // Bank 0 and slot 1 held the named preset until now, so the defaults here come from the closed
    // state alone.
    expectDefaults (0, 1, "closed");
    EXPECT_EQ (library->exportPresetById (id, false), nullptr);
    EXPECT_FALSE (library->insertBank (-1, "x", "", false));
}

TEST (PresetDatabase, MissingContentRowIsAnErrorNotAnEmptyPreset)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("p.db");
    {
        // The inner block destroys this library before the command line tool edits the file, and
        // the later one starts from a fresh index.
        auto library = makeLibrary (file, 0);
        ASSERT_TRUE (library->insertBank (-1, "Bank", "", false));
        ASSERT_TRUE (library->putPreset (true, 0, -1, {"Lost", 0, stateContent ("x"), product}, false));
        ASSERT_TRUE (library->putPreset (true, 0, -1, {"Kept", 0, stateContent ("y"), product}, false));
    }
    // SQLite enforces foreign keys per connection and has them off by default, so this delete goes
    // through although the presets row still refers to the content.
    sqliteCli (
        file,
        "DELETE FROM presetcontents WHERE contentid = (SELECT contentid FROM presets WHERE name = 'Lost')");

    PresetManager library (product, 0, file);
    ASSERT_TRUE (library.open (true, false));
    juce::MemoryBlock content ("untouched", 9);
    // Emptiness depends on the preset's content reference, which is still set. The slot therefore
    // counts as filled, and the loss shows up when the content is read.
    EXPECT_FALSE (library.isPresetEmpty (0, 0));
    EXPECT_FALSE (library.readPresetContent (0, 0, content));
    EXPECT_EQ (library.exportPreset (0, 0, false), nullptr);
    EXPECT_EQ (library.exportBank (library.getBankId (0), false), nullptr)
        << "never a bank silently missing a preset";
    // The error stays with the one preset: its neighbour in the same bank is read as usual.
    EXPECT_TRUE (library.readPresetContent (0, 1, content));
    EXPECT_EQ (content, stateContent ("y"));
}

// A second SQLite connection plays the other process. Its BEGIN IMMEDIATE takes the write lock at
// once without changing anything, so the library's own change meets a locked file.
TEST (PresetDatabase, AnotherProcessHoldingTheFileIsWaitedFor)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("p.db");
    auto library = makeLibrary (file, 0);
    ASSERT_TRUE (library->insertBank (-1, "Bank", "", false));

    // Released soon: the change waits for it and lands.
    {
        RawDb other (file);
        ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));
        // The commit has to come from another thread because this one is held up inside
        // renameBank. The 200 ms must stay below the time the library is willing to wait. The join
        // comes before the block ends, since the thread uses the connection by reference.
        std::thread release (
            [&]
            {
                juce::Thread::sleep (200);
                other.exec ("COMMIT");
            });
        EXPECT_TRUE (library->renameBank (0, "Renamed", false));
        release.join();
    }
    EXPECT_EQ (bankNames (*library), "Renamed");

    // Never released: the change fails cleanly and leaves the connection usable.
    {
        RawDb other (file);
        ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));
        // This time the lock is held by the calling thread, so nothing can release it during the
        // call. The rename has to give up by itself, or the test would hang.
        EXPECT_FALSE (library->renameBank (0, "Blocked", false));
        // The index still shows the old name, so a change that did not reach the file is not shown
        // as if it had.
        EXPECT_EQ (bankNames (*library), "Renamed");
        other.exec ("ROLLBACK");
    }
    // This can succeed only if the failed attempt left no transaction open on the library's
    // connection and the rollback above has released the lock.
    EXPECT_TRUE (library->renameBank (0, "Free", false));
    library->close();
    EXPECT_EQ (sqliteCli (file, "SELECT name FROM banks"), "Free");
}

namespace
{
// A library of several pages: one bank with a few presets of content.
void writeLibraryWithContent (const juce::File& file)
{
    auto library = makeLibrary (file, 0);
    ASSERT_TRUE (library->insertBank (-1, "Bank", "", false));
    // Four contents of 6000 bytes make the file at least 24000 bytes long, so that cutting it in
    // half, as one case below does, takes away real data and not just unused space.
    juce::MemoryBlock content (6000);
    for (int i = 0; i < 4; ++i)
    {
        content.fillWith ((juce::uint8)i);
        ASSERT_TRUE (library->insertPreset (0, i, "Preset " + juce::String (i), 0, &content, true, false));
    }
}

// No bankid is given, so in an empty table the bank gets id 1. The preset rows added after it
// below rely on that when they name bank 1.
const char* const aBank =
    "INSERT INTO banks (bankindex, name, created_with_version_code) VALUES (0, 'Presets', 66053);";
} // namespace

// The start asks this before it sets a library aside or copies one: a wrong answer either loses
// the user's presets or keeps a library that cannot work.
TEST (PresetDatabase, InspectionTellsSoundLibrariesFromDamagedOnesAndChangesNothing)
{
    using Condition = PresetManager::Condition;
    // The function make receives a path where nothing exists yet and brings about the state to be
    // judged, which may be no file at all.
    struct Case
    {
        const char* description;
        std::function<void (const juce::File&)> make;
        Condition expected;
    };
    const Case cases[] = {
        {"missing", [] (const juce::File&) {}, Condition::missing},
        {"empty", [] (const juce::File& f) { f.create(); }, Condition::empty},
        {"a folder in its place", [] (const juce::File& f) { f.createDirectory(); }, Condition::damaged},
        {"random bytes",
         [] (const juce::File& f)
         {
             juce::MemoryBlock bytes (4096);
             // The fixed seed gives the same bytes on each run, so the outcome does not change
             // from one run to the next.
             juce::Random random (7);
             random.fillBitsRandomly (bytes.getData(), bytes.getSize());
             f.replaceWithData (bytes.getData(), bytes.getSize());
         },
         Condition::damaged},
        {"half a library",
         [] (const juce::File& f)
         {
             const auto whole = f.getSiblingFile ("whole.db");
             writeLibraryWithContent (whole);
             const auto bytes = bytesOf (whole);
             // The first half still starts with SQLite's header, so the file looks like a database
             // at first sight and has to be recognised by what is missing further on.
             f.replaceWithData (bytes.getData(), bytes.getSize() / 2);
         },
         Condition::damaged},
        {"another schema", [] (const juce::File& f) { sqliteCli (f, "CREATE TABLE notes (text TEXT)"); },
         Condition::damaged},
        {"user_version -1",
         [] (const juce::File& f)
         {
             PresetManager::createDatabase (f);
             sqliteCli (f, "PRAGMA user_version = -1");
         },
         Condition::damaged},
        {"fresh", [] (const juce::File& f) { PresetManager::createDatabase (f); }, Condition::fresh},
        {"a bank of the user's, no preset",
         [] (const juce::File& f)
         {
             PresetManager::createDatabase (f);
             sqliteCli (f, aBank);
         },
         Condition::usable},
        // A stand-in for a factory copy that failed is the user's once it holds a preset.
        {"a stand-in with a bank and empty slots",
         [] (const juce::File& f)
         {
             PresetManager::createDatabase (f, true);
             sqliteCli (f, juce::String (aBank) +
                               "INSERT INTO presets (bankid, presetindex, name) VALUES (1, 0, '');");
         },
         Condition::fresh},
        {"a stand-in with a named preset",
         [] (const juce::File& f)
         {
             PresetManager::createDatabase (f, true);
             sqliteCli (f, juce::String (aBank) +
                               "INSERT INTO presets (bankid, presetindex, name) VALUES (1, 0, 'Mine');");
         },
         Condition::usable},
        {"a stand-in with a preset's content",
         [] (const juce::File& f)
         {
             PresetManager::createDatabase (f, true);
             // The first content row gets id 1, which the preset refers to. Its name is empty, so
             // the content alone has to make the library usable.
             sqliteCli (
                 f, juce::String (aBank) +
                        "INSERT INTO presetcontents (content) VALUES (x'00'); INSERT INTO presets (bankid, "
                        "presetindex, name, contentid) VALUES (1, 0, '', 1);");
         },
         Condition::usable},
        {"a stand-in merged once",
         [] (const juce::File& f)
         {
             PresetManager::createDatabase (f, true);
             sqliteCli (f, juce::String (aBank) + "PRAGMA user_version = 66053;");
         },
         Condition::usable},
        {"with content", writeLibraryWithContent, Condition::usable},
        {"before the newer columns",
         [] (const juce::File& f)
         {
             // The tables lack the two newer columns, but opening read-write can add them, so the
             // file is not damaged; without rows it is fresh. Inspection must not add the columns
             // itself, which the byte comparison checks.
             sqliteCli (f,
                        "CREATE TABLE banks (bankid INTEGER PRIMARY KEY, bankindex INTEGER NOT NULL, name "
                        "VARCHAR(255) NOT NULL); CREATE TABLE presetcontents (contentid INTEGER PRIMARY KEY, "
                        "content BLOB NOT NULL); CREATE TABLE presets (presetid INTEGER PRIMARY KEY, bankid "
                        "INTEGER NOT NULL, presetindex INTEGER NOT NULL, name VARCHAR(255) NOT NULL, flag "
                        "INTEGER DEFAULT 0, contentid INTEGER);");
         },
         Condition::fresh},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        qmtest::TemporaryFolder temp;
        const auto file = temp.file ("presets.db");
        c.make (file);
        const auto before = bytesOf (file);
        EXPECT_EQ (PresetManager::inspectDatabase (file), c.expected);
        EXPECT_EQ (bytesOf (file).toBase64Encoding(), before.toBase64Encoding());
    }
}

// A file that is not a library of ours is refused as it stands: no version written back, no
// column added.
TEST (PresetDatabase, AForeignFileIsNeitherMigratedNorWritten)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("foreign.db");
    // A table named banks is not enough to pass as a library: unlike the old database that is
    // migrated, this one lacks bankindex and name and the other two tables. The version 7 would
    // differ in the bytes if it were rewritten.
    sqliteCli (file, "CREATE TABLE banks (bankid INTEGER PRIMARY KEY, title TEXT); PRAGMA user_version = 7;");
    const auto before = bytesOf (file);
    for (const bool writable : {true, false})
    {
        PresetManager library (product, 0, file);
        EXPECT_FALSE (library.open (writable, false));
        EXPECT_EQ (library.getLastOpenFailure(), PresetManager::OpenFailure::notALibrary);
    }
    EXPECT_EQ (bytesOf (file).toBase64Encoding(), before.toBase64Encoding());
}

// The new library is built under a temporary name: an empty file at the name is not written into
// (a reader holding it, here by a second name, still sees it empty) but replaced whole. A name
// another process took meanwhile (a link to a file not yet written stands for it here: it does
// not count as existing, yet holds the name) is never replaced.
TEST (PresetDatabase, CreatingBuildsBesideTheFileAndNeverReplacesOneMadeMeanwhile)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("presets.db");
    ASSERT_TRUE (file.create());
    const auto held = temp.file ("held");
    // A hard link gives one file two names. Had creation written into the empty file, held would
    // have grown with it; since the new library takes over the name, held keeps the old file at
    // size 0.
    ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), held.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (PresetManager::createDatabase (file));
    EXPECT_EQ (held.getSize(), 0);
    EXPECT_EQ (PresetManager::inspectDatabase (file), PresetManager::Condition::fresh);

    const auto taken = temp.file ("taken.db");
    // The target "being written" is not created, so the link dangles: a check that follows it
    // finds nothing, yet the name is occupied. Creation has to notice this when it claims the
    // name.
    ASSERT_TRUE (temp.file ("being written").createSymbolicLink (taken, true));
    EXPECT_FALSE (PresetManager::createDatabase (taken));
    EXPECT_TRUE (taken.isSymbolicLink());

    // The pattern matches names that begin with a dot. ADD_FAILURE does not end the test, so
    // several leftovers would be listed together.
    for (const auto& entry : juce::RangedDirectoryIterator (temp.get(), false, ".*"))
        ADD_FAILURE() << "left behind: " << entry.getFile().getFileName();
}
