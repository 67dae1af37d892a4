// The process-wide resources: folders, installation check, hooks and both preset databases.
#include "framework/plugin/PluginResources.h"

#include "framework/presets/PresetManager.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/runtime/StuffRepository.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <utility>

namespace
{
// Starts the process-wide resources against real folders, XML files and SQLite databases under a
// temporary folder, and judges each start by its result, the static error text, the captured error
// output and what is left on disk. A test lays out the system and user folders with the fixture's
// install helpers, damages or locks a file if its case needs that, adjusts the settings, and then
// constructs the resources and calls initialise(). The class below replaces two hooks, so that
// loading can be made to fail and the preferences hook counted. The error text and the instance
// pointer are static and outlive a test: the fixture clears the text, and the resource objects
// stay local so that the pointer is free again.
class HookedResources : public zq::PluginResources
{
public:
    using zq::PluginResources::PluginResources;

    // Read when the hook runs, so a test sets it between construction and initialise().
    bool resourcesLoad = true;
    // Shows whether a start got as far as the preferences hook, and that a second initialise()
    // does not run it again.
    int preferencesHookCalls = 0;

protected:
    // On failure the hook sets the error text itself before it returns false. A test expects
    // exactly this text after initialise(), so the start must not put a general message over it.
    bool loadResources (zq::StuffRepository&) override
    {
        if (!resourcesLoad)
            setInitialisationError ("unable to load: the box");
        return resourcesLoad;
    }
    void addPreferences (zq::PreferencesSet&) override { ++preferencesHookCalls; }
};

class PluginResourcesTest : public ::testing::Test
{
protected:
    // Both base folders lie inside the temporary folder, so a test that keeps these settings stays
    // away from the real user's files. Neither is created here: a missing folder is one of the
    // cases. The error text is static, and one left by an earlier test could pass for the result
    // of this one.
    void SetUp() override
    {
        settings.userBaseFolder = folder.get().getChildFile ("user");
        settings.systemBaseFolder = folder.get().getChildFile ("system");
        zq::PluginResources::setInitialisationError ({});
    }

    // Maker and product name are spelled out instead of being read from the settings. They must
    // equal the defaults checked in the settings test, or the helpers would lay files where the
    // resources do not look.
    juce::File systemFolder() const
    {
        return settings.systemBaseFolder.getChildFile ("Brisvane/Quib MORVIKET");
    }
    juce::File userFolder() const { return settings.userBaseFolder.getChildFile ("Brisvane/Quib MORVIKET"); }

    // An empty text makes the folder without a record, which is a case of its own. Creating a
    // folder that exists already succeeds, so this can be called again. A failed ASSERT here
    // leaves just this helper, not the test that called it.
    void install (const juce::String& installationInfo)
    {
        ASSERT_TRUE (systemFolder().createDirectory());
        if (installationInfo.isNotEmpty())
        {
            ASSERT_TRUE (
                systemFolder().getChildFile ("installation-info.xml").replaceWithText (installationInfo));
        }
    }

    void installVersion (const juce::String& version)
    {
        install ("<installation installedVersion=\"" + version + "\"/>");
    }

    // withBank: one bank "Factory bank", which tells a copy apart from a new database.
    void installFactoryDatabase (bool withBank = false)
    {
        // The callers run installVersion() first, which makes the system folder this file goes
        // into.
        const auto file = systemFolder().getChildFile ("factory-presets.db");
        ASSERT_TRUE (zq::PresetManager::createDatabase (file));
        if (withBank)
        {
            // The manager lives in this block alone, so it is gone before the resources open the
            // same file.
            zq::PresetManager manager ("Quib MORVIKET", 0, file);
            ASSERT_TRUE (manager.open (true, false));
            ASSERT_TRUE (manager.insertBank (0, "Factory bank", {}, false));
        }
    }

    bool initialise (HookedResources& resources) { return resources.initialise(); }

    qmtest::TemporaryFolder folder;
    // GoogleTest makes a new fixture for each test, so a changed setting does not reach the next
    // test. Within a test it lasts, which is why the loops set what they vary in each round.
    zq::PluginResources::Settings settings;
};

// The version in this text is the running build's own. When it changes, the expected messages and
// the installVersion ("1.2.5") calls must change with it.
const juce::String installerPrefix ("Quib MORVIKET cannot be loaded because this is version 1.2.5, while the "
                                    "latest version installed on your "
                                    "system is ");
} // namespace

