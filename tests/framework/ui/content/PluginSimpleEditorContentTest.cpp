// The generic editor content over the fake product's real resources: which start-up alert each
// database state gives, what is revealed, the factory-bank merge, and the one update after.
#include "framework/ui/content/PluginSimpleEditorContent.h"

#include "framework/presets/PresetManager.h"
#include "tests/fakes/FakeProduct.h"
#include "tests/support/FakeDesktopOpener.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScopedMount.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace
{
using zq::PluginSimpleEditorContent;

// One call of the alert presenter. The component pointer may outlive its content, so it is
// compared only while that content exists.
struct Alert
{
    juce::String title, message;
    juce::Component* component;
};

// A product's content: a component that derives from the generic content and notes what it hears.
class TestContent : public juce::Component, public PluginSimpleEditorContent
{
public:
    // The alerts are taken by reference, so that update() sees the number reached at that moment.
    // The list must outlive the content.
    TestContent (zq::PluginCore& core, bool merge, const std::vector<Alert>& alertsSoFar)
        : PluginSimpleEditorContent (core, false, merge)
        , alerts (alertsSoFar)
    {
    }

    // Records both how often update came and what preceded it: {2} means one update after two
    // alerts, {0} one update with no alert, and two entries would mean two updates.
    void update() override { alertsBeforeEachUpdate.push_back (alerts.size()); }
    void updateContent (const juce::var&) override { ++contentUpdates; }

    const std::vector<Alert>& alerts;
    std::vector<size_t> alertsBeforeEachUpdate;
    int contentUpdates = 0;
};

// Both databases lie in the same pair of nested folders, under the system base for the factory
// file and the user base for the user file.
juce::File productFolder (const juce::File& base)
{
    return base.getChildFile ("Brisvane").getChildFile ("Quib MORVIKET");
}
juce::File factoryFile()
{
    return productFolder (fake::control().systemBase()).getChildFile ("factory-presets.db");
}
juce::File userFile()
{
    return productFolder (fake::control().userBase()).getChildFile ("presets.db");
}

// Leaves a factory database with the given number of empty banks, named from "Factory 1" upwards.
// A failed ASSERT in here ends only this helper; the calling test goes on.
void makeFactoryDatabase (int banks)
{
    // A file left by an earlier case is removed first, so the new database holds just the banks
    // asked for.
    factoryFile().deleteFile();
    ASSERT_TRUE (zq::PresetManager::createDatabase (factoryFile()));
    zq::PresetManager library ("Quib MORVIKET", 128, factoryFile());
    ASSERT_TRUE (library.open (true, false));
    for (int i = 0; i < banks; ++i)
        ASSERT_TRUE (library.insertBank (-1, "Factory " + juce::String (i + 1), {}, false));
}

// The presenter and the memory of alerts already shown are static and outlast a test. The
// constructor resets both and removes both database files, so a test starts with no database and
// no alert shown.
struct ContentTest : ::testing::Test
{
    std::vector<Alert> alerts;

    ContentTest()
    {
        PluginSimpleEditorContent::forgetShownAlerts();
        // The callback captures this fixture, so the destructor has to replace it before the
        // fixture goes.
        PluginSimpleEditorContent::setAlertPresenter (
            [this] (const juce::String& t, const juce::String& m, juce::Component* c) {
                alerts.push_back ({t, m, c});
            });
        factoryFile().deleteFile();
        userFile().deleteFile();
    }
    ~ContentTest() override
    {
        PluginSimpleEditorContent::setAlertPresenter ({});
        // Removes the user's whole product folder. A test that writes the user file before it
        // makes a core has to create the folder again.
        productFolder (fake::control().userBase()).deleteRecursively();
        factoryFile().deleteFile();
    }

    // Returns as soon as one update has come, so it cannot rule out a second; a test that cares
    // keeps the loop running afterwards. Like the other helpers, a failure here does not stop the
    // calling test.
    static void waitForUpdate (const TestContent& content)
    {
        ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return !content.alertsBeforeEachUpdate.empty(); }));
    }
};

