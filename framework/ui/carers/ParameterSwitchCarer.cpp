/*
 * Sorts the parameter into a switch kind before showing its state and again on each click, so the
 * button reads and writes the same sort of value. Refreshes set the button without notification,
 * so they do not come back as clicks.
 */
#include "framework/ui/carers/ParameterSwitchCarer.h"

namespace zq
{
namespace
{
enum class SwitchKind
{
    none,
    boolValue,
    twoValueIndex
};

SwitchKind switchKindOf (const Parameter& parameter)
{
    const auto code = parameter.getTypeCode();
    if (code == 4 || code == 5)
        return SwitchKind::boolValue;
    // The value count matters here: code 6 with three values is no switch, and the button is then
    // neither refreshed nor obeyed.
    if (code >= 6 && code <= 9 && parameter.getNumValues() == 2)
        return SwitchKind::twoValueIndex;
    return SwitchKind::none;
}
} // namespace

void ParameterSwitchCarer::updateContent (const juce::var&)
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;
    switch (switchKindOf (*parameter))
    {
        case SwitchKind::boolValue:
            button.setToggleState (parameter->getBoolValue(), juce::dontSendNotification);
            break;
        case SwitchKind::twoValueIndex:
            button.setToggleState (parameter->getIndex() != 0, juce::dontSendNotification);
            break;
        case SwitchKind::none:
            break;
    }
}

void ParameterSwitchCarer::buttonClicked (juce::Button*)
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;
    // JUCE flips a button that toggles on click before it calls the listeners, so this is the new
    // state.
    const bool on = button.getToggleState();
    switch (switchKindOf (*parameter))
    {
        case SwitchKind::boolValue:
            applyClick ([&] { core.setParameterBoolValue (parameterId, on, true, nullptr); });
            break;
        case SwitchKind::twoValueIndex:
            applyClick ([&] { core.setParameterIndex (parameterId, on ? 1 : 0, true, nullptr); });
            break;
        case SwitchKind::none:
            break;
    }
}
} // namespace zq