TEST_F (PluginResourcesTest, SettingsDefaultToTheProductsFoldersAndNames)
{
    const zq::PluginResources::Settings defaults;
    EXPECT_EQ (defaults.makerName, "Brisvane");
    EXPECT_EQ (defaults.productName, "Quib MORVIKET");
    EXPECT_EQ (defaults.presetsPerBank, 128);
    EXPECT_FALSE (defaults.restoreUserDatabase);
    EXPECT_TRUE (defaults.checkInstallation);
    EXPECT_EQ (defaults.factoryDatabaseName, "factory-presets.db");
    EXPECT_EQ (defaults.userDatabaseName, "presets.db");

    // The setters are chained on a temporary; auto keeps the result as an object of its own, so it
    // can be read after the statement ends.
    auto chained = zq::PluginResources::Settings().setPresetsPerBank (0).setRestoreUserDatabase (true);
    EXPECT_EQ (chained.presetsPerBank, 0);
    EXPECT_TRUE (chained.restoreUserDatabase);
}

TEST_F (PluginResourcesTest, InstallationProblemsStopTheStartWithTheirMessage)
{
    struct Case
    {
        const char* description;
        bool makeSystemFolder;
        juce::String installationInfo;
        juce::String expectedError;
    };
    const auto systemPath = systemFolder().getFullPathName();
    const auto corrupted = "Installation seems to be corrupted.\nRe-run the installer to fix the problem.";
    const auto noVersion =
        "The installation record names no version: it is damaged.\nRe-run the installer to fix the problem.";
    const auto versionMessage = [] (const juce::String& installed, const juce::String& toRun)
    {
        return installerPrefix + installed + ".\n\nRun the Quib MORVIKET " + toRun +
               " installer to fix the problem.";
    };
    // The entity record would yield 1.2.5, the accepted version, if its entity were expanded.
    // Expecting the corrupted message proves that such a declaration is refused instead. A missing
    // and an empty version attribute give the same message, different from that of an unreadable
    // record.
    const Case cases[] = {
        {"no system folder",
         false,
         {},
         "Unable to access this folder:\n" + systemPath + "\nRepeat installation to fix the problem"},
        {"no installation record", true, {}, corrupted},
        {"record is not XML", true, "installedVersion=1.2.5", corrupted},
        {"record declares entities", true,
         "<!DOCTYPE a [<!ENTITY v \"1.2.5\">]><installation installedVersion=\"&v;\"/>", corrupted},
        {"no version", true, "<installation/>", noVersion},
        {"an empty version", true, "<installation installedVersion=\"\"/>", noVersion},
        {"newer installed", true, "<installation installedVersion=\"1.3\"/>", versionMessage ("1.3", "1.3")},
        {"older installed", true, "<installation installedVersion=\"1.2.4\"/>",
         versionMessage ("1.2.4", "1.2.5")},
        {"equal as version, not as text", true, "<installation installedVersion=\"1.2.5.0\"/>",
         versionMessage ("1.2.5.0", "1.2.5.0")},
    };
    for (const auto& c : cases)
    {
        // Wiping takes the user folder away too, so finding it at the end of the round proves that
        // this start made it, even though the installation check then failed.
        folder.get().deleteRecursively();
        ASSERT_TRUE (folder.get().createDirectory());
        if (c.makeSystemFolder)
            install (c.installationInfo);

        HookedResources resources (settings);
        EXPECT_FALSE (resources.initialise()) << c.description;
        EXPECT_FALSE (resources.isInitialised()) << c.description;
        EXPECT_EQ (zq::PluginResources::getInitialisationError(), c.expectedError) << c.description;
        // A start stopped by the installation check leaves no repository, so code that asks for it
        // must be ready for null.
        EXPECT_EQ (resources.getStuffRepository(), nullptr) << c.description;
        EXPECT_TRUE (userFolder().isDirectory()) << c.description << ": the user folder comes first";
    }
}

TEST_F (PluginResourcesTest, AnUnwritableUserFolderStopsTheStart)
{
    // Linux refuses new folders directly under /proc even to root, where a folder with its write
    // permission removed would not stop root. The installation is sound here, so the failure can
    // come from the user folder alone.
    settings.userBaseFolder = juce::File ("/proc/quib-cannot-be-made");
    installVersion ("1.2.5");
    HookedResources resources (settings);
    EXPECT_FALSE (resources.initialise());
    EXPECT_EQ (zq::PluginResources::getInitialisationError(),
               "Unable to create or access this folder:\n/proc/quib-cannot-be-made/Brisvane/Quib MORVIKET");
}

