#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The family's flat button look: a plain rectangle in a palette colour with either a caption in
    "Myriad Pro Regular", its ascent a fraction of the button height, or a stroked vector icon
    fitted into the button. No hover state. An ordinary owned object: whoever makes it keeps it
    alive while buttons use it; set the icon or ratio right after construction. Message thread. */
class QuibsButtonLookAndFeel : public juce::LookAndFeel_V2
{
public:
    QuibsButtonLookAndFeel();
    ~QuibsButtonLookAndFeel() override;

    /** The icon, stroked as `stroke`, with `area` of its coordinates fitted into the button. */
    void setIcon (const juce::Path& path, const juce::PathStrokeType& stroke, juce::Rectangle<float> area,
                  juce::RectanglePlacement placement = juce::RectanglePlacement::centred);
    /** The caption's ascent as a fraction of the button height (0.5 unless set). */
    void setTextHeightRatio (float ratio) { textHeightRatio = ratio; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;

private:
    juce::Path icon;
    juce::PathStrokeType iconStroke{1.0f};
    juce::Rectangle<float> iconArea;
    juce::RectanglePlacement iconPlacement{juce::RectanglePlacement::centred};
    float textHeightRatio = 0.5f;
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE (QuibsButtonLookAndFeel)
};
