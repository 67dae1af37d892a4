/*
 * Brackets a mouse press on a button with a parameter gesture, leaving two flags for applyClick to
 * read when the click arrives between mouseDown and mouseUp.
 */
#include "framework/ui/carers/ParameterButtonCarerBase.h"

namespace zq
{
ParameterButtonCarerBase::ParameterButtonCarerBase (PluginCore& coreToUse, const ParameterId& id,
                                                    juce::Button& buttonToCare)
    : SingleParameterWidgetCarer (coreToUse, id)
    , button (buttonToCare)
{
    button.addListener (this);
    button.addMouseListener (this, false);
}

ParameterButtonCarerBase::~ParameterButtonCarerBase()
{
    button.removeMouseListener (this);
    button.removeListener (this);
}

void ParameterButtonCarerBase::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
    {
        // Stays set until the release, so a click sent in between is undone by applyClick.
        pressedByAnotherButton = true;
        return;
    }
    // An already open gesture is not begun twice, so one release balances it.
    if (!button.isEnabled() || pressGestureOpen || getParameter() == nullptr)
        return;
    beginGesture();
    pressGestureOpen = true;
}

void ParameterButtonCarerBase::mouseUp (const juce::MouseEvent&)
{
    pressedByAnotherButton = false;
    if (!pressGestureOpen)
        return;
    pressGestureOpen = false;
    endGesture();
    recordUndoStep();
}
} // namespace zq
