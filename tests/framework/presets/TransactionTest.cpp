// Failing changes: whatever statement fails - at once, or only at COMMIT as a deferred foreign
// key does - the change answers false, the file and the index stay as they were, nothing is
// announced, and the connection is free for the next change.
#include "tests/framework/presets/PresetTestSupport.h"

#include <functional>

using namespace presettest;
using zq::PresetManager;

namespace
{
// Triggers that make one kind of statement fail: at once (RAISE) or only when the transaction
// commits (a row pointing at a bank that does not exist violates the deferred foreign key).
const char* const failAtOnce = "SELECT RAISE(ABORT, 'refused')";
const char* const failAtCommit =
    "INSERT INTO presets (bankid, presetindex, name, flag, contentid) VALUES (424242, 0, 'orphan', 0, NULL)";

juce::String trigger (const char* event, const char* condition, const char* action)
{
    return juce::String ("CREATE TRIGGER fault ") + event + " WHEN " + condition + " BEGIN " + action +
           "; END;";
}

struct Case
{
    const char* name;
    const char* event;
    const char* condition;
    std::function<bool (PresetManager&)> change;
};

juce::String snapshot (const juce::File& file)
{
    return sqliteCli (file, "SELECT 'b', bankid, bankindex, name FROM banks UNION ALL "
                            "SELECT 'p', presetid, presetindex, name FROM presets UNION ALL "
                            "SELECT 'c', contentid, length(content), '' FROM presetcontents ORDER BY 1, 2");
}
} // namespace

TEST (PresetTransactions, AFailingChangeLeavesNothingAndTheNextChangeSurvivesReopening)
{
    const Case cases[] = {
        {"rename", "AFTER UPDATE OF name ON presets", "NEW.name = 'boom'",
         [] (PresetManager& m) { return m.renamePreset (0, 0, "boom", true); }},
        {"insert bank", "AFTER INSERT ON banks", "NEW.name = 'boom'",
         [] (PresetManager& m) { return m.insertBank (-1, "boom", "", true); }},
        // The import inserts the bank, then its presets: the second preset fails, after the
        // bank and the first preset and its content are in.
        {"import bank", "AFTER INSERT ON presets", "NEW.name = 'boom'",
         [] (PresetManager& m)
         {
             zq::BankData bank;
             bank.name = "Imported";
             bank.createdWithVersionCode = 66053;
             bank.presets[0] = {"fine", 0, stateContent ("a"), product};
             bank.presets[1] = {"boom", 0, stateContent ("b"), product};
             return m.insertBankWithPresets (-1, bank, true);
         }},
        // putPreset stores into the slot: old content deleted, new content added, then the row.
        {"put preset", "AFTER UPDATE OF contentid ON presets", "NEW.name = 'boom'",
         [] (PresetManager& m) {
             return m.putPreset (false, 0, 0, {"boom", 1, stateContent ("n"), product}, true);
         }},
        {"delete bank", "AFTER DELETE ON banks", "1",
         [] (PresetManager& m) { return m.deleteBank (0, true); }},
        {"move preset", "AFTER UPDATE OF presetindex ON presets", "1",
         [] (PresetManager& m) { return m.movePreset (0, 0, 1, true); }},
    };

    for (const auto& c : cases)
        for (const auto* action : {failAtOnce, failAtCommit})
        {
            const auto label = juce::String (c.name) + (action == failAtOnce ? " / at once" : " / at commit");
            qmtest::TemporaryFolder temp;
            const auto file = temp.file ("p.db");
            auto library = makeLibrary (file, 0);
            ASSERT_TRUE (library->insertBank (-1, "Bank", "", false));
            ASSERT_TRUE (library->putPreset (true, 0, -1, {"one", 0, stateContent ("1"), product}, false));
            ASSERT_TRUE (library->putPreset (true, 0, -1, {"two", 0, stateContent ("2"), product}, false));
            ASSERT_TRUE (RawDb (file).exec (trigger (c.event, c.condition, action))) << label;

            Recorder recorder (*library);
            const auto before = snapshot (file);
            const auto indexBefore = bankNames (*library) + ": " + presetNames (*library, 0);

            EXPECT_FALSE (c.change (*library)) << label;
            EXPECT_EQ (snapshot (file), before) << label;
            EXPECT_EQ (bankNames (*library) + ": " + presetNames (*library, 0), indexBefore) << label;
            EXPECT_TRUE (recorder.calls.isEmpty()) << label;

            // No transaction stays open: another connection can write at once (no busy wait).
            {
                RawDb other (file);
                EXPECT_TRUE (other.exec ("BEGIN IMMEDIATE; ROLLBACK;")) << label;
            }

            RawDb (file).exec ("DROP TRIGGER fault");
            EXPECT_TRUE (library->insertBank (-1, "Later", "", true)) << label;
            library->sendActionMessage ("end");
            EXPECT_EQ (recorder.waitForMessages (2), juce::StringArray ("pm_bi;1", "end")) << label;
            EXPECT_EQ (recorder.calls, juce::StringArray ("bankInserted 1")) << label;
            recorder.clear();

            library->close();
            ASSERT_TRUE (library->open (true, false)) << label;
            EXPECT_EQ (bankNames (*library), "Bank Later") << label;
            EXPECT_EQ (presetNames (*library, 0), "one two") << label;
        }
}

TEST (PresetTransactions, NestedChangesShareOneTransactionAndAnnounceOnceCommitted)
{
    qmtest::TemporaryFolder temp;
    const auto file = temp.file ("p.db");
    auto library = makeLibrary (file, 0);
    ASSERT_TRUE (library->insertBank (-1, "Bank", "", false));

    struct Announced : PresetManager::Listener
    {
        void bankInserted (PresetManager& m, int bank) override
        {
            // By the time a listener hears of it, the change is committed and in the index.
            seen.add (m.getBankName (bank) + " " + juce::String (m.getNumPresets (bank)) + " " +
                      sqliteCli (m.getDatabaseFile(), "SELECT count(*) FROM presets"));
        }
        juce::StringArray seen;
    } listener;
    library->addListener (&listener);

    zq::BankData bank;
    bank.name = "Imported";
    bank.createdWithVersionCode = 66053;
    bank.presets[2] = {"two", 0, stateContent ("2"), product};
    ASSERT_TRUE (library->insertBankWithPresets (-1, bank, true));
    EXPECT_EQ (listener.seen, juce::StringArray ("Imported 3 3"));
    library->removeListener (&listener);
}
