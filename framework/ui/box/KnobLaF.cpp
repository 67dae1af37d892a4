/*
 * Draws a knob by turning the slider's position into a frame index and painting that numbered
 * frame at the component's origin.
 */
#include "framework/ui/box/KnobLaF.h"

namespace zq::box
{
KnobLaF::KnobLaF (Box& b, std::optional<Box::PreloadFrames> preload, int releaseDelaySeconds)
    : StationaryWidgetLookAndFeelBase (b, releaseDelaySeconds)
{
    if (preload.has_value())
        box.preloadFrames (*preload);
}

int KnobLaF::frameIndexFor (int numFrames, float position)
{
    // With no frames, the upper limit below would be -1, under the lower one.
    if (numFrames <= 1)
        return 0;
    // Adding 0.5 before truncating rounds to the nearest: 5 frames at 0.63 give 3.02, so frame 3.
    const auto index = static_cast<int> (static_cast<float> (numFrames - 1) * position + 0.5f);
    return juce::jlimit (0, numFrames - 1, index);
}

void KnobLaF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float, float,
                                juce::Slider& slider)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (getDrawingOpacity (slider));
    box.getNumberedFrame (frameIndexFor (box.getNumFrames(), position)).drawAt (g, 0, 0);
}
} // namespace zq::box
