/*
 * Builds what the plug-in cores of a process share: it checks the folders and the installation,
 * loads resources and preferences, and opens the factory and user preset databases. initialise()
 * runs these steps in a fixed order and stops at the first required one that fails; its own checks
 * leave a message in a static text that outlives the object. The user database is inspected, set
 * aside when damaged and, if the settings ask for it, restored from the factory file before it is
 * opened. A locked one does not stop the start: the recorded incident lets
 * reopenUserPresetManager() try again later.
 */
#include "framework/plugin/PluginResources.h"

#include "framework/plugin/PlatformFolders.h"
#include "framework/plugin/PluginCatalog.h"
#include "framework/plugin/SettingsFileCheck.h"
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/runtime/SafeFiles.h"
#include "framework/runtime/StuffRepository.h"
#include "framework/runtime/Utilities.h"

#include <iostream>

namespace zq
{
namespace
{
PluginResources* instance = nullptr;

// Kept outside the object, so the message can still be read after a resources object that failed
// to initialise has been deleted. Being local to the function, the text is built on first use.
juce::String& initialisationError()
{
    static juce::String text;
    return text;
}

constexpr int maximumRestoreCopies = 5;

// A file of zero bytes counts as missing, so a restore may take its place.
bool isMissingOrEmpty (const juce::File& file)
{
    return !file.existsAsFile() || file.getSize() == 0;
}
} // namespace

PluginResources::Settings::Settings()
    : userBaseFolder (platform::getUserDataBase())
    , systemBaseFolder (platform::getSystemDataBase())
{
}

PluginResources::Settings& PluginResources::Settings::setPresetsPerBank (int newPresetsPerBank)
{
    presetsPerBank = newPresetsPerBank;
    return *this;
}

PluginResources::Settings& PluginResources::Settings::setRestoreUserDatabase (bool restore)
{
    restoreUserDatabase = restore;
    return *this;
}

//==============================================================================
PluginResources::PluginResources (const Settings& newSettings)
    : settings (newSettings)
{
    // Only the first living object registers itself. A second one made meanwhile stays
    // unregistered, and its destructor leaves the pointer alone.
    if (instance == nullptr)
        instance = this;
}

PluginResources::~PluginResources()
{
    if (instance == this)
        instance = nullptr;
    // The members go in reverse order of declaration: the preset managers (each closes its
    // database), the preferences (which save), the catalog, the repository.
}

PluginResources* PluginResources::getInstance()
{
    return instance;
}

// The constructor already sets the instance, so a non-null pointer does not yet mean that
// initialise() has succeeded; both are asked.
bool PluginResources::isInstanceInitialised()
{
    return instance != nullptr && instance->isInitialised();
}

const juce::String& PluginResources::getInitialisationError()
{
    return initialisationError();
}

void PluginResources::setInitialisationError (const juce::String& message)
{
    initialisationError() = message;
}

juce::File PluginResources::userFolderOf (const Settings& folders)
{
    return folders.userBaseFolder.getChildFile (folders.makerName).getChildFile (folders.productName);
}

juce::File PluginResources::systemFolderOf (const Settings& folders)
{
    return folders.systemBaseFolder.getChildFile (folders.makerName).getChildFile (folders.productName);
}

juce::File PluginResources::getSharedFolder() const
{
    if (!settings.sharedFolder)
        return {};
    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory)
        .getChildFile (settings.makerName)
        .getChildFile (settings.productName);
}

std::unique_ptr<PluginCatalog> PluginResources::createCatalog()
{
    return nullptr;
}

// Answers false so that a failing step can record its message and leave in one statement.
bool PluginResources::fail_ (const juce::String& message)
{
    setInitialisationError (message);
    return false;
}

//==============================================================================
bool PluginResources::initialise()
{
    if (initialised)
        return false;

    // Has to come before the user folder is ensured below: the migration does nothing once that
    // folder exists.
    migrateSandboxedUserFolder_();

    const auto userFolder = getUserFolder();
    if (!ensureWritableFolder (userFolder, productDisplayName))
        return fail_ ("Unable to create or access this folder:\n" + userFolder.getFullPathName());

    if (settings.sharedFolder)
    {
        const auto sharedFolder = getSharedFolder();
        if (!ensureWritableFolder (sharedFolder, productDisplayName))
            return fail_ ("Unable to create or access this folder:\n" + sharedFolder.getFullPathName());
    }

    const auto systemFolder = getSystemFolder();
    if (!systemFolder.isDirectory())
        return fail_ ("Unable to access this folder:\n" + systemFolder.getFullPathName() +
                      "\nRepeat installation to fix the problem");

    // No message is set here because checkInstallation_() has already left one through fail_().
    if (settings.checkInstallation && !checkInstallation_())
        return false;

    repository = std::make_unique<StuffRepository>();
    // The hook is expected to have left its own message. Dropping the repository makes
    // getStuffRepository() answer null after the failure.
    if (!loadResources (*repository))
    {
        repository.reset();
        return false;
    }
    afterResourcesLoaded (*repository);
    addLookAndFeels (*repository);

    preferences = std::make_unique<PreferencesSet>();
    registerFrameworkPreferences_();
    addPreferences (*preferences);
    const auto preferencesFile = userFolder.getChildFile (preferencesFileName);
    // A damaged file has to be out of the way before load() and save() work on the same path.
    setAsideDamagedXmlFile (preferencesFile, propertiesFileRootTag);
    preferences->setFile (preferencesFile);
    preferences->load();
    preferences->save();

    catalog = createCatalog();

    // The user file may be set aside, removed or replaced while it is prepared, so this has to be
    // finished before a preset manager opens it.
    const auto factoryFile = systemFolder.getChildFile (settings.factoryDatabaseName);
    const auto userFile = userFolder.getChildFile (settings.userDatabaseName);
    prepareUserDatabase_ (factoryFile, userFile);
    openPresetManagers_ (factoryFile, userFile);

    // Set last, so the hooks called during the start still see isInitialised() as false. If this
    // final hook fails, the members stay built but the object does not count as initialised.
    initialised = finishInitialisation();
    return initialised;
}