TEST_F (PluginResourcesTest, StartsOnceWithEverythingInPlace)
{
    installVersion ("1.2.5");
    // No user database is installed and restoring is off by default, so the user manager checked
    // below works on a newly made file.
    installFactoryDatabase();
    HookedResources resources (settings);
    ASSERT_TRUE (resources.initialise());
    EXPECT_TRUE (resources.isInitialised());
    EXPECT_EQ (zq::PluginResources::getInstance(), &resources);
    EXPECT_TRUE (zq::PluginResources::isInstanceInitialised());
    EXPECT_NE (resources.getStuffRepository(), nullptr);
    EXPECT_EQ (resources.getCatalog(), nullptr) << "the default hook makes none";
    EXPECT_EQ (resources.preferencesHookCalls, 1);

    auto* preferences = resources.getPreferences();
    ASSERT_NE (preferences, nullptr);
    EXPECT_TRUE ((bool)preferences->getValue (0x1000000));
    EXPECT_TRUE ((bool)preferences->getValue (0x1000001));
    EXPECT_EQ (preferences->getValue (0x1000002).toString(),
               juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName());
    EXPECT_TRUE ((bool)preferences->getValue (0x1000003));
    EXPECT_TRUE (userFolder().getChildFile ("preferences.xml").existsAsFile());

    ASSERT_NE (resources.getFactoryPresetManager(), nullptr);
    EXPECT_TRUE (resources.getFactoryPresetManager()->isOpen());
    // The factory library is opened for reading only, while the user's can be written.
    EXPECT_FALSE (resources.getFactoryPresetManager()->isWritable());
    ASSERT_NE (resources.getUserPresetManager(), nullptr);
    EXPECT_TRUE (resources.getUserPresetManager()->isWritable());

    // The result tells whether this call did the start, not whether the resources are usable: the
    // second call returns false while isInitialised() stays true.
    EXPECT_FALSE (resources.initialise()) << "a second start changes nothing";
    EXPECT_TRUE (resources.isInitialised());
    EXPECT_EQ (resources.preferencesHookCalls, 1);
}

TEST_F (PluginResourcesTest, WithoutTheCheckAMissingRecordGoesUnnoticed)
{
    // This makes the system folder without a record, the layout that gives the "corrupted" message
    // when the check is on. The factory database is missing too, and that does not stop the start
    // either.
    install ({});
    settings.checkInstallation = false;
    HookedResources resources (settings);
    EXPECT_TRUE (resources.initialise());
}

TEST_F (PluginResourcesTest, AFailingResourceHookLeavesNoRepository)
{
    installVersion ("1.2.5");
    HookedResources resources (settings);
    resources.resourcesLoad = false;
    EXPECT_FALSE (resources.initialise());
    EXPECT_FALSE (resources.isInitialised());
    // The hook was given a repository, but after its failure the getter returns null, and so does
    // the one for the preferences.
    EXPECT_EQ (resources.getStuffRepository(), nullptr);
    EXPECT_EQ (resources.getPreferences(), nullptr);
    EXPECT_EQ (zq::PluginResources::getInitialisationError(), "unable to load: the box");
}

TEST_F (PluginResourcesTest, RestoresAMissingOrEmptyUserDatabaseFromTheFactoryOne)
{
    struct Case
    {
        const char* description;
        bool restore;
        // An empty string is not the same as none: it writes a file of zero bytes, which is to be
        // restored just like a missing one.
        std::optional<juce::String> userDatabase; // none: no file
        bool expectFactoryCopy;
    };
    const Case cases[] = {
        {"missing, restoring", true, std::nullopt, true},
        {"empty, restoring", true, juce::String(), true},
        {"missing, not restoring", false, std::nullopt, false},
    };
    for (const auto& c : cases)
    {
        folder.get().deleteRecursively();
        installVersion ("1.2.5");
        installFactoryDatabase (true);
        const auto userFile = userFolder().getChildFile ("presets.db");
        if (c.userDatabase)
        {
            ASSERT_TRUE (userFolder().createDirectory());
            ASSERT_TRUE (userFile.replaceWithText (*c.userDatabase));
        }
        settings.restoreUserDatabase = c.restore;
        HookedResources resources (settings);
        EXPECT_TRUE (resources.initialise()) << c.description;
        auto& user = *resources.getUserPresetManager();
        EXPECT_TRUE (user.isOpen()) << c.description;
        // The factory library holds one bank and a new database none, so the count tells which of
        // the two became the user's library.
        EXPECT_EQ (user.getNumBanks(), c.expectFactoryCopy ? 1 : 0) << c.description;
        if (c.expectFactoryCopy)
        {
            EXPECT_EQ (user.getBankName (0), "Factory bank") << c.description;
        }
        EXPECT_EQ (userFolder().findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0)
            << c.description << ": no temporary copy left behind";
    }
}

