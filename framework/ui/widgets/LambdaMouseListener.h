/*
 * Lets code handle a component's mouse events by assigning functions instead of deriving a
 * listener class. JUCE calls the overrides, and each looks up its public function at that moment,
 * so a function can be set, replaced or cleared between events. Wheel and magnify events carry a
 * second argument, so their overrides do the empty test themselves instead of going through call_.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace murt
{
// A mouse listener that forwards each callback to a stored function; an empty function ignores
// its callback. Message thread.
class LambdaMouseListener : public juce::MouseListener
{
public:
    using EventFunction = std::function<void (const juce::MouseEvent&)>;

    // A function must not replace or clear itself while it runs, since that destroys the closure
    // being executed.
    EventFunction onMouseMove;
    EventFunction onMouseEnter;
    EventFunction onMouseExit;
    EventFunction onMouseDown;
    EventFunction onMouseDrag;
    EventFunction onMouseUp;
    EventFunction onMouseDoubleClick;
    std::function<void (const juce::MouseEvent&, const juce::MouseWheelDetails&)> onMouseWheelMove;
    std::function<void (const juce::MouseEvent&, float scaleFactor)> onMouseMagnify;

    void mouseMove (const juce::MouseEvent& e) override { call_ (onMouseMove, e); }
    void mouseEnter (const juce::MouseEvent& e) override { call_ (onMouseEnter, e); }
    void mouseExit (const juce::MouseEvent& e) override { call_ (onMouseExit, e); }
    void mouseDown (const juce::MouseEvent& e) override { call_ (onMouseDown, e); }
    void mouseDrag (const juce::MouseEvent& e) override { call_ (onMouseDrag, e); }
    void mouseUp (const juce::MouseEvent& e) override { call_ (onMouseUp, e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { call_ (onMouseDoubleClick, e); }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (onMouseWheelMove)
            onMouseWheelMove (e, wheel);
    }
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override
    {
        if (onMouseMagnify)
            onMouseMagnify (e, scaleFactor);
    }

private:
    // The test is needed because calling an empty std::function throws std::bad_function_call.
    static void call_ (const EventFunction& function, const juce::MouseEvent& e)
    {
        if (function)
            function (e);
    }
};
} // namespace murt
