#pragma once

#include "framework/ui/carers/PluginWidgetCarer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// Shows an indicator component exactly while the core's state is dirty. The indicator is
// referenced, not owned. Message thread.
class CurrentPresetDirtyIndicatorCarer : public PluginWidgetCarer
{
public:
    CurrentPresetDirtyIndicatorCarer (PluginCore& core, juce::Component& indicator);

    void dirtyChanged (PluginCore&) override { update(); }
    void updateContent (const juce::var&) override { indicator.setVisible (core.isDirty()); }

private:
    juce::Component& indicator;
};
} // namespace zq