TEST_F (ContentTest, EachDatabaseStateGivesItsAlertThenOneUpdate)
{
    const juce::String installerHint = ".\n\nRe-run the installer to fix the problem";
    const juce::String userPath = userFile().getFullPathName();
    const juce::String userFolder = userFile().getParentDirectory().getFullPathName();
    enum class Factory
    {
        good,
        missing,
        malformed
    };
    // Each state but good begins with closing the manager. closed leaves the file in place,
    // closedAndGone deletes it, and folderGone takes its folder as well.
    enum class User
    {
        good,
        closed,
        closedAndGone,
        folderGone
    };
    // The texts follow from what is on disk: a closed library whose file exists is called
    // malformed, one whose file is gone cannot be created. The folder is revealed only if it still
    // exists, so "user folder gone" has the same message as "user missing" but reveals nothing.
    // With both databases unusable, the factory alert comes first.
    const struct
    {
        const char* name;
        Factory factory;
        User user;
        std::vector<juce::String> messages;
        juce::String revealed; // empty: nothing
    } cases[] = {
        {"both open", Factory::good, User::good, {}, {}},
        {"factory missing",
         Factory::missing,
         User::good,
         {"Installation corrupted! The database of factory presets is missing" + installerHint},
         {}},
        {"factory malformed",
         Factory::malformed,
         User::good,
         {"Installation corrupted! The database of factory presets is malformed" + installerHint},
         {}},
        {"user unusable",
         Factory::good,
         User::closed,
         {"The database of presets is malformed.\n\nPlease send the following file to Brisvane for "
          "investigation:\n" +
          userPath},
         userFolder},
        {"user missing",
         Factory::good,
         User::closedAndGone,
         {"The database of presets cannot be created.\n\nCheck that you have write permissions for the "
          "following folder:\n" +
          userFolder},
         userFolder},
        {"user folder gone",
         Factory::good,
         User::folderGone,
         {"The database of presets cannot be created.\n\nCheck that you have write permissions for the "
          "following folder:\n" +
          userFolder},
         {}},
        {"both unusable",
         Factory::missing,
         User::closed,
         {"Installation corrupted! The database of factory presets is missing" + installerHint,
          "The database of presets is malformed.\n\nPlease send the following file to Brisvane for "
          "investigation:\n" +
              userPath},
         userFolder},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        alerts.clear();
        // Alerts are shown once per process, so without this the later cases would stay silent.
        PluginSimpleEditorContent::forgetShownAlerts();
        // A new opener for each case, so that its log tells only of this case.
        qmtest::FakeDesktopOpener opener;
        factoryFile().deleteFile();
        if (c.factory == Factory::good)
            makeFactoryDatabase (0);
        else if (c.factory == Factory::malformed)
            factoryFile().replaceWithText ("not a database");

        {
            // The scope ends the content and the core before the files are cleared and before the
            // log is checked for being absent.
            fake::FakeCore core;
            auto* resources = zq::PluginResources::getInstance();
            ASSERT_NE (resources, nullptr);
            // The damage is done after the core has opened its library but before the content
            // exists, so the content meets it at start-up.
            if (c.user != User::good)
                resources->getUserPresetManager()->close();
            if (c.user == User::closedAndGone)
                userFile().deleteFile();
            if (c.user == User::folderGone)
                userFile().getParentDirectory().deleteRecursively();

            TestContent content (core, false, alerts);
            // The constructor only schedules the work. Showing and updating happen once the
            // message loop runs.
            EXPECT_TRUE (alerts.empty()) << "nothing before the first message-loop pass";
            waitForUpdate (content);
            // Gives a second, unwanted update the time to appear before the count is checked.
            qmtest::runMessageLoopFor (20);

            // For "both unusable" this expects {2}, for "both open" {0}.
            EXPECT_EQ (content.alertsBeforeEachUpdate, std::vector<size_t>{c.messages.size()})
                << "update comes once, after the alerts";
            // Has to stop the test on a mismatch, since the loop below indexes both lists by the
            // same number.
            ASSERT_EQ (alerts.size(), c.messages.size());
            for (size_t i = 0; i < alerts.size(); ++i)
            {
                EXPECT_EQ (alerts[i].title, "Quib MORVIKET error");
                EXPECT_EQ (alerts[i].message, c.messages[i]);
                EXPECT_EQ (alerts[i].component, &content);
            }
            if (c.revealed.isNotEmpty())
            {
                // The log is waited for, since the opening need not be finished when update has
                // come.
                EXPECT_EQ (opener.waitForLog(), opener.logOf (c.revealed));
            }
        }
        // Puts back the folder that one case removes, then deletes the user file so that the next
        // core makes a new library.
        userFile().getParentDirectory().createDirectory();
        userFile().deleteFile();
        if (c.revealed.isEmpty())
        {
            EXPECT_FALSE (opener.log().exists()) << "nothing revealed";
        }
    }
}

