#include "framework/ui/box/SpriteComponent.h"

#include "framework/ui/box/LookAndFeelBase.h"

#include <cstring>

namespace zq
{
void AbstractSpriteComponent::setFrame (int frame)
{
    if (static_cast<unsigned> (frame) >= static_cast<unsigned> (getNumFrames()) || frame == currentFrame)
        return;
    const auto previous = currentFrame;
    currentFrame = frame;
    repaintFrameChange (previous, frame);
}

void AbstractSpriteComponent::repaintFrameChange (int, int)
{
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

namespace
{
// The pixel bounds in which two images of one size and format differ; empty when alike.
juce::Rectangle<int> differingPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = static_cast<size_t> (pa.width * pa.pixelStride);
    const auto differs = [&] (int y)
    { return std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), rowBytes) != 0; };
    int top = 0, bottom = pa.height - 1;
    while (top <= bottom && !differs (top))
        ++top;
    if (top > bottom)
        return {};
    while (!differs (bottom))
        --bottom;
    int left = pa.width, right = -1;
    for (int y = top; y <= bottom; ++y)
    {
        const auto* ra = pa.getLinePointer (y);
        const auto* rb = pb.getLinePointer (y);
        const auto stride = pa.pixelStride;
        const auto same = [ra, rb, stride] (int x)
        {
            for (int c = x * stride; c < (x + 1) * stride; ++c)
                if (ra[c] != rb[c])
                    return false;
            return true;
        };
        int x = 0;
        while (x < left && same (x))
            ++x;
        left = juce::jmin (left, x);
        x = pa.width - 1;
        while (x > right && same (x))
            --x;
        right = juce::jmax (right, x);
    }
    return juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

bool isShownInItsParents (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}
} // namespace

juce::Rectangle<int> SpriteComponent::getChangedArea (int fromFrame, int toFrame)
{
    if (fromFrame == toFrame)
        return {};
    const auto frames = getNumFrames();
    if (static_cast<unsigned> (fromFrame) >= static_cast<unsigned> (frames) ||
        static_cast<unsigned> (toFrame) >= static_cast<unsigned> (frames))
        return getLocalBounds();
    changedAreas.resize (static_cast<size_t> (frames));
    auto& cached = changedAreas[static_cast<size_t> (fromFrame)];
    if (cached.to == toFrame)
        return cached.area;

    // A frame not decoded yet is not decoded here: the paint that follows does it once.
    if (!box.isNumberedFrameDecoded (fromFrame) || !box.isNumberedFrameDecoded (toFrame))
        return getLocalBounds();
    const auto& a = box.getNumberedFrame (fromFrame);
    const auto& b = box.getNumberedFrame (toFrame);
    const auto& ia = a.getImage();
    const auto& ib = b.getImage();
    if (!a.isValid() || !b.isValid() || a.getScale() != b.getScale() || ia.getBounds() != ib.getBounds() ||
        ia.getFormat() != ib.getFormat())
        return getLocalBounds();

    juce::Rectangle<int> area;
    if (const auto pixels = differingPixels (ia, ib); !pixels.isEmpty())
    {
        // Whole points around the pixels, and one more on each side: a dense frame drawn
        // resampled, or any frame drawn zoomed, spreads a pixel into its neighbours.
        const auto s = juce::jmax (1, a.getScale());
        area = juce::Rectangle<int>::leftTopRightBottom (pixels.getX() / s, pixels.getY() / s,
                                                         (pixels.getRight() + s - 1) / s,
                                                         (pixels.getBottom() + s - 1) / s)
                   .expanded (1);
    }
    cached = {toFrame, area};
    return area;
}

void SpriteComponent::repaintFrameChange (int fromFrame, int toFrame)
{
    // Hidden, a repaint does nothing: nor need the frames be compared.
    if (!isShownInItsParents (*this))
        return;
    const auto area = getChangedArea (fromFrame, toFrame);
    if (!area.isEmpty())
        repaint (area);
}

bool SpriteComponent::hitTest (int x, int y)
{
    const auto& image = box.getHitTestImage();
    return !image.isValid() || image.hitTest (x, y);
}
} // namespace zq::box
