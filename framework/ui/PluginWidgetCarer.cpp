/*
 * Keeps the widget registered with core from construction to destruction; an update refreshes its
 * content without details.
 */
#include "framework/ui/PluginWidgetCarer.h"

namespace zq
{
PluginWidgetCarer::PluginWidgetCarer (PluginCore& coreToUse)
    : core (coreToUse)
{
    core.addListener (this);
}

PluginWidgetCarer::~PluginWidgetCarer()
{
    core.removeListener (this);
}

void PluginWidgetCarer::update()
{
    updateContent ({});
}
} // namespace zq
