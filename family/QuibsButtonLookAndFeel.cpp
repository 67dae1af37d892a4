/*
 * Paints buttons as flat fills with an optional stroked icon and centred text. Both drawing
 * methods settle the on state through the same helper, so background, icon and text agree on it.
 * Colours come from the button or this look while it is enabled, and from the palette's fixed
 * disabled ones otherwise.
 */
#include "family/QuibsButtonLookAndFeel.h"

#include "family/QuibsPalette.h"

namespace
{
// Toggling buttons show their state; momentary ones are "on" while pressed.
bool isOn (const juce::Button& button, bool isDown)
{
    return button.getClickingTogglesState() ? button.getToggleState() : isDown;
}

juce::Colour ownColour (const juce::Button& button, int colourId)
{
    // False keeps parent components out of the search: the button's own colour counts first, then
    // its look-and-feel's.
    return button.findColour (colourId, false);
}
} // namespace

QuibsButtonLookAndFeel::QuibsButtonLookAndFeel()
    : typeface (QuibsPalette::getTypeface (QuibsPalette::regularTypefaceName))
{
    setColour (juce::TextButton::buttonColourId, QuibsPalette::buttonFill);
    setColour (juce::TextButton::buttonOnColourId, QuibsPalette::accent);
    setColour (juce::TextButton::textColourOffId, QuibsPalette::text);
    setColour (juce::TextButton::textColourOnId, QuibsPalette::textOn);
}

QuibsButtonLookAndFeel::~QuibsButtonLookAndFeel() = default;

// The area is the part of the path's coordinate space that is fitted to the button, which need not
// be the path's bounds, so it can include blank space around the icon.
void QuibsButtonLookAndFeel::setIcon (const juce::Path& path, const juce::PathStrokeType& stroke,
                                      juce::Rectangle<float> area, juce::RectanglePlacement placement)
{
    icon = path;
    iconStroke = stroke;
    iconArea = area;
    iconPlacement = placement;
}

void QuibsButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                   const juce::Colour&, bool, bool isDown)
{
    const bool on = isOn (button, isDown);
    if (button.isEnabled())
    {
        g.fillAll (
            ownColour (button, on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
        g.setColour (
            ownColour (button, on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    }
    else
    {
        // Disabled buttons look alike whatever colours they were given.
        g.fillAll (QuibsPalette::buttonFillDisabled);
        g.setColour (QuibsPalette::textDisabled);
    }

    // An area without width or height cannot be scaled to the button.
    if (icon.isEmpty() || iconArea.getWidth() <= 0.0f || iconArea.getHeight() <= 0.0f)
        return;
    const juce::Graphics::ScopedSaveState keep (g);
    // The transform scales the stroke as well: with a centred placement, a 10 by 10 area in a 40
    // by 20 button doubles in size, and a stroke 1 wide is drawn 2 wide.
    g.addTransform (iconPlacement.getTransformToFit (iconArea, button.getLocalBounds().toFloat()));
    g.strokePath (icon, iconStroke);
}

void QuibsButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool isDown)
{
    const bool on = isOn (button, isDown);
    g.setColour (button.isEnabled() ? ownColour (button, on ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                                    : QuibsPalette::textDisabled.colour());

    // The font's height is chosen so that its ascent is exactly h pixels.
    const auto height = (float)button.getHeight();
    // For example, a height of 40 and a ratio of 0.5 give an ascent of 20; a typeface whose ascent
    // is 0.8 of its height then needs a font height of 25, and the margin is 10.
    const auto ascent = height * textHeightRatio;
    g.setFont (juce::Font (typeface).withHeight (ascent / typeface->getAscent()));
    const auto margin = (height - ascent) * 0.5f;
    const auto area = button.getLocalBounds().toFloat().reduced (margin);
    g.drawText (button.getButtonText(), area, juce::Justification::centred, true);
}
