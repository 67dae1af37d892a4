#pragma once

#include "framework/plugin/PluginCore.h"

namespace zq
{
// Binds one widget of the editor to the plug-in core: a core listener that copies the model into
// its widget when the core reports a change, and turns the user's hand into core edits. The owner
// makes a carer after its widget, calls update() once, and deletes it before the widget and the
// core. Message thread.
class PluginWidgetCarer : public PluginCore::Listener
{
public:
    explicit PluginWidgetCarer (PluginCore& core);
    ~PluginWidgetCarer() override;

    // Refreshes the widget from the core at once.
    void update() override;
    void updateContent (const juce::var& unused) override = 0;

    PluginCore& getCore() const noexcept { return core; }

protected:
    PluginCore& core;

    JUCE_DECLARE_NON_COPYABLE (PluginWidgetCarer)
};
} // namespace zq