TEST_F (ContentTest, ALockedOrARestoredUserDatabaseHasAnAlertOfItsOwn)
{
    makeFactoryDatabase (0);
    // No core has run yet in this test, so nothing has made the folder.
    userFile().getParentDirectory().createDirectory();
    {
        // Damaged: set aside and made again; the kept copy's folder is revealed.
        qmtest::FakeDesktopOpener opener;
        // Written before the core exists, because it is the core that finds the damage and sets
        // the file aside.
        userFile().replaceWithText ("not a database");
        fake::FakeCore core;
        // The name of the kept copy is asked from the incident and not built here; the message and
        // the revealed folder are both checked against it.
        const auto kept = zq::PluginResources::getInstance()->getUserDatabaseIncident().file;
        ASSERT_TRUE (kept.existsAsFile());
        TestContent content (core, false, alerts);
        waitForUpdate (content);
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, "Quib MORVIKET error");
        EXPECT_EQ (alerts[0].message, "The database of presets was damaged. It has been kept as:\n" +
                                          kept.getFullPathName() +
                                          "\n\nA new one was made from the factory presets.");
        EXPECT_EQ (opener.waitForLog(), opener.logOf (kept.getParentDirectory().getFullPathName()));
    }
    alerts.clear();
    // The first part has used up the user-database alert; without a reset the second part would
    // see none.
    PluginSimpleEditorContent::forgetShownAlerts();
    {
        // Only locked by another program: no word of damage, and nothing to reveal.
        qmtest::FakeDesktopOpener opener;
        sqlite3* other = nullptr;
        // Opened without the create flag, so it works only because the first part left a new
        // library behind.
        ASSERT_EQ (sqlite3_open_v2 (userFile().getFullPathName().toRawUTF8(), &other, SQLITE_OPEN_READWRITE,
                                    nullptr),
                   SQLITE_OK);
        // This connection holds the lock until its ROLLBACK. The core is made and destroyed in
        // between, so its whole life falls within the lock.
        ASSERT_EQ (sqlite3_exec (other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            fake::FakeCore core;
            TestContent content (core, false, alerts);
            waitForUpdate (content);
            ASSERT_EQ (alerts.size(), 1u);
            EXPECT_EQ (alerts[0].title, "Quib MORVIKET error");
            EXPECT_EQ (alerts[0].message, "The database of presets is in use by another program:\n" +
                                              userFile().getFullPathName() +
                                              "\n\nIt will be opened again when it is next needed.");
        }
        sqlite3_exec (other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close (other);
        EXPECT_FALSE (opener.log().exists());
    }
}

TEST_F (ContentTest, AUserDatabaseThatCannotBeWrittenIsNotCalledMalformed)
{
    makeFactoryDatabase (0);
    const auto folder = userFile().getParentDirectory();
    // Starts a core and a content on whatever is on disk and keeps only the alerts. Both objects
    // are gone on return, so the callers compare the texts and not the component pointers. The
    // obstacle must be in place before the call, as the library is expected to be closed as soon
    // as the core exists.
    const auto startOnce = [this]
    {
        alerts.clear();
        PluginSimpleEditorContent::forgetShownAlerts();
        fake::FakeCore core;
        EXPECT_FALSE (zq::PluginResources::getInstance()->getUserPresetManager()->isOpen());
        TestContent content (core, false, alerts);
        waitForUpdate (content);
    };
    {
        // A read-only file: the folder's permissions are what the user can mend.
        {
            // Made and destroyed at once: it leaves a proper library on disk, which is then
            // blocked from outside.
            fake::FakeCore maker;
        } // makes the library
        ASSERT_TRUE (userFile().existsAsFile());
        qmtest::FakeDesktopOpener opener;
        qmtest::ScopedReadOnly readOnly (userFile());
        // Skipping leaves the whole test, so the full-disk part is not run either.
        if (!readOnly.isActive())
            GTEST_SKIP() << "neither a read-only bind mount nor a file mode could be set here";
        startOnce();
        ASSERT_EQ (alerts.size(), 1u);
        // The same text as for a missing file, although the file exists here: what counts is that
        // it cannot be written.
        EXPECT_EQ (alerts[0].message,
                   "The database of presets cannot be created.\n\nCheck that you have write "
                   "permissions for the following folder:\n" +
                       folder.getFullPathName());
        EXPECT_EQ (opener.waitForLog(), opener.logOf (folder.getFullPathName()));
    }
    // Comes after the read-only scope has ended, so that the file can be deleted and the next part
    // begins without a library.
    userFile().deleteFile();
    {
        // A full disk: its own text, and nothing to reveal.
        qmtest::ScopedSmallDisk disk (folder, 512);
        if (!disk.isActive())
            GTEST_SKIP() << "a tmpfs cannot be mounted here (mounting needs root)";
        {
            // The library has to be made before the disk is filled; afterwards there would be no
            // room for it.
            fake::FakeCore maker;
        }
        ASSERT_TRUE (userFile().existsAsFile());
        ASSERT_TRUE (disk.fill());
        qmtest::FakeDesktopOpener opener;
        startOnce();
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].message,
                   "The database of presets cannot be written because the disk is full:\n" +
                       userFile().getFullPathName());
        // A reveal that came late would show up in this time, before the log is checked for being
        // absent.
        qmtest::runMessageLoopFor (20);
        EXPECT_FALSE (opener.log().exists());
    }
}

