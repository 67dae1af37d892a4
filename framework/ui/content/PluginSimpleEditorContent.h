#pragma once

#include "framework/plugin/PluginCore.h"
#include "framework/runtime/ProductIdentity.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zq
{
/** The framework's base for the content a plug-in core shows in its editor. A product's content
    derives from juce::Component and from this class; the start-up alerts are attached to that
    component.

    It listens to the core, merges newly installed factory banks into the user's library when
    asked to, and on the first message-loop pass after construction tells the user about a
    preset database that cannot be used (each alert at most once per process, however many
    contents are made) and about merged banks, then calls update() once. Message thread. */
class PluginSimpleEditorContent : public PluginCore::Listener, public juce::AsyncUpdater
{
public:
    /** `keptOption` is stored for the product and not used here; `mergeNewFactoryBanks` appends
        the factory banks newer than the user library's version to it now. */
    PluginSimpleEditorContent (PluginCore& core, bool keptOption, bool mergeNewFactoryBanks);
    ~PluginSimpleEditorContent() override;

    /** Calls updateContent with an empty argument, whatever the kind. */
    void stateLoaded (PluginCore&, int kind) override;
    void update() override {}
    void updateContent (const juce::var&) override {}

    /** The start-up messages, then update(). */
    void handleAsyncUpdate() override;

    PluginCore& getCore() const noexcept { return core; }
    bool getKeptOption() const noexcept { return keptOption; }

    static constexpr const char* databaseAlertTitle = QM_PRODUCT_NAME " error";
    static constexpr const char* newBanksAlertTitle = "New banks added!";

    /** Where the alerts go instead of the desktop's message boxes, for tests that answer them;
        an empty function puts the message boxes back. */
    using AlertPresenter = std::function<void (const juce::String& title, const juce::String& message,
                                               juce::Component* associatedComponent)>;
    static void setAlertPresenter (AlertPresenter presenter);

    /** For tests: the next content shows the once-per-process database alerts again. */
    static void forgetShownAlerts();

private:
    void showStartupMessages_();
    void showAlert_ (const juce::String& title, const juce::String& message);

    PluginCore& core;
    const bool keptOption;
    int newBanksCount = 0;

    JUCE_DECLARE_NON_COPYABLE (PluginSimpleEditorContent)
};
} // namespace zq
