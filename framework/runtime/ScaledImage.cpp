/*
 * Draws, measures and hit-tests images in points while the pixels stay dense. The constructor
 * fixes the bounds; both draw methods first ask for the averaged copy and otherwise draw the dense
 * pixels under a shrinking transform. That copy and its draw count sit behind a shared pointer
 * with no lock, so const draw calls can fill them but must stay on one thread. Opaque means an
 * alpha of exactly 255.
 */
#include "framework/runtime/ScaledImage.h"

#include <cmath>

namespace zq
{
namespace
{
// Each point's pixel is the mean of the scale x scale pixels it covers (premultiplied, so the
// mean is exact for any alpha), which is what drawing the dense image at 1 / scale approximates.
// Art without alpha keeps none: drawn, it is copied onto the window's image instead of blended,
// and every channel holds the same mean as it would with an opaque alpha beside it.
juce::Image averagedDown (const juce::Image& dense, int scale, juce::Rectangle<int> bounds)
{
    const auto format = dense.getFormat() == juce::Image::RGB ? juce::Image::RGB : juce::Image::ARGB;
    const auto channels = format == juce::Image::RGB ? 3 : 4;
    const auto source = dense.convertedToFormat (format);
    // Left uncleared, because the loops below write every pixel.
    juce::Image result (format, bounds.getWidth(), bounds.getHeight(), false);
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    const auto count = static_cast<juce::uint32> (scale * scale);
    for (int y = 0; y < bounds.getHeight(); ++y)
        for (int x = 0; x < bounds.getWidth(); ++x)
        {
            juce::uint32 sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < scale; ++dy)
            {
                // The bounds were rounded down, so these rows and columns stay inside the image: 5
                // pixel rows at scale 2 make 2 points, which read rows 0 to 3 and skip the last.
                const auto* row = in.getLinePointer (y * scale + dy) + x * scale * in.pixelStride;
                for (int dx = 0; dx < scale; ++dx)
                    for (int c = 0; c < channels; ++c)
                        sum[c] += row[dx * in.pixelStride + c];
            }
            auto* pixel = out.getPixelPointer (x, y);
            // Adding half the count rounds to the nearest value: at scale 2 a sum of 11 gives (11
            // + 2) / 4 = 3, not 2.
            for (int c = 0; c < channels; ++c)
                pixel[c] = static_cast<juce::uint8> ((sum[c] + count / 2) / count);
        }
    return result;
}
} // namespace

ScaledImage::ScaledImage (const juce::Image& newImage, int newScale)
    : image (newImage)
{
    if (!image.isValid())
    {
        image = {};
        return;
    }
    scale = newScale;
    const auto divisor = static_cast<float> (effectiveScale_());
    const auto width = static_cast<float> (image.getWidth()) / divisor;
    const auto height = static_cast<float> (image.getHeight()) / divisor;
    // The cast drops a partial point that exactBounds keeps: 101 pixels at scale 2 give 50 here
    // and 50.5 there.
    bounds = {0, 0, static_cast<int> (width), static_cast<int> (height)};
    exactBounds = {0.0f, 0.0f, width, height};
    // Without this record the draw methods always use the image itself; an image smaller than one
    // point has nothing to average into.
    if (scale > 1 && !bounds.isEmpty())
        pointDensityCopy = std::make_shared<PointDensityCopy>();
}

const juce::Image* ScaledImage::pointDensityImage_ (juce::Graphics& g) const
{
    if (pointDensityCopy == nullptr ||
        std::abs (g.getInternalContext().getPhysicalPixelScaleFactor() - 1.0f) > 1.0e-4f)
        return nullptr;
    auto& copy = pointDensityCopy->image;
    if (!copy.isValid())
    {
        // The count is shared too, so one draw each from two copies of the record is enough to
        // build the image.
        if (++pointDensityCopy->draws < 2)
            return nullptr;
        copy = averagedDown (image, effectiveScale_(), bounds);
    }
    return &copy;
}