void PluginResources::migrateSandboxedUserFolder_()
{
#if JUCE_MAC
    // Only a sandbox gives the process a home of its own; files written there before move to
    // the real home once.
    const auto userFolder = getUserFolder();
    const auto realHome = getRealUserHomeDirectory();
    const auto processHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (userFolder.exists() || realHome == processHome || !userFolder.isAChildOf (realHome))
        return;
    // The path below the real home is repeated below the process home: for a real home /Users/a
    // and a user folder /Users/a/Library/X, the source is Library/X in the sandbox's home.
    const auto sandboxed = processHome.getChildFile (userFolder.getRelativePathFrom (realHome));
    // The sandboxed files are deleted only after the copy has reported success.
    if (sandboxed.isDirectory() && sandboxed.copyDirectoryTo (userFolder))
        sandboxed.deleteRecursively();
#endif
}

bool PluginResources::checkInstallation_()
{
    const auto infoFile = getSystemFolder().getChildFile (installationInfoFileName);
    std::unique_ptr<juce::XmlElement> info;
    juce::String error;
    // A missing record and an unreadable one both leave info null and get the same message; the
    // reader's error text is not shown.
    if (infoFile.existsAsFile())
        info = OutsideXml::readFile (infoFile, error);
    if (info == nullptr)
        return fail_ ("Installation seems to be corrupted.\nRe-run the installer to fix the problem.");

    const auto installed = info->getStringAttribute ("installedVersion");
    // The texts must match exactly, so an installation newer than this plug-in is refused just
    // like an older one.
    if (installed == productVersion)
        return true;
    // A version message naming no version would send the user to look for one.
    if (installed.isEmpty())
        return fail_ ("The installation record names no version: it is damaged.\nRe-run the installer to fix "
                      "the problem.");

    // Names the newer of the two versions: plug-in 1.2.0 with 1.3.0 installed asks for the 1.3.0
    // installer, plug-in 1.4.0 with 1.3.0 installed asks for 1.4.0.
    const juce::String versionToInstall =
        compareVersionStrings (productVersion, installed) <= 0 ? installed : juce::String (productVersion);
    return fail_ (juce::String (productDisplayName) + " cannot be loaded because this is version " +
                  productVersion + ", while the latest version installed on your system is " + installed +
                  ".\n\nRun the " + productDisplayName + " " + versionToInstall +
                  " installer to fix the problem.");
}

void PluginResources::registerFrameworkPreferences_()
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName();
    preferences->addPreference (confirmOverwritingPresetPreference, "confirmOverwritingPreset", true, false);
    preferences->addPreference (confirmLosingChangesPreference, "confirmLosingChanges", true, false);
    preferences->addPreference (lastDialogDirectoryPreference, "lastDialogDirectory", desktop, false);
    preferences->addPreference (showTooltipsPreference, "showTooltips", true, false);
}

void PluginResources::prepareUserDatabase_ (const juce::File& factoryFile, const juce::File& userFile)
{
    // What a restore killed half-way left behind.
    removeAbandonedTemporaries (userFile.getParentDirectory());

    // Inspected once, before anything is changed; the branches below and the fresh flag handed to
    // the restore all rest on this one answer.
    const auto condition = PresetManager::inspectDatabase (userFile);
    if (condition == PresetManager::Condition::inUse)
    {
        // Locked is not damaged: it stays as it is, and is opened when next needed.
        reportUserDatabaseInUse_ (userFile);
        return;
    }
    if (condition == PresetManager::Condition::damaged)
    {
        const auto isDamaged = [] (const juce::File& f)
        { return PresetManager::inspectDatabase (f) == PresetManager::Condition::damaged; };
        const auto setAside = setAsideDamaged (userFile, isDamaged);
        // An empty answer means that nothing was set aside, so no incident is recorded. A damaged
        // library that is still in place and not empty is then left alone by the restore too,
        // which only fills a missing or empty file.
        if (setAside != juce::File())
        {
            reportSetAside (userFile, setAside);
            userDatabaseIncident = {UserDatabaseIncident::Kind::restoredAfterDamage, setAside};
        }
    }
    if (settings.restoreUserDatabase)
        restoreUserDatabase_ (factoryFile, userFile, condition == PresetManager::Condition::fresh);
}

