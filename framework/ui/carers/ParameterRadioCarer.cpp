#include "framework/ui/carers/ParameterRadioCarer.h"

namespace zq
{
ParameterRadioCarer::ParameterRadioCarer (PluginCore& coreToUse, const ParameterId& id, int valueToUse,
                                          juce::Button& buttonToCare)
    : ParameterButtonCarerBase (coreToUse, id, buttonToCare)
    , value (valueToUse)
{
}

void ParameterRadioCarer::updateContent (const juce::var&)
{
    if (auto* parameter = getParameter())
        button.setToggleState (parameter->getIndex() == value, juce::dontSendNotification);
}

void ParameterRadioCarer::buttonClicked (juce::Button*)
{
    // Turning another button of the group on turns this one off with a click of its own: nothing
    // to set then. A click on the button already on sets the same index again, which changes
    // nothing in the core.
    if (button.getToggleState() && getParameter() != nullptr)
        applyClick ([this] { core.setParameterIndex (parameterId, value, true, nullptr); });
}
} // namespace zq
