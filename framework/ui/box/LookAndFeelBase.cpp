/*
 * Ties the release of a box's frames to the lifetime of the look that draws them, and supplies the
 * hit test, dimming and state drawing that concrete looks share. The destructor runs the box's
 * release timer callback directly or starts the timer. Dimming reads one colour id, which the
 * constructor fills with a default and a component can override.
 */
#include "framework/ui/box/LookAndFeelBase.h"

namespace zq::box
{
LookAndFeelBase::LookAndFeelBase (Box& b, int delay)
    : box (b)
    , releaseDelaySeconds (delay)
{
    setColour (disabledOpacityColourId, juce::Colours::black.withAlpha (0.5f));
}

LookAndFeelBase::~LookAndFeelBase()
{
    if (releaseDelaySeconds < 0 || !box.hasFrameSlots())
        return;
    // A delayed release needs a message manager to deliver the timer; once that is gone, as at
    // shutdown, the release is skipped and no new manager is created.
    auto& timer = box.getReleaseTimer();
    if (releaseDelaySeconds == 0)
        timer.timerCallback(); // marks the timer as in its callback while the release runs
    else if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        timer.startTimer (releaseDelaySeconds * 1000);
}

bool LookAndFeelBase::hitTest (juce::Component&, int x, int y)
{
    const auto& image = box.getHitTestImage();
    return !image.isValid() || image.hitTest (x, y);
}

float LookAndFeelBase::getDrawingOpacity (const juce::Component& component)
{
    return component.isEnabled() ? 1.0f : component.findColour (disabledOpacityColourId).getFloatAlpha();
}
// The result can be a reference to the fallback argument itself, so copy it or use it while that
// argument lives.
const ScaledImage& StationaryWidgetLookAndFeelBase::firstFrameOf (std::initializer_list<juce::String> names,
                                                                  const ScaledImage& fallback)
{
    for (const auto& name : names)
        if (const auto& frame = box.getFrame (name); frame.isValid())
            return frame;
    return fallback;
}

void StationaryWidgetLookAndFeelBase::drawStateImages (juce::Graphics& g, const StateImages& images,
                                                       const juce::Button& button, bool highlighted,
                                                       bool down) const
{
    // Keeps the lowered opacity of a disabled button from carrying over into later drawing with
    // the same Graphics.
    const juce::Graphics::ScopedSaveState saved (g);
    if (button.isEnabled())
        (down ? images.pressed : highlighted ? images.over : images.normal).drawAt (g, 0, 0);
    else if (images.disabled.isValid())
        images.disabled.drawAt (g, 0, 0);
    else
    {
        g.setOpacity (getDrawingOpacity (button));
        images.normal.drawAt (g, 0, 0);
    }
}
} // namespace zq::box
