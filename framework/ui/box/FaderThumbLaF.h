#pragma once

#include "framework/ui/box/LookAndFeelBase.h"

#include <optional>

namespace zq::box
{
/** A linear slider drawn as its box's thumb ("vthumb", else "hthumb", else "thumb") over a
    transparent track. The hit-test image (the thumb's size) marks the part of the thumb that can
    be grabbed: its middle is the point the slider position marks (the thumb offset), and its
    margins inside the thumb are the track insets. Message thread. */
class FaderThumbLaF : public LookAndFeelBase
{
public:
    struct Options
    {
        int releaseDelaySeconds = -1;
        std::optional<int> thumbOffset;       // replaces the offset the hit-test image gives
        juce::BorderSize<int> insetReduction; // taken off the insets the hit-test image gives
    };

    FaderThumbLaF (Box& box, const Options& options);
    /** The geometry the hit-test image gives, released after `releaseDelaySeconds`. */
    FaderThumbLaF (Box& box, int releaseDelaySeconds);

    const ScaledImage& getThumb() const noexcept { return thumb; }
    int getThumbOffset() const noexcept { return thumbOffset; }
    juce::BorderSize<int> getTrackInsets() const noexcept { return trackInsets; }

    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                           float minPosition, float maxPosition, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;
    /** True only along the column (or row) that the thumb's grabbable part travels. */
    bool hitTest (juce::Component& component, int x, int y) override;

private:
    enum class Orientation
    {
        vertical,
        horizontal,
        unknown
    };

    ScaledImage thumb;
    Orientation orientation = Orientation::unknown;
    int thumbOffset = 0;
    juce::BorderSize<int> trackInsets;
    std::optional<juce::Rectangle<int>> grabBounds;
};
} // namespace zq::box
