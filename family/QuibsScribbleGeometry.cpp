/*
 * Stateless functions that turn a note's stored values into bounds and a scale, and a drag or a
 * resize back into values to store. Stored values are limited before place() uses them, so odd
 * input does not reach the bounds. Sizes and centres use the same integer halves in both
 * directions.
 */
#include "family/QuibsScribbleGeometry.h"

#include <cmath>

namespace QuibsScribbleGeometry
{
juce::String shownText (const juce::String& text)
{
    // Counts no further than it shows: a stored text may be megabytes long.
    const auto start = text.getCharPointer();
    if (start.lengthUpTo ((size_t)maximumShownLength + 1) <= (size_t)maximumShownLength)
        return text;
    return juce::String (start, (size_t)maximumShownLength) + juce::String::fromUTF8 ("\xe2\x80\xa6");
}

float shownHeight (float height)
{
    // Comparisons with NaN are false, so jlimit alone would let it through.
    return std::isnan (height) ? minimumHeight : juce::jlimit (minimumHeight, maximumHeight, height);
}

juce::Point<int> shownCentre (juce::Point<int> centre)
{
    return {juce::jlimit (-coordinateLimit, coordinateLimit, centre.x),
            juce::jlimit (-coordinateLimit, coordinateLimit, centre.y)};
}

Placement place (juce::Point<int> wantedCentre, float height, int naturalWidth, int naturalHeight,
                 float tapeExactHeight)
{
    Placement p;
    // With a natural size of 100 by 40, a tape height of 40 and a note height of 30, the scale is
    // 0.75 and the size 75 by 30. A centre of (200, 100) then puts the top-left at (163, 85).
    p.scale = shownHeight (height) / tapeExactHeight;
    const int width = (int)std::ceil ((float)naturalWidth * p.scale);
    const int h = (int)std::ceil ((float)naturalHeight * p.scale);
    const auto centre = shownCentre (wantedCentre);
    p.bounds = {centre.x - width / 2, centre.y - h / 2, width, h};
    return p;
}

juce::Point<int> dragCentre (juce::Rectangle<int> b, juce::Rectangle<int> area, juce::Point<int> offset)
{
    const int x = juce::jlimit (area.getX(), area.getX() + juce::jmax (0, area.getWidth() - b.getWidth()),
                                b.getX() + offset.x);
    const int y = juce::jlimit (area.getY(), area.getY() + juce::jmax (0, area.getHeight() - b.getHeight()),
                                b.getY() + offset.y);
    // Half the note's own size, so that placing the note again at this centre gives back the
    // top-left, also where the note is larger than the area.
    return {x + b.getWidth() / 2, y + b.getHeight() / 2};
}

float resizedHeight (juce::Rectangle<int> b, juce::Point<int> offset, int naturalWidth, int naturalHeight,
                     float tapeExactHeight)
{
    // A natural size of 0 gives 0, which leaves the choice to the other axis.
    const auto ratio = [] (int size, int natural)
    { return natural > 0 ? (float)size / (float)natural : 0.0f; };
    // A 75 by 30 note of natural size 100 by 40, its grip dragged 10 to the right, has ratios 0.95
    // and 0.75; with a tape height of 40 the new height is 38.
    const float r = juce::jmax (ratio (juce::jmax (0, b.getHeight() + 2 * offset.y), naturalHeight),
                                ratio (juce::jmax (0, b.getWidth() + 2 * offset.x), naturalWidth));
    return juce::jlimit (minimumHeight, maximumHeight, tapeExactHeight * r);
}

float menuHeight (int sizeId)
{
    return 17.0f + (float)(sizeId - 4) * 6.25f;
}

TapeTiling tileTape (int startWidth, int middleWidth, int textWidth)
{
    TapeTiling tiling;
    // With start 10, middle 30 and text 50, x is 9 and 52 remain. The pieces are {9, 30} and {38,
    // 24}, x ends at 61 and endX is 60, which is start plus text.
    int x = startWidth - 1;
    int remaining = textWidth + 2;
    // A middle image narrower than 2 points cannot advance; the gap stays empty.
    if (middleWidth >= 2)
        while (remaining > 0)
        {
            const int step = juce::jmin (middleWidth - 1, remaining);
            tiling.pieces.push_back ({x, step + 1});
            x += step;
            remaining -= step;
        }
    else
        x += remaining;
    tiling.endX = x - 1;
    return tiling;
}
} // namespace QuibsScribbleGeometry