// Alerts are limited per process and updates per content: a content that has nothing left to show
// still gets its update.
TEST_F (ContentTest, DatabaseAlertsComeOncePerProcess)
{
    fake::FakeCore core; // no factory database: its alert
    zq::PluginResources::getInstance()->getUserPresetManager()->close();
    auto first = std::make_unique<TestContent> (core, false, alerts);
    // Both contents exist before the message loop runs, so both have their start-up pending when
    // the first alert is shown.
    auto second = std::make_unique<TestContent> (core, false, alerts);
    waitForUpdate (*first);
    waitForUpdate (*second);
    // Two contents with two faults each would give 4 alerts if each showed its own.
    EXPECT_EQ (alerts.size(), 2u) << "one factory alert and one user alert in all";

    TestContent later (core, false, alerts);
    waitForUpdate (later);
    EXPECT_EQ (alerts.size(), 2u);
    EXPECT_EQ (later.alertsBeforeEachUpdate.size(), 1u);
}

// Runs three user libraries against the same 3 factory banks, each with a core of its own: a new
// one, one the user has added to, and one with merging off. Deleting the user file between them
// makes the next core start with a new library.
TEST_F (ContentTest, NewFactoryBanksAreMergedWithANoticeUnlessTheLibraryIsNew)
{
    makeFactoryDatabase (3);
    {
        fake::FakeCore core; // the user library was just made: merged without a notice
        auto& user = *zq::PluginResources::getInstance()->getUserPresetManager();
        TestContent content (core, true, alerts);
        // Checked before the message loop has run: the merge takes place in the constructor, and
        // only the notice waits.
        EXPECT_EQ (user.getNumBanks(), 3);
        // The merge also brings the library's version up to the current one.
        EXPECT_EQ (user.getUserVersion(), zq::PresetManager::currentVersionCode);
        waitForUpdate (content);
        EXPECT_TRUE (alerts.empty());
    }
    userFile().deleteFile();
    {
        fake::FakeCore core; // a library of the user's own that never merged
        auto& user = *zq::PluginResources::getInstance()->getUserPresetManager();
        // A bank added before the content is made means the library no longer counts as new, so
        // the merge has to be announced.
        ASSERT_TRUE (user.insertBank (-1, "Mine", {}, false));
        TestContent content (core, true, alerts);
        // One own bank and 3 factory banks. The user's stays at index 0 and the factory ones
        // follow at 1 to 3 in their own order.
        EXPECT_EQ (user.getNumBanks(), 4);
        EXPECT_EQ (user.getBankName (0), "Mine");
        EXPECT_EQ (user.getBankName (3), "Factory 3");
        waitForUpdate (content);
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, "New banks added!");
        EXPECT_EQ (
            alerts[0].message,
            "3 new factory banks have been found and\nhave been added at the bottom of your bank list");
        // One entry with the value 1: the notice came before the only update.
        EXPECT_EQ (content.alertsBeforeEachUpdate, std::vector<size_t>{1});

        // A second content over the same library must not add the banks again: that would give 7
        // banks and a second notice.
        TestContent again (core, true, alerts); // merged already: nothing new
        waitForUpdate (again);
        EXPECT_EQ (alerts.size(), 1u);
        EXPECT_EQ (user.getNumBanks(), 4);
    }
    userFile().deleteFile();
    {
        fake::FakeCore core; // merging off
        auto& user = *zq::PluginResources::getInstance()->getUserPresetManager();
        ASSERT_TRUE (user.insertBank (-1, "Mine", {}, false));
        TestContent content (core, false, alerts);
        waitForUpdate (content);
        EXPECT_EQ (user.getNumBanks(), 1);
        // The list was not cleared since the previous part, so this 1 is the notice from there and
        // nothing was added.
        EXPECT_EQ (alerts.size(), 1u);
    }
}

