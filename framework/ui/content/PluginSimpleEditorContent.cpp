/*
 * Runs a content's start-up work in two stages. The constructor merges factory banks and notes how
 * many to announce; the async update, once the derived object is complete, shows the alerts and
 * calls update(). The alert about the user database is worked out from the incident recorded in
 * PluginResources first, then from the library's state. The two alert flags and the presenter are
 * shared by the whole process, while the bank count belongs to one content.
 */
#include "framework/ui/content/PluginSimpleEditorContent.h"

#include "framework/plugin/PluginResources.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/DesktopOpener.h"

#include <atomic>

namespace zq
{
namespace
{
// Two plug-in instances make two contents: only the first shows each database alert.
std::atomic<bool> factoryAlertShown{false};
std::atomic<bool> userAlertShown{false};

PluginSimpleEditorContent::AlertPresenter& alertPresenter()
{
    static PluginSimpleEditorContent::AlertPresenter presenter;
    return presenter;
}

bool isOpen (const PresetManager* library)
{
    return library != nullptr && library->isOpen();
}

juce::File factoryDatabaseFile (const PluginResources& resources)
{
    // Without a manager the path is built from the folder and the configured name, so the file can
    // still be looked for on disk.
    if (auto* library = resources.getFactoryPresetManager())
        return library->getDatabaseFile();
    return resources.getSystemFolder().getChildFile (resources.getSettings().factoryDatabaseName);
}

juce::File userDatabaseFile (const PluginResources& resources)
{
    if (auto* library = resources.getUserPresetManager())
        return library->getDatabaseFile();
    return resources.getUserFolder().getChildFile (resources.getSettings().userDatabaseName);
}

juce::String factoryDatabaseMessage (const juce::File& file)
{
    // This is only asked once the library is known not to be open, so a file that exists counts as
    // malformed.
    return juce::String ("Installation corrupted! The database of factory presets is ") +
           (file.existsAsFile() ? "malformed" : "missing") + ".\n\nRe-run the installer to fix the problem";
}

struct UserDatabaseAlert
{
    juce::String message; // empty: nothing to tell
    juce::File reveal;    // none: nothing to show in the file browser
};

UserDatabaseAlert userDatabaseAlert (const PluginResources& resources)
{
    // The incident is looked at before the library: after a restore the library may well be open,
    // and the early return below would then hide what happened.
    const auto& incident = resources.getUserDatabaseIncident();
    switch (incident.kind)
    {
        case UserDatabaseIncident::Kind::inUse:
            // Only locked: it is not damaged, and nothing in the file browser would help.
            return {"The database of presets is in use by another program:\n" +
                        incident.file.getFullPathName() +
                        "\n\nIt will be opened again when it is next needed.",
                    {}};
        case UserDatabaseIncident::Kind::restoredAfterDamage:
            return {"The database of presets was damaged. It has been kept as:\n" +
                        incident.file.getFullPathName() + "\n\nA new one was made from the factory presets.",
                    incident.file};
        case UserDatabaseIncident::Kind::none:
            break;
    }

    const auto* library = resources.getUserPresetManager();
    if (isOpen (library))
        return {};
    const auto file = userDatabaseFile (resources);
    // From here the library is absent or closed. An absent one counts as a failure of kind other:
    // with its file on disk that gives the malformed message, without it the folder message. A
    // notWritable failure gives the folder message in both cases.
    const auto failure =
        library != nullptr ? library->getLastOpenFailure() : PresetManager::OpenFailure::other;
    if (file.existsAsFile() && failure == PresetManager::OpenFailure::diskFull)
        return {"The database of presets cannot be written because the disk is full:\n" +
                    file.getFullPathName(),
                {}};
    // A file that is there but refuses writes is not damaged: its folder's permissions are told.
    if (file.existsAsFile() && failure != PresetManager::OpenFailure::notWritable)
        return {"The database of presets is malformed.\n\nPlease send the following file to Brisvane for "
                "investigation:\n" +
                    file.getFullPathName(),
                file};
    const auto folder = file.getParentDirectory();
    return {"The database of presets cannot be created.\n\nCheck that you have write permissions for the "
            "following folder:\n" +
                folder.getFullPathName(),
            folder};
}
} // namespace

//==============================================================================
PluginSimpleEditorContent::PluginSimpleEditorContent (PluginCore& coreToUse, bool keptOptionToUse,
                                                      bool mergeNewFactoryBanks)
    : core (coreToUse)
    , keptOption (keptOptionToUse)
{
    auto* resources = PluginResources::getInstance();
    if (mergeNewFactoryBanks && resources != nullptr && isOpen (resources->getUserPresetManager()) &&
        isOpen (resources->getFactoryPresetManager()))
    {
        auto& user = *resources->getUserPresetManager();
        // A library just made from nothing gets every factory bank without a notice.
        const bool fresh = user.getNumBanks() == 0 && user.getUserVersion() == 0;
        // fresh is read before this call, which may add banks: 12 banks merged into an empty
        // library at version 0 announce nothing, 2 merged into one holding 5 banks announce 2.
        const int merged = user.importNewFactoryBanks (*resources->getFactoryPresetManager(),
                                                       PresetManager::currentVersionCode, true);
        newBanksCount = fresh ? 0 : merged;
    }

    core.addListener (this);
    // Deferred, because during construction the virtual update() would not reach the derived class
    // and the dynamic_cast in showAlert_ would not find its component.
    triggerAsyncUpdate();
}

PluginSimpleEditorContent::~PluginSimpleEditorContent()
{
    // The content can be closed before its update has run; the start-up messages are then dropped.
    cancelPendingUpdate();
    core.removeListener (this);
}

void PluginSimpleEditorContent::stateLoaded (PluginCore&, int)
{
    updateContent ({});
}

void PluginSimpleEditorContent::handleAsyncUpdate()
{
    showStartupMessages_();
    update();
}

void PluginSimpleEditorContent::setAlertPresenter (AlertPresenter presenter)
{
    alertPresenter() = std::move (presenter);
}

void PluginSimpleEditorContent::forgetShownAlerts()
{
    factoryAlertShown = false;
    userAlertShown = false;
}

void PluginSimpleEditorContent::showStartupMessages_()
{
    if (auto* resources = PluginResources::getInstance())
    {
        // The exchange is reached only when there is something to tell, so a start without trouble
        // leaves the flag unset. It returns the old value, so a later content finds true and stays
        // silent.
        if (!isOpen (resources->getFactoryPresetManager()) && !factoryAlertShown.exchange (true))
            showAlert_ (databaseAlertTitle, factoryDatabaseMessage (factoryDatabaseFile (*resources)));

        if (const auto alert = userDatabaseAlert (*resources);
            alert.message.isNotEmpty() && !userAlertShown.exchange (true))
        {
            // Only a place that is there: the opener would otherwise show an error of its own.
            if (alert.reveal.exists())
                platform::revealInFileBrowser (alert.reveal);
            showAlert_ (databaseAlertTitle, alert.message);
        }
    }

    if (newBanksCount > 0)
    {
        // Taken and cleared before the alert is shown, so a later async update does not announce
        // the same banks again.
        const auto count = std::exchange (newBanksCount, 0);
        showAlert_ (newBanksAlertTitle, juce::String (count) +
                                            " new factory banks have been found and\nhave been added at the "
                                            "bottom of your bank list");
    }
}

void PluginSimpleEditorContent::showAlert_ (const juce::String& title, const juce::String& message)
{
    // This class is no juce::Component itself: the cast finds the one the product's content also
    // derives from, or gives null, and the alert then has no associated component.
    auto* component = dynamic_cast<juce::Component*> (this);
    if (auto& presenter = alertPresenter())
        presenter (title, message, component);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message, "OK",
                                                component);
}
} // namespace zq
