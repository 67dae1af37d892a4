#include "framework/ui/box/SpriteComponent.h"

#include "framework/ui/box/LookAndFeelBase.h"

namespace zq
{
void AbstractSpriteComponent::setFrame (int frame)
{
    if (static_cast<unsigned> (frame) >= static_cast<unsigned> (getNumFrames()) || frame == currentFrame)
        return;
    currentFrame = frame;
    repaint();
}

void AbstractSpriteComponent::startAnimation (int newEndFrame, int durationMs, int intervalMs)
{
    startFrame = currentFrame;
    endFrame = newEndFrame;
    startTime = juce::Time::getMillisecondCounter();
    endTime = startTime + static_cast<juce::uint32> (juce::jmax (0, durationMs));
    startTimer (juce::jmax (1, intervalMs));
}

void AbstractSpriteComponent::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();
    int frame;
    if (now < endTime)
    {
        frame = startFrame;
        if (now != startTime)
            frame += static_cast<int> (static_cast<juce::int64> (endFrame - startFrame) *
                                       static_cast<juce::int64> (now - startTime) /
                                       static_cast<juce::int64> (endTime - startTime));
    }
    else
    {
        stopTimer();
        frame = endFrame;
    }
    setFrame (frame);
}
} // namespace zq

namespace zq::box
{
SpriteComponent::SpriteComponent (Box& b, std::optional<Box::PreloadFrames> preload)
    : box (b)
{
    setColour (disabledOpacityColourId, juce::Colours::black.withAlpha (0.5f));
    if (preload.has_value())
        box.preloadFrames (*preload);
    if (const auto& hit = box.getHitTestImage(); hit.isValid())
        setSize (hit.getWidth(), hit.getHeight());
}

int SpriteComponent::getNumFrames() const
{
    return box.getNumFrames();
}

void SpriteComponent::paint (juce::Graphics& g)
{
    const auto frames = box.getNumFrames();
    if (frames == 0 || getCurrentFrame() >= frames)
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (isEnabled() ? 1.0f : findColour (disabledOpacityColourId).getFloatAlpha());
    box.getNumberedFrame (getCurrentFrame()).drawAt (g, 0, 0);
}

bool SpriteComponent::hitTest (int x, int y)
{
    const auto& image = box.getHitTestImage();
    return !image.isValid() || image.hitTest (x, y);
}
} // namespace zq::box