TEST_F (ContentTest, ListensToTheCoreAndRefreshesOnEveryLoadedState)
{
    makeFactoryDatabase (0);
    fake::FakeCore core;
    TestContent content (core, false, alerts);
    waitForUpdate (content);
    // The kind of state makes no difference: each of the three calls refreshes the content once.
    for (const int kind : {0, 1, 2})
        content.stateLoaded (core, kind);
    EXPECT_EQ (content.contentUpdates, 3);
    // The same event by way of the core. The count can go from 3 to 4 only if the content has
    // registered itself as a listener.
    const auto state = core.createStateXml (0);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (core.loadState (state.get(), 0), "");
    EXPECT_EQ (content.contentUpdates, 4) << "the core's own notification reaches it";
}

TEST_F (ContentTest, AContentDestroyedBeforeItsFirstPassShowsAndCallsNothing)
{
    fake::FakeCore core; // no factory database: an alert would come
    {
        // Constructed and destroyed with no message-loop pass between, so its scheduled start-up
        // is still pending when it goes.
        TestContent content (core, true, alerts);
    }
    // Long enough for the pending start-up to run if it had not been dropped; it would then reach
    // a destroyed object.
    qmtest::runMessageLoopFor (50);
    EXPECT_TRUE (alerts.empty());
}
} // namespace
