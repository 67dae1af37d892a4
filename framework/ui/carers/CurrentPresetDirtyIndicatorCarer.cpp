/*
 * Ties an indicator to a core through the base class; held by reference, the indicator must
 * outlive this carer.
 */
#include "framework/ui/carers/CurrentPresetDirtyIndicatorCarer.h"

namespace zq
{
CurrentPresetDirtyIndicatorCarer::CurrentPresetDirtyIndicatorCarer (PluginCore& coreToUse,
                                                                    juce::Component& indicatorToCare)
    : PluginWidgetCarer (coreToUse)
    , indicator (indicatorToCare)
{
}
} // namespace zq
