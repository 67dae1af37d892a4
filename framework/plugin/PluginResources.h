#pragma once

#include "framework/runtime/ProductIdentity.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace zq
{
class PluginCatalog;
class PreferencesSet;
class PresetManager;
class StuffRepository;

// What became of the user preset database at start, for the editor to tell the user.
struct UserDatabaseIncident
{
    enum class Kind
    {
        none,
        inUse,              // another program holds it locked; it is opened again when next needed
        restoredAfterDamage // it was unusable: set aside, and made anew
    };
    Kind kind = Kind::none;
    juce::File file; // inUse: the database; restoredAfterDamage: the set-aside copy
};

// The one process-wide object that every plug-in core shares: the product's folders, the
// resource repository, the effect catalog, the preference set and the factory and user preset
// databases. The first core asks the product for it (createPluginResources), the last core
// deletes it. initialise() checks the folders and the installation and builds the members;
// when it fails it leaves a message for the fallback editor in getInitialisationError().
// Message thread only.
class PluginResources
{
public:
    struct Settings
    {
        Settings();

        Settings& setPresetsPerBank (int presetsPerBank);
        Settings& setRestoreUserDatabase (bool restore);

        juce::File userBaseFolder;   // the platform's user base (platform::getUserDataBase)
        juce::File systemBaseFolder; // the platform's installed-data base (platform::getSystemDataBase)
        juce::String makerName{"Brisvane"};
        juce::String productName{productDisplayName};
        bool sharedFolder = false;
        juce::int32 presetsPerBank = 128;
        bool restoreUserDatabase = false;
        bool checkInstallation = true;
        juce::String factoryDatabaseName{"factory-presets.db"};
        juce::String userDatabaseName{"presets.db"};
    };

    // Preferences the framework registers, with their keys.
    enum PreferenceId
    {
        confirmOverwritingPresetPreference = 0x1000000,
        confirmLosingChangesPreference = 0x1000001,
        lastDialogDirectoryPreference = 0x1000002,
        showTooltipsPreference = 0x1000003
    };

    explicit PluginResources (const Settings&);
    virtual ~PluginResources();

    // Runs once: false at once (changing nothing) when already initialised.
    bool initialise();
    bool isInitialised() const { return initialised; }

    const Settings& getSettings() const { return settings; }
    juce::File getUserFolder() const { return userFolderOf (settings); }
    juce::File getSystemFolder() const { return systemFolderOf (settings); }
    juce::File getSharedFolder() const; // none unless the settings ask for one

    StuffRepository* getStuffRepository() const { return repository.get(); }
    PluginCatalog* getCatalog() const { return catalog.get(); }
    PreferencesSet* getPreferences() const { return preferences.get(); }
    PresetManager* getUserPresetManager() const { return userPresetManager.get(); }
    // Opens the user library again when another program held it locked at start (the incident
    // says inUse) and it is still closed; called where the library is next needed. A try waits
    // up to reopenWaitMilliseconds for the lock and says on stderr when it is still held; the
    // one that opens it clears the incident. True when the library is open afterwards.
    bool reopenUserPresetManager();
    static constexpr int reopenWaitMilliseconds = 250;
    PresetManager* getFactoryPresetManager() const { return factoryPresetManager.get(); }

    const UserDatabaseIncident& getUserDatabaseIncident() const noexcept { return userDatabaseIncident; }

    // The folders the given settings name, for whoever needs them without resources.
    static juce::File userFolderOf (const Settings&);
    static juce::File systemFolderOf (const Settings&);

    static PluginResources* getInstance();
    static bool isInstanceInitialised();
    static const juce::String& getInitialisationError();
    // The product's hooks leave their own message here when they fail.
    static void setInitialisationError (const juce::String& message);

    static constexpr const char* installationInfoFileName = "installation-info.xml";
    static constexpr const char* preferencesFileName = "preferences.xml";

protected:
    virtual bool loadResources (StuffRepository&) { return true; }
    virtual void afterResourcesLoaded (StuffRepository&) {}
    virtual void addLookAndFeels (StuffRepository&) {}
    virtual void addPreferences (PreferencesSet&) {}
    virtual std::unique_ptr<PluginCatalog> createCatalog();
    virtual bool finishInitialisation() { return true; }

private:
    bool fail_ (const juce::String& message);
    void migrateSandboxedUserFolder_();
    bool checkInstallation_();
    void registerFrameworkPreferences_();
    void prepareUserDatabase_ (const juce::File& factoryFile, const juce::File& userFile);
    void restoreUserDatabase_ (const juce::File& factoryFile, const juce::File& userFile, bool userIsFresh);
    void openPresetManagers_ (const juce::File& factoryFile, const juce::File& userFile);
    bool openUserPresetManager_ (int waitMilliseconds);
    void reportUserDatabaseInUse_ (const juce::File& userFile);

    Settings settings;
    bool initialised = false;
    std::unique_ptr<StuffRepository> repository;
    std::unique_ptr<PluginCatalog> catalog;
    std::unique_ptr<PreferencesSet> preferences;
    std::unique_ptr<PresetManager> userPresetManager;
    std::unique_ptr<PresetManager> factoryPresetManager;
    UserDatabaseIncident userDatabaseIncident;

    JUCE_DECLARE_NON_COPYABLE (PluginResources)
};

// The product's resources factory: a new, initialised resources object, or none when its
// initialisation failed (the object is then already deleted).
std::unique_ptr<PluginResources> createPluginResources();
} // namespace zq