TEST_F (PluginResourcesTest, KeepsAUserDatabaseThatHoldsSomething)
{
    installVersion ("1.2.5");
    installFactoryDatabase (true);
    const auto userFile = userFolder().getChildFile ("presets.db");
    ASSERT_TRUE (userFolder().createDirectory());
    ASSERT_TRUE (zq::PresetManager::createDatabase (userFile));
    {
        zq::PresetManager manager ("Quib MORVIKET", 0, userFile);
        ASSERT_TRUE (manager.open (true, false));
        // Both libraries hold one bank, so the count alone could not show whether the factory copy
        // replaced this one. The name "Mine" decides it.
        ASSERT_TRUE (manager.insertBank (0, "Mine", {}, false));
    }

    settings.restoreUserDatabase = true;
    HookedResources resources (settings);
    EXPECT_TRUE (resources.initialise());
    ASSERT_EQ (resources.getUserPresetManager()->getNumBanks(), 1);
    EXPECT_EQ (resources.getUserPresetManager()->getBankName (0), "Mine");
}

TEST_F (PluginResourcesTest, DatabaseFailuresNeverStopTheStart)
{
    installVersion ("1.2.5"); // no factory database at all
    settings.restoreUserDatabase = true;
    // The capture must exist before initialise(), which is where the messages are written.
    // Comparing the whole text also proves that the missing factory library adds no line of its
    // own.
    coretest::CapturedErrors errors;
    HookedResources resources (settings);
    EXPECT_TRUE (resources.initialise());
    // The factory manager exists although its database could not be opened, so callers have to ask
    // isOpen() and not just test for null.
    EXPECT_FALSE (resources.getFactoryPresetManager()->isOpen());
    EXPECT_EQ (errors.text(), "Failed restoring the user preset database: " +
                                  userFolder().getChildFile ("presets.db").getFullPathName().toStdString() +
                                  "\n");
    EXPECT_TRUE (resources.getUserPresetManager()->isOpen()) << "an empty one is made instead";
}

