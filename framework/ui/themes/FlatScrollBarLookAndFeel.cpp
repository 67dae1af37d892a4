/*
 * Paints a scroll bar as two rounded fills, the track and then the inset thumb, and supplies the
 * sizes JUCE needs to lay the bar out. The setters store insets and radii that both the painting
 * and the minimum thumb size read, so a change shows at the next repaint or layout.
 */
#include "framework/ui/themes/FlatScrollBarLookAndFeel.h"

#include <algorithm>

namespace murt
{
FlatScrollBarLookAndFeel::FlatScrollBarLookAndFeel()
{
    setColour (thumbOverColourId, juce::Colour (0x1AFFFFFFu));
    setColour (thumbDownColourId, juce::Colour (0x33FFFFFFu));
}

void FlatScrollBarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y,
                                              int width, int height, bool isScrollbarVertical,
                                              int thumbStartPosition, int thumbSize, bool isMouseOver,
                                              bool isMouseDown)
{
    // A track colour set on the bar or on this look wins; otherwise the bar's background colour
    // fills the track.
    const auto trackColourSet = bar.isColourSpecified (juce::ScrollBar::trackColourId) ||
                                isColourSpecified (juce::ScrollBar::trackColourId);
    const auto track = bar.findColour (trackColourSet ? juce::ScrollBar::trackColourId
                                                      : juce::ScrollBar::backgroundColourId);
    zq::fillRoundedRectangle (g, track, juce::Rectangle<int> (x, y, width, height).toFloat(), cornerRadii);

    // A disabled bar shows its track without a thumb.
    if (!bar.isEnabled())
        return;

    auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);
    // Down is tested first because the mouse is normally also over the thumb while it is pressed.
    if (isMouseDown)
        thumb = thumb.overlaidWith (bar.findColour (thumbDownColourId));
    else if (isMouseOver)
        thumb = thumb.overlaidWith (bar.findColour (thumbOverColourId));

    const auto& in = thumbInsets;
    const auto area =
        isScrollbarVertical
            ? juce::Rectangle<int> (x + in.getLeft(), thumbStartPosition + in.getTop(),
                                    width - in.getLeftAndRight(), thumbSize - in.getTopAndBottom())
            : juce::Rectangle<int> (thumbStartPosition + in.getLeft(), y + in.getTop(),
                                    thumbSize - in.getLeftAndRight(), height - in.getTopAndBottom());
    zq::fillRoundedRectangle (g, thumb, area.toFloat(), cornerRadii);
}

int FlatScrollBarLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    const auto& in = thumbInsets;
    // The visible part is kept at least as long as it is thick, and never under 10; a 12-pixel bar
    // with insets of 2 gives max(10, 8) + 4 = 14.
    if (bar.isVertical())
        return std::max (10, bar.getWidth() - in.getLeftAndRight()) + in.getTopAndBottom();
    return std::max (10, bar.getHeight() - in.getTopAndBottom()) + in.getLeftAndRight();
}

int FlatScrollBarLookAndFeel::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    return bar.isVertical() ? bar.getWidth() : bar.getHeight();
}
} // namespace murt
