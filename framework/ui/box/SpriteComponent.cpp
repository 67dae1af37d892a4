#include "framework/ui/box/SpriteComponent.h"

#include "framework/ui/box/LookAndFeelBase.h"

#include <cstdint>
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
// The first byte in [from, to) at which two rows differ, or `to` when none does; eight bytes at a
// time, as a needle's row differs in a few pixels among hundreds.
size_t firstDifference (const juce::uint8* a, const juce::uint8* b, size_t from, size_t to) noexcept
{
    auto i = from;
    for (; i + 8 <= to; i += 8)
    {
        uint64_t wa, wb;
        std::memcpy (&wa, a + i, 8);
        std::memcpy (&wb, b + i, 8);
        if (wa != wb)
            break;
    }
    for (; i < to; ++i)
        if (a[i] != b[i])
            return i;
    return to;
}

// The last byte in [from, to) at which two rows differ, or `to` when none does.
size_t lastDifference (const juce::uint8* a, const juce::uint8* b, size_t from, size_t to) noexcept
{
    auto i = to;
    for (; i >= from + 8; i -= 8)
    {
        uint64_t wa, wb;
        std::memcpy (&wa, a + i - 8, 8);
        std::memcpy (&wb, b + i - 8, 8);
        if (wa != wb)
            break;
    }
    for (; i > from; --i)
        if (a[i - 1] != b[i - 1])
            return i - 1;
    return to;
}

// The pixel bounds in which two images of one size and format differ; empty when alike.
juce::Rectangle<int> differingPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    const auto stride = static_cast<size_t> (pa.pixelStride);
    const auto rowBytes = static_cast<size_t> (pa.width) * stride;
    const auto differs = [&] (int y)
    { return std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), rowBytes) != 0; };
    int top = 0, bottom = pa.height - 1;
    while (top <= bottom && !differs (top))
        ++top;
    if (top > bottom)
        return {};
    while (!differs (bottom))
        --bottom;
    // Only bytes left of the leftmost difference found so far, and right of the rightmost, can
    // widen the bounds.
    size_t left = rowBytes, right = 0; // in bytes: [left, right) holds every difference
    for (int y = top; y <= bottom; ++y)
    {
        const auto* ra = pa.getLinePointer (y);
        const auto* rb = pb.getLinePointer (y);
        if (const auto first = firstDifference (ra, rb, 0, left); first < left)
            left = first;
        if (const auto last = lastDifference (ra, rb, right, rowBytes); last < rowBytes)
            right = last + 1;
    }
    return juce::Rectangle<int>::leftTopRightBottom (
        static_cast<int> (left / stride), top, static_cast<int> ((right + stride - 1) / stride), bottom + 1);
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
