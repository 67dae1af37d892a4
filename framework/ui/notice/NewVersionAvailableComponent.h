#pragma once

#include "framework/ui/containers/ComponentContainer.h"
#include "framework/ui/notice/UpdateService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace zq
{
class LambdaThreadLauncher;

/** The new-version notice: "A new version of Quib MORVIKET is available", the
   change log when there is one, and the buttons "Yes" (open the download in the
   browser), "Not now" (again in a day) and "Skip this version" (never again for
   this version). The choice goes to "versioncheck.xml" when the notice is
   deleted, that is when its dialog closes.

    enterModalWindowIfNeeded starts the check on a worker thread
   ("newVersionCheck"); the dialog is shown on the message thread, over the
   editor when it still exists. Everything about the component runs on the
   message thread. */
class NewVersionAvailableComponent : public ComponentContainer, private juce::Button::Listener
{
public:
    struct EnterModalArgs
    {
        int productNumber = 0;
        juce::File settingsFile; // "versioncheck.xml" in the user folder
        // The editor over which the dialog shows; the dialog shows without a parent
        // once it has gone.
        juce::Component::SafePointer<juce::Component> parent;
        LambdaThreadLauncher* launcher = nullptr; // none: the process-wide default launcher

        juce::String serviceBaseUrl = UpdateService::getConfiguredBaseUrl();
        int serviceTimeoutMs = 10000;       // each of the connection and read time-outs
        std::function<juce::int64()> clock; // none: the system's clock
    };

    /** Starts the check and returns at once. Message thread. */
    static void enterModalWindowIfNeeded (const EnterModalArgs& args);

    /** Where the finished notice goes instead of a dialog window, for tests that
       answer it; an empty function puts the dialog window back. */
    using DialogPresenter =
        std::function<void (std::unique_ptr<NewVersionAvailableComponent>, juce::Component* parent)>;
    static void setDialogPresenter (DialogPresenter presenter);

    NewVersionAvailableComponent (const juce::String& componentName, const UpdateReply& reply,
                                  const juce::File& settingsFile, std::function<juce::int64()> clock = {});
    ~NewVersionAvailableComponent() override;

    static constexpr int modalId = 5;
    static constexpr const char* dialogTitle = "New version available";
    static constexpr const char* threadName = "newVersionCheck";
    static constexpr int threadStopTimeoutMs = 60000;
    /** Longer runs of the change log without white space are broken into lines of this length. */
    static constexpr int maxChangeLogWordLength = 64;

private:
    void buttonClicked (juce::Button* button) override;

    static void runNewVersionCheck_ (const EnterModalArgs& args);
    static void showNewVersionDialog_ (const EnterModalArgs& args, const UpdateReply& reply);

    juce::String latestVersion;
    juce::URL downloadUrl;
    juce::String changeLogText;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::function<juce::int64()> clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewVersionAvailableComponent)
};
} // namespace zq
