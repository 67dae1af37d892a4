#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The arithmetic of a scribble on screen: its size from the note, where a drag or a resize takes
// it, and how the tape's middle strip is tiled. All in points of the editor content, except the
// tape pieces, which are in the note's natural (unscaled) units.
namespace QuibsScribbleGeometry
{
constexpr float minimumHeight = 17.0f;
constexpr float maximumHeight = 42.0f;

// What a note shows of what it stores, which may come from any file: the text is measured and
// drawn up to these limits, and the centre is kept where every coordinate JUCE derives from it
// (scaled for the display, in the renderer's fixed point) stays an int.
constexpr int maximumShownLength = 256;
constexpr int maximumTextWidth = 1024;
constexpr int coordinateLimit = 1 << 20;

// The text's first characters, with an ellipsis when there are more.
juce::String shownText (const juce::String& text);
// The height shown: clamped to 17..42; not a number shows at 17.
float shownHeight (float height);
// The centre shown, each coordinate limited to +-coordinateLimit.
juce::Point<int> shownCentre (juce::Point<int> centre);

struct Placement
{
    juce::Rectangle<int> bounds;
    float scale = 1.0f;
};

// The note's component: its natural size scaled by the shown height over the tape's height,
// rounded up, centred on the shown centre (integer halves).
Placement place (juce::Point<int> centre, float height, int naturalWidth, int naturalHeight,
                 float tapeExactHeight);

// The new centre when the note pressed at `boundsAtPress` is dragged by `offset`: its top-left
// stays inside the area; on an axis where the note is larger than the area, the top-left stays
// at the area's corner.
juce::Point<int> dragCentre (juce::Rectangle<int> boundsAtPress, juce::Rectangle<int> area,
                             juce::Point<int> offset);

// The new height when the grip is dragged by `offset`: the note stays centred, so the offset
// counts twice; the larger of the two axes' ratios wins; clamped to 17..42.
float resizedHeight (juce::Rectangle<int> boundsAtPress, juce::Point<int> offset, int naturalWidth,
                     int naturalHeight, float tapeExactHeight);

// The height of item `sizeId` (4 to 8) of the Size menu: 17, 23.25, 29.5, 35.75, 42.
float menuHeight (int sizeId);

struct TapePiece
{
    int x = 0;     // where the piece is drawn
    int width = 0; // how many points of the tape middle's left edge it shows
};

// The middle strip between a tape start of `startWidth` and the text's end: pieces of the tape
// middle overlapping by one point. `endX` is where the tape end goes.
struct TapeTiling
{
    std::vector<TapePiece> pieces;
    int endX = 0;
};
TapeTiling tileTape (int startWidth, int middleWidth, int textWidth);
} // namespace QuibsScribbleGeometry
