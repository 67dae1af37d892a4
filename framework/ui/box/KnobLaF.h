#pragma once

#include "framework/ui/box/LookAndFeelBase.h"

#include <optional>

namespace zq::box
{
/** A rotary slider drawn as one of its box's numbered frames: with N frames, position p shows
    frame (int) ((N - 1) * p + 0.5). Message thread. */
class KnobLaF : public StationaryWidgetLookAndFeelBase
{
public:
    /** With a preload mode the box starts preloading its frames. */
    KnobLaF (Box& box, std::optional<Box::PreloadFrames> preload, int releaseDelaySeconds);

    /** The frame index the knob shows at a position 0..1 (clamped to the frames). */
    static int frameIndexFor (int numFrames, float position);

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider& slider) override;
};
} // namespace zq::box
