#pragma once

#include "framework/ui/carers/PluginWidgetCarer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// Shows the current setup's source preset name in a label, or bank name + separator + preset
// name when the show-bank flag is set and the bank name is not empty. The label is referenced,
// not owned; the owner sets the flag and then calls update(). Message thread.
class CurrentPresetNameDisplayCarer : public PluginWidgetCarer
{
public:
    CurrentPresetNameDisplayCarer (PluginCore& core, juce::Label& label);

    void setShowBank (bool show) noexcept { showBank = show; }
    void setSeparator (const juce::String& text) { separator = text; }

    void stateLoaded (PluginCore&, int) override { update(); }
    void sourcePresetChanged (PluginCore&) override { update(); }
    void updateContent (const juce::var&) override;

private:
    juce::Label& label;
    bool showBank = false;
    juce::String separator{" - "};
};
} // namespace zq