ScaledImage ScaledImage::fromStream (juce::InputStream& stream, int scale)
{
    return ScaledImage (juce::ImageFileFormat::loadFrom (stream), scale);
}

void ScaledImage::drawAt (juce::Graphics& g, int x, int y) const
{
    if (!image.isValid())
        return;
    if (const auto* pointImage = pointDensityImage_ (g))
    {
        g.drawImageAt (*pointImage, x, y, false);
        return;
    }
    const auto s = effectiveScale_();
    juce::Graphics::ScopedSaveState saved (g);
    // Positions are multiplied by the same factor the transform divides by: at scale 2, x = 10 is
    // drawn at 20 and lands on 10. The saved state takes the transform off again.
    g.addTransform (juce::AffineTransform::scale (1.0f / static_cast<float> (s)));
    g.drawImageAt (image, x * s, y * s, false);
}

void ScaledImage::drawRegion (juce::Graphics& g, juce::Rectangle<int> destination,
                              juce::Rectangle<int> source) const
{
    if (!image.isValid())
        return;
    if (const auto* pointImage = pointDensityImage_ (g))
    {
        g.drawImage (*pointImage, destination.getX(), destination.getY(), destination.getWidth(),
                     destination.getHeight(), source.getX(), source.getY(), source.getWidth(),
                     source.getHeight(), false);
        return;
    }
    const auto k = effectiveScale_();
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / static_cast<float> (k)));
    // The transform shrinks the destination back to its size in points, while the enlarged source
    // picks the dense pixels.
    const auto d = destination * k;
    const auto s = source * k;
    g.drawImage (image, d.getX(), d.getY(), d.getWidth(), d.getHeight(), s.getX(), s.getY(), s.getWidth(),
                 s.getHeight(), false);
}

bool ScaledImage::hitTest (int x, int y) const
{
    if (!image.isValid())
        return false;
    for (int r = 0; r < scale; ++r)
        for (int c = 0; c < scale; ++c)
        {
            // One opaque pixel in the point's block is enough: at scale 2, point (3, 1) tests
            // columns 6 and 7 of rows 2 and 3.
            const int px = x * scale + c, py = y * scale + r;
            if (image.getBounds().contains (px, py) && image.getPixelAt (px, py).getAlpha() == 255)
                return true;
        }
    return false;
}

juce::Rectangle<int> ScaledImage::getOpaqueBounds() const
{
    if (!image.isValid())
        return {};

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto opaque = [&pixels] (int x, int y) { return pixels.getPixelColour (x, y).getAlpha() == 255; };
    const int width = image.getWidth(), height = image.getHeight();

    // Rows are scanned downwards and left at their first opaque pixel, so top keeps the first such
    // row and bottom ends on the last.
    int top = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (opaque (x, y))
            {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    if (top < 0)
        return {};

    // Both start outside the image, so the first opaque pixel sets them. At least one exists in
    // these rows.
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < width; ++x)
            if (opaque (x, y))
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }

    // Rounded outwards so that partly covered points count. The far edges add 1 because right and
    // bottom are the last opaque pixels themselves: columns 3 to 6 at scale 2 give floor (1.5) = 1
    // and ceil (3.5) = 4.
    const auto s = static_cast<float> (effectiveScale_());
    const auto x0 = static_cast<int> (std::floor (static_cast<float> (left) / s));
    const auto y0 = static_cast<int> (std::floor (static_cast<float> (top) / s));
    const auto x1 = static_cast<int> (std::ceil (static_cast<float> (right + 1) / s));
    const auto y1 = static_cast<int> (std::ceil (static_cast<float> (bottom + 1) / s));
    return juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1, y1);
}

int getImageScaleFromName (const juce::String& name)
{
    auto suffix = name.fromLastOccurrenceOf ("@", false, false);
    suffix = suffix.upToFirstOccurrenceOf (".", false, false);
    if (suffix.length() == 2 && suffix[0] >= '0' && suffix[0] <= '9' && suffix[1] == 'x')
        return static_cast<int> (suffix[0] - '0');
    return 0;
}
} // namespace zq
