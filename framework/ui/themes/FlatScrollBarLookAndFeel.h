#pragma once

#include "framework/ui/themes/RoundedRectangle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace murt
{
// Flat scroll bars without arrow buttons: track and thumb filled with settable corner radii, the
// thumb inset by settable borders and lightened while the mouse is over it or down on it.
// Colours are looked up on the bar, so colours set on the bar or on this look-and-feel apply.
// Message thread.
class FlatScrollBarLookAndFeel : public juce::LookAndFeel_V2
{
public:
    enum ColourIds
    {
        thumbOverColourId = 0x0FED0010,
        thumbDownColourId = 0x0FED0011
    };

    FlatScrollBarLookAndFeel();

    void setDefaultScrollbarWidth (int width) { defaultScrollbarWidth = width; }
    void setThumbInsets (juce::BorderSize<int> insets) { thumbInsets = insets; }
    void setButtonsVisible (bool visible) { buttonsVisible = visible; }
    void setCornerRadii (zq::CornerRadii radii) { cornerRadii = radii; }

    bool areScrollbarButtonsVisible() override { return buttonsVisible; }
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) override {}
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    juce::ImageEffectFilter* getScrollbarEffect() override { return nullptr; }
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;
    int getDefaultScrollbarWidth() override { return defaultScrollbarWidth; }
    int getScrollbarButtonSize (juce::ScrollBar&) override;

private:
    int defaultScrollbarWidth = 12;
    juce::BorderSize<int> thumbInsets;
    bool buttonsVisible = false;
    zq::CornerRadii cornerRadii;
};
} // namespace murt