void PluginResources::restoreUserDatabase_ (const juce::File& factoryFile, const juce::File& userFile,
                                            bool userIsFresh)
{
    // Only a factory library that opens whole is copied, and the copy is checked again before it
    // goes in place. It never replaces a library another process restored meanwhile.
    const auto usable = [] (const juce::File& f)
    {
        const auto condition = PresetManager::inspectDatabase (f);
        return condition == PresetManager::Condition::usable || condition == PresetManager::Condition::fresh;
    };
    juce::MemoryBlock factory;
    // The factory bytes are read once, and only after the file has passed inspection; each attempt
    // below writes the same block.
    const bool factoryUsable = usable (factoryFile) && factoryFile.loadFileAsData (factory);

    // A library that never held anything was made when no factory library could be copied (it
    // was missing or damaged then): it is restored like a missing one once a factory library is
    // there to take its place.
    if (userIsFresh && factoryUsable)
        removeIf (userFile, [] (const juce::File& f)
                  { return PresetManager::inspectDatabase (f) == PresetManager::Condition::fresh; });
    // Ends as soon as the user file has content, whether this process or another one put it there.
    // Otherwise it gives up after five attempts.
    for (int copies = 0; factoryUsable && copies < maximumRestoreCopies && isMissingOrEmpty (userFile);
         ++copies)
    {
        // An empty file has to go before the copy can take its name. If it cannot be removed, the
        // pass still counts as an attempt, so the loop stays bounded.
        if (!removeIfEmpty (userFile))
            continue;
        StagedFile copy (userFile);
        // A failed write or an unusable copy skips createTarget(), and the next pass starts over
        // with a new staged file.
        if (copy.write (factory.getData(), factory.getSize()) && usable (copy.getTemporaryFile()))
            copy.createTarget();
    }
    // Not fatal: if no file exists at all, openPresetManagers_() goes on to create a library.
    if (isMissingOrEmpty (userFile))
        std::cerr << "Failed restoring the user preset database: " << userFile.getFullPathName() << "\n";
}

void PluginResources::openPresetManagers_ (const juce::File& factoryFile, const juce::File& userFile)
{
    // Neither database may stop the start: the editor reports a missing factory library.
    factoryPresetManager =
        std::make_unique<PresetManager> (productDisplayName, settings.presetsPerBank, factoryFile);
    // A manager that fails to open is closed but kept, so the getter still answers an object whose
    // library is closed.
    if (!factoryPresetManager->open (false, true))
        factoryPresetManager->close();

    userPresetManager =
        std::make_unique<PresetManager> (productDisplayName, settings.presetsPerBank, userFile);
    // The manager has been made but not opened, which is what reopenUserPresetManager() needs for
    // a later try.
    if (userDatabaseIncident.kind == UserDatabaseIncident::Kind::inUse)
        return; // it was locked past the busy time-out just now
    // A library that cannot be made shows as a closed one (the editor says which folder).
    if (!userFile.exists())
        (void)PresetManager::createDatabase (userFile, settings.restoreUserDatabase);
    (void)openUserPresetManager_ (PresetManager::busyTimeoutMilliseconds);
}

bool PluginResources::openUserPresetManager_ (int waitMilliseconds)
{
    if (userPresetManager->open (true, true, waitMilliseconds))
    {
        // Only a lock is over once the library opens. A restoredAfterDamage incident has to stay
        // for the editor to report.
        if (userDatabaseIncident.kind == UserDatabaseIncident::Kind::inUse)
            userDatabaseIncident = {};
        return true;
    }
    // The reason is fetched before close(), so the answer cannot depend on what closing does to
    // it.
    const bool locked = userPresetManager->getLastOpenFailure() == PresetManager::OpenFailure::inUse;
    userPresetManager->close();
    // Only a lock is recorded as inUse. After another kind of failure the incident is left as it
    // was, so later calls do not retry on its account.
    if (locked)
        reportUserDatabaseInUse_ (userPresetManager->getDatabaseFile());
    return false;
}

void PluginResources::reportUserDatabaseInUse_ (const juce::File& userFile)
{
    userDatabaseIncident = {UserDatabaseIncident::Kind::inUse, userFile};
    std::cerr << "The user preset database is locked by another program and stays closed until it is next "
                 "needed: "
              << userFile.getFullPathName() << "\n";
}

bool PluginResources::reopenUserPresetManager()
{
    if (userPresetManager == nullptr)
        return false;
    if (userPresetManager->isOpen())
        return true;
    // Tries again only after a lock; a library that is closed for another reason answers false at
    // once, without waiting.
    return userDatabaseIncident.kind == UserDatabaseIncident::Kind::inUse &&
           openUserPresetManager_ (reopenWaitMilliseconds);
}
} // namespace zq
