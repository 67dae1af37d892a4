/*
 * Lists the parameter's value texts as menu items and turns the chosen item back into an index.
 */
#include "framework/ui/carers/ParameterValueMenuCarer.h"

namespace zq
{
void ParameterValueMenuCarer::fillMenu (juce::PopupMenu& menu)
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;
    const auto current = parameter->getIndex();
    for (int i = 0; i < parameter->getNumValues(); ++i)
    {
        juce::String text;
        parameter->getTextForIndex (i, text);
        // JUCE reports 0 for a dismissed menu, so ids start at 1: index 2 becomes item 3.
        menu.addItem (i + 1, text, true, i == current);
    }
}

bool ParameterValueMenuCarer::applyMenuResult (juce::PopupMenu&, int result)
{
    if (result == 0 || getParameter() == nullptr)
        return false;
    core.setParameterIndex (parameterId, result - 1, true, nullptr);
    return true;
}
} // namespace zq
