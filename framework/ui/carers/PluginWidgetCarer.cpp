/*
 * Keeps the carer on the core's listener list; the constructor cannot refresh, as updateContent is
 * pure virtual until the subclass exists.
 */
#include "framework/ui/carers/PluginWidgetCarer.h"

namespace zq
{
PluginWidgetCarer::PluginWidgetCarer (PluginCore& coreToUse)
    : core (coreToUse)
{
    JUCE_ASSERT_MESSAGE_THREAD
    core.addListener (this);
}

PluginWidgetCarer::~PluginWidgetCarer()
{
    JUCE_ASSERT_MESSAGE_THREAD
    core.removeListener (this);
}

void PluginWidgetCarer::update()
{
    updateContent ({});
}
} // namespace zq
