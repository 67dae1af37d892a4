/*
 * Composes the label's text from the setup's source names on each update, so bank "A" and preset
 * "B" can read "A - B".
 */
#include "framework/ui/carers/CurrentPresetNameDisplayCarer.h"

#include "framework/plugin/PluginSetup.h"

namespace zq
{
CurrentPresetNameDisplayCarer::CurrentPresetNameDisplayCarer (PluginCore& coreToUse, juce::Label& labelToCare)
    : PluginWidgetCarer (coreToUse)
    , label (labelToCare)
{
}

void CurrentPresetNameDisplayCarer::updateContent (const juce::var&)
{
    auto* setup = core.getSetup();
    // Without a setup the label keeps its last text.
    if (setup == nullptr)
        return;
    auto text = setup->getSourcePresetName();
    if (showBank && setup->getSourceBankName().isNotEmpty())
        text = setup->getSourceBankName() + separator + text;
    label.setText (text, juce::dontSendNotification);
}
} // namespace zq
