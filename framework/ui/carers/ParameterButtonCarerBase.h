#pragma once

#include "framework/ui/carers/SingleParameterWidgetCarer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// The base of the carers that bind a button to a parameter. A left press on the enabled button
// opens the parameter's gesture; the button's click (which JUCE sends before the release reaches
// mouse listeners) sets the value; the release closes the gesture and records one undo step. A
// click that comes without a press (Space or Return on the focused button, an accessibility
// press) gets a gesture and a step of its own. Right and middle presses and presses on a
// disabled button open nothing and change nothing. The button is referenced, not owned.
// Message thread.
class ParameterButtonCarerBase : public SingleParameterWidgetCarer,
                                 public juce::MouseListener,
                                 public juce::Button::Listener
{
public:
    ParameterButtonCarerBase (PluginCore& core, const ParameterId& id, juce::Button& button);
    ~ParameterButtonCarerBase() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Button& getButton() const noexcept { return button; }

protected:
    // Runs the edit of a click: inside the press's gesture, or in one of its own.
    template <typename Edit>
    void applyClick (Edit&& edit)
    {
        if (pressedByAnotherButton)
        {
            // A button that clicks on any mouse button: put it back as the parameter stands.
            update();
            return;
        }
        if (pressGestureOpen)
            edit();
        else
            editInGestureOfItsOwn (edit);
    }

    juce::Button& button;

private:
    bool pressGestureOpen = false;
    bool pressedByAnotherButton = false;
};
} // namespace zq
