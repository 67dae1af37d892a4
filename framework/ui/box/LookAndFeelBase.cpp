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
} // namespace zq::box
