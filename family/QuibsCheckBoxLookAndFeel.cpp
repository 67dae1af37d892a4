/*
 * Paints toggle buttons from two things prepared once in the constructor: the label font, whose
 * height also sets the size of the square, and a tick outline kept in arbitrary units. The colours
 * set there are defaults of this look, found by findColour when a button has no colour of its own.
 * Painting goes from left to right: square, tick, gap, label.
 */
#include "family/QuibsCheckBoxLookAndFeel.h"

#include "family/QuibsPalette.h"
#include "framework/ui/themes/SharedLook.h"

QuibsCheckBoxLookAndFeel::QuibsCheckBoxLookAndFeel()
    : labelFont (QuibsPalette::getFont (QuibsPalette::regularTypefaceName, 18.0f))
{
    // The units don't matter, since drawing scales the outline to the square; what counts is the
    // proportion between the 0.3 stroke and the path.
    juce::Path tick;
    tick.startNewSubPath (0.0f, 0.0f);
    tick.lineTo (0.5f, 0.5f);
    tick.lineTo (1.5f, -0.5f);
    juce::PathStrokeType (0.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (tickShape, tick);

    setColour (juce::TextButton::buttonColourId, QuibsPalette::buttonFill);
    setColour (juce::TextButton::textColourOffId, QuibsPalette::text);
    setColour (juce::ToggleButton::tickColourId, QuibsPalette::text);
}

QuibsCheckBoxLookAndFeel::~QuibsCheckBoxLookAndFeel() = default;

QuibsCheckBoxLookAndFeel* QuibsCheckBoxLookAndFeel::getInstance()
{
    return zq::getSharedLook<QuibsCheckBoxLookAndFeel>();
}

void QuibsCheckBoxLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const int w = button.getWidth(), h = button.getHeight();
    // For a font height of 18 and a button 30 high, side is 19 and the square starts at y = 5; a
    // button 12 high limits it to 12. A button narrower than side narrows column, so the square is
    // centred on it and overhangs both edges.
    const int side = juce::jmin ((int)(labelFont.getHeight() + 1.0f), h);
    const int column = juce::jmin (side, w);
    const juce::Rectangle<int> square ((column - side) / 2, (h - side) / 2, side, side);

    g.setColour (button.findColour (juce::TextButton::buttonColourId, false));
    g.fillRect (square);

    if (button.getToggleState())
    {
        const juce::Rectangle<float> tickArea ((float)(square.getX() + 2), (float)(square.getY() + 2),
                                               (float)juce::jmax (0, side - 4),
                                               (float)juce::jmax (0, side - 4));
        g.setColour (button.findColour (juce::ToggleButton::tickColourId, false));
        g.fillPath (tickShape,
                    tickShape.getTransformToScaleToFit (tickArea, true, juce::Justification::centred));
    }

    // Limiting the gap keeps the label's width from going negative: with side 19 the gap is 6 and
    // the text starts at 25, but at w = 22 the gap shrinks to 3 and the width is 0.
    const int gap = juce::jmin (w - column, side / 3);
    g.setColour (button.findColour (juce::TextButton::textColourOffId, false));
    g.setFont (labelFont);
    g.drawText (button.getButtonText(), column + gap, 0, w - column - gap, h,
                juce::Justification::centredLeft, true);
}
