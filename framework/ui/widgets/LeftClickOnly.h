#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// A JUCE button that only the left mouse button presses, drags and clicks: a right or middle
// press neither arms nor highlights it. A left press whose release comes as another button's
// (JUCE reports the release of the last button let go) leaves the button unarmed, unclicked.
// Message thread.
template <class ButtonType>
class LeftClickOnly : public ButtonType
{
public:
    using ButtonType::ButtonType;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            ButtonType::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            ButtonType::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            ButtonType::mouseUp (e);
        else if (this->isDown())
            this->setState (this->isMouseOver() ? juce::Button::buttonOver : juce::Button::buttonNormal);
    }

    void focusGained (juce::Component::FocusChangeType cause) override
    {
        // Focus that comes with a right press must not show the button pressed.
        if (this->isMouseButtonDown() && !juce::ModifierKeys::currentModifiers.isLeftButtonDown())
            return;
        ButtonType::focusGained (cause);
    }
};
} // namespace zq
