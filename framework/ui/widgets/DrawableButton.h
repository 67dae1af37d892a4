#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// A JUCE drawable button whose image always fills the button minus the edge indent, whatever
// the style or background. Message thread.
class DrawableButton : public juce::DrawableButton
{
public:
    using juce::DrawableButton::DrawableButton;

    juce::Rectangle<float> getImageBounds() const override;
};
} // namespace zq
