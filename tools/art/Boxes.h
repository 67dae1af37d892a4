#pragma once

#include "product/editor/PanelLayout.h"
#include "tools/art/Art.h"

#include <functional>
#include <optional>
#include <vector>

namespace art
{
/** One image entry of a box: "<name>@<scale>x.png", drawn at width x height points. */
struct FrameSpec
{
    juce::String name;
    int scale = 2;
    int width = 0, height = 0;
    std::function<void (Canvas&)> draw;
    std::function<juce::Image (int scale)> mask; // a hit-test mask drawn pixel by pixel instead
    int sameAs = -1;                             // index of an earlier frame of the box with the same pixels
};

struct BoxSpec
{
    desk::AssetBox id;
    std::vector<FrameSpec> frames;
    std::vector<std::pair<juce::String, juce::MemoryBlock>> otherEntries; // after the frames
    // A box with the same entries as another's is no file of its own: its record names that file.
    std::optional<desk::AssetBox> fileOf;
};

/** Every box's entries, in catalogue order; the scribble box carries `scribbleTypeface`. */
std::vector<BoxSpec> describeBoxes (const juce::MemoryBlock& scribbleTypeface);
} // namespace art