// A "preferences.xml" that the start must not parse is moved aside whole, said so in one line,
// and the start goes on with the defaults, writing a new file.
TEST_F (PluginResourcesTest, ADamagedPreferencesFileIsSetAsideAndTheDefaultsUsed)
{
    std::string deep;
    // Together with the root tag this makes 12 + 3 × 30000 = 90012 bytes of tags that are never
    // closed. A parser that calls itself for each level could run out of stack on it and take the
    // process down, which no error handling would catch.
    for (int i = 0; i < 30000; ++i)
        deep += "<a>";
    const std::string sound ("<PROPERTIES><VALUE name=\"showTooltips\" val=\"false\"/></PROPERTIES>");
    struct Case
    {
        const char* description;
        std::string content; // bytes; with folder, a folder stands in its place
        bool folder;
        bool damaged;
    };
    const Case cases[] = {
        {"nested 30000 deep", "<PROPERTIES>" + deep, false, true},
        {"random bytes", "\x13\xfe\x80PROP\x01garbage", false, true},
        {"half a file", sound.substr (0, sound.size() / 2), false, true},
        {"another root", "<settings><VALUE name=\"showTooltips\" val=\"false\"/></settings>", false, true},
        {"a folder in its place", {}, true, true},
        {"sound", sound, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        folder.get().deleteRecursively();
        installVersion ("1.2.5");
        const auto file = userFolder().getChildFile ("preferences.xml");
        ASSERT_TRUE (userFolder().createDirectory());
        if (c.folder)
        {
            ASSERT_TRUE (file.createDirectory());
        }
        else
        {
            ASSERT_TRUE (file.replaceWithData (c.content.data(), c.content.size()));
        }

        coretest::CapturedErrors errors;
        {
            // The resources are destroyed at the end of this block, so the checks below see what
            // remains on disk after a whole life of the object, including anything written at its
            // end.
            HookedResources resources (settings);
            ASSERT_TRUE (resources.initialise());
            EXPECT_EQ (resources.getPreferences()->getValue (zq::PluginResources::showTooltipsPreference),
                       juce::var (c.damaged))
                << "the default is true, the file says false";
        }
        const auto setAside = userFolder().getChildFile ("preferences.xml.damaged");
        EXPECT_EQ (setAside.exists(), c.damaged);
        if (c.damaged)
        {
            EXPECT_EQ (errors.text(), "Set aside the damaged \"preferences.xml\" as \"" +
                                          setAside.getFullPathName().toStdString() + "\"\n");
            juce::MemoryBlock kept;
            // A folder has no bytes to compare, so it is enough that a folder was moved. For a
            // file the content must be the same to the last byte, since the user may want to
            // rescue something from it.
            EXPECT_TRUE (c.folder ? setAside.isDirectory()
                                  : setAside.loadFileAsData (kept) &&
                                        kept == juce::MemoryBlock (c.content.data(), c.content.size()));
        }
        else
        {
            EXPECT_EQ (errors.text(), "");
        }
        EXPECT_TRUE (file.existsAsFile()) << "a new file with the defaults";
    }
}

namespace
{
// Compared through their base-64 text: JUCE compares two empty blocks with memcmp on null.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    // A missing file or a folder gives an empty block, as the result of the load is not looked at.
    // In the folder case the comparison is therefore between two empty blocks.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// The ways a library file is found unusable. Each makes it from a sound library at the file.
struct Damage
{
    const char* description;
    std::function<void (const juce::File&)> apply;
};

// Returned by value, so a test can add cases of its own to the list.
std::vector<Damage> damages()
{
    return {
        {"random bytes",
         [] (const juce::File& f)
         {
             juce::MemoryBlock bytes (8192);
             // The fixed seed gives the same bytes in each run, so a failure can be repeated.
             juce::Random (3).fillBitsRandomly (bytes.getData(), bytes.getSize());
             f.replaceWithData (bytes.getData(), bytes.getSize());
         }},
        {"half a file",
         [] (const juce::File& f)
         {
             const auto bytes = bytesOf (f);
             f.replaceWithData (bytes.getData(), bytes.getSize() / 2);
         }},
        {"another schema",
         [] (const juce::File& f)
         {
             // Without the deletion the new table would join the sound library's tables instead of
             // standing alone.
             f.deleteFile();
             juce::ChildProcess cli;
             // This needs the sqlite3 command-line program on the machine. Waiting for it matters,
             // because the file is read or opened right after the damage is done.
             cli.start (juce::StringArray{"sqlite3", f.getFullPathName(), "CREATE TABLE notes (text TEXT)"});
             cli.waitForProcessToFinish (10000);
         }},
        {"user_version -1",
         [] (const juce::File& f)
         {
             juce::ChildProcess cli;
             // The tables stay sound; just the number in the database header changes, so a check
             // of the schema alone would not notice.
             cli.start (juce::StringArray{"sqlite3", f.getFullPathName(), "PRAGMA user_version = -1"});
             cli.waitForProcessToFinish (10000);
         }},
        {"a folder in its place",
         [] (const juce::File& f)
         {
             f.deleteFile();
             f.createDirectory();
         }},
    };
}
} // namespace

// The user's library cannot work: it is set aside whole (the user may still want what it held),
// said so, and made anew from the factory library; the editor learns where the copy went.
TEST_F (PluginResourcesTest, AnUnusableUserLibraryIsSetAsideAndRestored)
{
    for (const auto& damage : damages())
    {
        for (const bool restore : {true, false})
        {
            SCOPED_TRACE (juce::String (damage.description) + (restore ? ", restoring" : ", not restoring"));
            folder.get().deleteRecursively();
            installVersion ("1.2.5");
            installFactoryDatabase (true);
            const auto userFile = userFolder().getChildFile ("presets.db");
            ASSERT_TRUE (userFolder().createDirectory());
            ASSERT_TRUE (zq::PresetManager::createDatabase (userFile));
            damage.apply (userFile);
            // Taken after the damage and before the start, as this is the state that must be found
            // again in the file set aside.
            const auto damagedBytes = bytesOf (userFile);

            settings.restoreUserDatabase = restore;
            coretest::CapturedErrors errors;
            HookedResources resources (settings);
            ASSERT_TRUE (resources.initialise());
            const auto setAside = userFolder().getChildFile ("presets.db.damaged");
            EXPECT_EQ (errors.text(), "Set aside the damaged \"presets.db\" as \"" +
                                          setAside.getFullPathName().toStdString() + "\"\n");
            EXPECT_EQ (bytesOf (setAside).toBase64Encoding(), damagedBytes.toBase64Encoding());
            const auto& incident = resources.getUserDatabaseIncident();
            // The kind is the same with restoring off, when the new library is empty and nothing
            // came from the factory one. It tells that a damaged file was replaced, not what the
            // replacement holds.
            EXPECT_EQ (incident.kind, zq::UserDatabaseIncident::Kind::restoredAfterDamage);
            EXPECT_EQ (incident.file, setAside);

            auto& user = *resources.getUserPresetManager();
            ASSERT_TRUE (user.isOpen());
            EXPECT_EQ (user.getNumBanks(), restore ? 1 : 0);
        }
    }
}

// A factory library that cannot work is never copied into the user's; the library made instead
// is restored at the first start that finds a sound factory library.
// The first start makes an empty library in place of the damaged factory copy, and the editor
// gives it its first bank. Until the user stores a preset in it, it was never the user's: the
// next start with a good factory library restores it.
TEST_F (PluginResourcesTest, AnUnusableFactoryLibraryIsNotCopiedAndALaterStartRestores)
{
    settings.restoreUserDatabase = true;
    auto cases = damages();
    // These two are not in damages() because a missing or empty user library is not set aside as
    // damaged; it is just filled. For the factory library they count as unusable like the rest.
    cases.push_back ({"removed", [] (const juce::File& f) { f.deleteFile(); }});
    cases.push_back ({"empty", [] (const juce::File& f) { f.deleteFile(), f.create(); }});
    for (const bool userStoresAPreset : {false, true})
        for (const auto& damage : cases)
        {
            SCOPED_TRACE (juce::String (damage.description) + (userStoresAPreset ? ", a preset stored" : ""));
            folder.get().deleteRecursively();
            installVersion ("1.2.5");
            installFactoryDatabase (true);
            const auto factoryFile = systemFolder().getChildFile ("factory-presets.db");
            damage.apply (factoryFile);
            const auto userFile = userFolder().getChildFile ("presets.db");
            {
                // The first start has its own block, so its resources and their open databases are
                // gone before the factory library is replaced and the second start begins.
                coretest::CapturedErrors errors;
                HookedResources resources (settings);
                ASSERT_TRUE (resources.initialise());
                EXPECT_EQ (errors.text(), "Failed restoring the user preset database: " +
                                              userFile.getFullPathName().toStdString() + "\n");
                // The user's file was missing, not damaged, so there is no incident to report; the
                // failed restoring appears in the error output alone.
                EXPECT_EQ (resources.getUserDatabaseIncident().kind, zq::UserDatabaseIncident::Kind::none);
                auto& user = *resources.getUserPresetManager();
                ASSERT_TRUE (user.isOpen()) << "an empty one to work with";
                EXPECT_EQ (user.getNumBanks(), 0);
                ASSERT_TRUE (user.insertBank (0, "Presets", {}, false)) << "as the editor gives it";
                if (userStoresAPreset)
                {
                    const juce::MemoryBlock content ("<state/>", 8);
                    // A stored preset is what marks the library as the user's. With the bank alone
                    // the next start replaces it by the factory copy; with "Mine" in slot 0 of
                    // bank 0 it is kept.
                    ASSERT_TRUE (user.setPresetSlot (0, 0, "Mine", 0, &content, false, false));
                }
            }

            // The recursive form is needed for the case that left a folder here, and it also
            // removes a plain file.
            factoryFile.deleteRecursively();
            installFactoryDatabase (true);
            HookedResources resources (settings);
            ASSERT_TRUE (resources.initialise());
            auto& user = *resources.getUserPresetManager();
            ASSERT_EQ (user.getNumBanks(), 1);
            EXPECT_EQ (user.getBankName (0), userStoresAPreset ? "Presets" : "Factory bank");
            EXPECT_EQ (user.getPresetName (0, 0), userStoresAPreset ? "Mine" : "");
        }
}

// Another program holds the user's library locked past the busy time-out: it is not damaged, so
// it stays as it is; the start goes on without it and opens it when it is next asked for.
TEST_F (PluginResourcesTest, ALockedUserLibraryIsLeftAloneAndOpenedWhenNextNeeded)
{
    installVersion ("1.2.5");
    installFactoryDatabase (true);
    settings.restoreUserDatabase = true;
    const auto userFile = userFolder().getChildFile ("presets.db");
    ASSERT_TRUE (userFolder().createDirectory());
    ASSERT_TRUE (zq::PresetManager::createDatabase (userFile));
    {
        zq::PresetManager mine ("Quib MORVIKET", 0, userFile);
        ASSERT_TRUE (mine.open (true, false));
        ASSERT_TRUE (mine.insertBank (0, "Mine", {}, false));
    }
    // Read once the manager above is gone and before the lock is taken, so this is the library at
    // rest.
    const auto before = bytesOf (userFile);

    sqlite3* other = nullptr;
    ASSERT_EQ (
        sqlite3_open_v2 (userFile.getFullPathName().toRawUTF8(), &other, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    // EXCLUSIVE takes the lock at once; a plain BEGIN would take none until the first statement
    // that needs it, and the start would find the library free.
    ASSERT_EQ (sqlite3_exec (other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    coretest::CapturedErrors errors;
    HookedResources resources (settings);
    ASSERT_TRUE (resources.initialise());
    const auto lockedLine =
        "The user preset database is locked by another program and stays closed until it is "
        "next needed: " +
        userFile.getFullPathName().toStdString() + "\n";
    EXPECT_EQ (errors.text(), lockedLine);
    EXPECT_EQ (resources.getUserDatabaseIncident().kind, zq::UserDatabaseIncident::Kind::inUse);
    EXPECT_EQ (resources.getUserDatabaseIncident().file, userFile);
    // Asked here through a const object and below through the plain one: neither form may try to
    // open the database.
    EXPECT_FALSE (std::as_const (resources).getUserPresetManager()->isOpen());
    EXPECT_FALSE (userFolder().getChildFile ("presets.db.damaged").exists());

    // The getter only gets; a try while the lock is still held fails and says so.
    EXPECT_FALSE (resources.getUserPresetManager()->isOpen());
    EXPECT_EQ (errors.text(), lockedLine);
    EXPECT_FALSE (resources.reopenUserPresetManager());
    // A failed try reports again, so the same line now stands twice. Later checks compare with
    // this doubled text to show that nothing more was added.
    EXPECT_EQ (errors.text(), lockedLine + lockedLine);
    EXPECT_EQ (resources.getUserPresetManager()->getWriteFailure(), zq::PresetManager::WriteFailure::inUse);

    sqlite3_exec (other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close (other);
    // Compared before the library is opened again, so that a write by that opening cannot be
    // mistaken for a change made while it was locked.
    EXPECT_EQ (bytesOf (userFile).toBase64Encoding(), before.toBase64Encoding());

    ASSERT_TRUE (resources.reopenUserPresetManager());
    auto* user = resources.getUserPresetManager();
    ASSERT_TRUE (user->isOpen());
    ASSERT_EQ (user->getNumBanks(), 1);
    EXPECT_EQ (user->getBankName (0), "Mine");
    // A successful opening clears the incident, so the editor no longer has a locked library to
    // report.
    EXPECT_EQ (resources.getUserDatabaseIncident().kind, zq::UserDatabaseIncident::Kind::none);
    EXPECT_TRUE (resources.reopenUserPresetManager()) << "open already";
    EXPECT_EQ (errors.text(), lockedLine + lockedLine) << "an open says nothing";
}

TEST_F (PluginResourcesTest, TheFirstObjectStaysTheInstanceUntilItGoes)
{
    // This holds because the objects of earlier tests are gone; one kept alive anywhere in the
    // process would still be the instance.
    EXPECT_EQ (zq::PluginResources::getInstance(), nullptr);
    auto first = std::make_unique<HookedResources> (settings);
    {
        // Construction alone decides the instance, without initialise(). The second object neither
        // takes the place while it lives nor empties it when it goes, so its destructor must leave
        // a pointer to another object alone.
        HookedResources second (settings);
        EXPECT_EQ (zq::PluginResources::getInstance(), first.get());
    }
    EXPECT_EQ (zq::PluginResources::getInstance(), first.get());
    EXPECT_FALSE (zq::PluginResources::isInstanceInitialised());
    first.reset();
    EXPECT_EQ (zq::PluginResources::getInstance(), nullptr);
}
