/*
 * Checks how an image with several pixels per point is measured, hit-tested and drawn in points.
 * The scale is read from a file name or passed in directly, and sizes in points are pixel sizes
 * divided by it. Most tests build a small image with known pixels, wrap it with a scale and
 * compare the answers with values worked out by hand. The drawing tests paint on a canvas inside a
 * block of its own, so that the Graphics object is gone before pixels are read back.
 */
#include "framework/runtime/ScaledImage.h"

#include <gtest/gtest.h>

namespace
{
// Every pixel is first set to red with otherAlpha, then the listed ones are overwritten with full
// alpha. The order matters, as the fill would otherwise wipe out the opaque pixels.
juce::Image imageWithOpaquePixels (int width, int height, std::initializer_list<juce::Point<int>> opaque,
                                   juce::uint8 otherAlpha = 0)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colours::red.withAlpha (otherAlpha));
    for (auto p : opaque)
        image.setPixelAt (p.x, p.y, juce::Colours::red);
    return image;
}

TEST (ImageScaleFromName, ReadsOneDigitAndALowerCaseX)
{
    // A result of 0 means that the name states no scale. The rows show that the digit and x need
    // no @ before them, that the last pair counts when there are two (a@2x@3x gives 3), that a
    // folder's suffix is ignored, and that the pair may be followed by no extension or by several.
    const struct
    {
        const char* name;
        int scale;
    } cases[] = {
        {"knob@2x.png", 2},
        {"knob@1x.png", 1},
        {"knob.png", 0},
        {"2x.png", 2},
        {"knob@2X.png", 0},
        {"knob@10x.png", 0},
        {"a@2x@3x.png", 3},
        {"dir@2x/knob.png", 0},
        {"knob@2x", 2},
        {"knob@2x.rc4.png", 2},
        {"", 0},
        {"knob@x2.png", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ (zq::getImageScaleFromName (c.name), c.scale) << c.name;
}

TEST (ScaledImage, MeasuresInPointsTruncatingOddPixels)
{
    // 201 / 2 = 100.5 and 121 / 2 = 60.5, so the integer bounds drop the half point while the
    // exact height keeps it.
    const zq::ScaledImage image (juce::Image (juce::Image::ARGB, 201, 121, true), 2);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 100, 60));
    EXPECT_FLOAT_EQ (image.getExactHeight(), 60.5f);
    EXPECT_EQ (image.getWidth(), 100);

    const zq::ScaledImage empty;
    EXPECT_FALSE (empty.isValid());
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (empty.getScale(), 0);
}

TEST (ScaledImage, WithoutUsableScaleCountsPixelsAsPoints)
{
    // With scale 0 nothing may be divided by the scale: bounds come out in pixels, and a hit test
    // fails even on the opaque pixel (4, 5).
    const zq::ScaledImage image (imageWithOpaquePixels (30, 20, {{4, 5}}), 0);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 30, 20));
    EXPECT_EQ (image.getOpaqueBounds(), juce::Rectangle<int> (4, 5, 1, 1));
    EXPECT_FALSE (image.hitTest (4, 5));

    // No pixel is read back here; the two draw calls only have to return when the scale is 0.
    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (canvas);
    image.drawAt (g, 0, 0);
    image.drawRegion (g, {0, 0, 10, 10}, {0, 0, 10, 10});
}

TEST (ScaledImage, HitTestNeedsAFullyOpaquePixelInThePoint)
{
    // At scale 2, point (1, 1) covers pixels 2 to 3 in both directions. Three of these four have
    // alpha 254, so a single opaque pixel is enough for a hit. Point (10, 10) would start at pixel
    // 20 of an image 8 pixels wide.
    const zq::ScaledImage image (imageWithOpaquePixels (8, 8, {{3, 2}}, 254), 2);
    EXPECT_TRUE (image.hitTest (1, 1)) << "pixel (3, 2) lies in point (1, 1)";
    EXPECT_FALSE (image.hitTest (0, 0)) << "alpha 254 is not opaque";
    EXPECT_FALSE (image.hitTest (10, 10)) << "outside the image";
    EXPECT_FALSE (zq::ScaledImage().hitTest (0, 0));
}

TEST (ScaledImage, OpaqueBoundsRoundOutwardToWholePoints)
{
    // The opaque pixels span x 3 to 7 and y 2 to 8, counting the far edges. Divided by 2 and
    // rounded outward this is 1 to 4 both ways, hence a size of 3 x 3. At scale 1 the span stays
    // as it is, 4 x 6. An image with alpha 200 throughout has no opaque bounds.
    EXPECT_EQ (zq::ScaledImage (imageWithOpaquePixels (10, 10, {{3, 2}, {6, 7}}), 2).getOpaqueBounds(),
               juce::Rectangle<int> (1, 1, 3, 3));
    EXPECT_EQ (zq::ScaledImage (imageWithOpaquePixels (10, 10, {{3, 2}, {6, 7}}), 1).getOpaqueBounds(),
               juce::Rectangle<int> (3, 2, 4, 6));
    EXPECT_EQ (zq::ScaledImage (imageWithOpaquePixels (10, 10, {}, 200), 2).getOpaqueBounds(),
               juce::Rectangle<int>());
}

TEST (ScaledImage, DrawsInPointsAtItsDensity)
{
    // A 2x image of 4 x 4 pixels covers 2 x 2 points; drawn at (1, 1) on a 1x canvas.
    juce::Image source (juce::Image::ARGB, 4, 4, true);
    source.clear (source.getBounds(), juce::Colours::white);
    const zq::ScaledImage image (source, 2);

    juce::Image canvas (juce::Image::ARGB, 5, 5, true);
    {
        juce::Graphics g (canvas);
        image.drawAt (g, 1, 1);
    }
    // The image fills canvas pixels 1 and 2 in both directions, so 0 and 3 are the nearest ones
    // that must stay untouched.
    EXPECT_EQ (canvas.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (1, 1).getAlpha(), 255);
    EXPECT_EQ (canvas.getPixelAt (2, 2).getAlpha(), 255);
    EXPECT_EQ (canvas.getPixelAt (3, 3).getAlpha(), 0);

    juce::Image stretched (juce::Image::ARGB, 8, 8, true);
    {
        juce::Graphics g (stretched);
        // The first rectangle is the destination, the second the part of the image. One point is
        // stretched over 6 x 6, so (5, 5) is painted and (7, 7) is not.
        image.drawRegion (g, {0, 0, 6, 6}, {0, 0, 1, 1});
    }
    EXPECT_EQ (stretched.getPixelAt (5, 5).getAlpha(), 255);
    EXPECT_EQ (stretched.getPixelAt (7, 7).getAlpha(), 0);
}

TEST (ScaledImage, FromStreamDecodesOrGivesTheEmptyRecord)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::ARGB, 6, 4, true), png);
    // The stream reads png's memory without copying it, so png has to outlive it.
    juce::MemoryInputStream pngStream (png.getData(), png.getDataSize(), false);
    const auto decoded = zq::ScaledImage::fromStream (pngStream, 2);
    EXPECT_EQ (decoded.getBounds(), juce::Rectangle<int> (0, 0, 3, 2));
    EXPECT_EQ (decoded.getScale(), 2);

    // Bytes that cannot be decoded give an invalid record with empty bounds, even though a scale
    // of 2 was passed.
    juce::MemoryInputStream garbage ("not an image", 12, false);
    const auto failed = zq::ScaledImage::fromStream (garbage, 2);
    EXPECT_FALSE (failed.isValid());
    EXPECT_EQ (failed.getBounds(), juce::Rectangle<int>());
}
} // namespace

TEST (ScaledImage, PixelForPointDrawingShowsTheMeanOfEachPointsPixelsAndZoomKeepsTheDenseOne)
{
    // Each point of a 3x image is a 3 x 3 block, opaque black but for its white top-left pixel:
    // the point is the mean of all nine (255 / 9), where resampling would take only some of them.
    juce::Image source (juce::Image::ARGB, 6, 3, true);
    source.clear (source.getBounds(), juce::Colours::black);
    source.setPixelAt (0, 0, juce::Colours::white);
    source.setPixelAt (3, 0, juce::Colours::white);
    const zq::ScaledImage image (source, 3);
    const zq::ScaledImage copy = image; // copies share what they draw with

    juce::Image canvas (juce::Image::ARGB, 2, 1, true);
    // The canvas is not cleared between the draws. The image is opaque, so the second draw covers
    // the first and the expected values stay the same.
    for (int draw = 0; draw < 2; ++draw) // an image drawn again is drawn from the copy
    {
        juce::Graphics g (canvas);
        (draw == 0 ? image : copy).drawAt (g, 0, 0);
    }
    for (int x = 0; x < 2; ++x)
    {
        EXPECT_EQ (canvas.getPixelAt (x, 0).getAlpha(), 255) << x;
        EXPECT_NEAR (canvas.getPixelAt (x, 0).getRed(), 28, 1) << x;
    }

    // Zoomed to three times the size, the dense pixels show through one for one.
    juce::Image zoomed (juce::Image::ARGB, 6, 3, true);
    {
        juce::Graphics g (zoomed);
        g.addTransform (juce::AffineTransform::scale (3.0f));
        image.drawAt (g, 0, 0);
    }
    // A zoomed mean would give about 28 at both places; 255 and 0 show that the original pixels
    // were used.
    EXPECT_EQ (zoomed.getPixelAt (0, 0).getRed(), 255);
    EXPECT_EQ (zoomed.getPixelAt (1, 1).getRed(), 0);
}

TEST (ScaledImage, OpaqueArtDrawnFromItsCopyShowsWhatItsAlphaTwinShows)
{
    // Art without alpha keeps none in its copy; every point must still be the mean of its pixels.
    juce::Image opaque (juce::Image::RGB, 12, 8, false);
    // The largest red and green values are 11 * 21 = 231 and 7 * 33 = 231, so both fit a byte;
    // blue is masked to fit.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            opaque.setPixelAt (x, y,
                               juce::Colour (static_cast<juce::uint8> (x * 21),
                                             static_cast<juce::uint8> (y * 33),
                                             static_cast<juce::uint8> ((x * y * 7) & 0xff)));
    const zq::ScaledImage rgb (opaque, 2);
    const zq::ScaledImage argb (opaque.convertedToFormat (juce::Image::ARGB), 2);

    const auto drawnTwice = [] (const zq::ScaledImage& image)
    {
        juce::Image canvas (juce::Image::ARGB, 8, 6, true);
        // The half-transparent background makes a wrong alpha visible in the result. At scale 2
        // the art covers 6 x 4 points from (1, 1), so a border one pixel wide is left and is
        // compared too.
        canvas.clear (canvas.getBounds(), juce::Colours::orange.withAlpha (0.5f));
        for (int draw = 0; draw < 2; ++draw)
        {
            juce::Graphics g (canvas);
            image.drawAt (g, 1, 1);
        }
        return canvas;
    };
    const auto a = drawnTwice (rgb), b = drawnTwice (argb);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (a.getPixelAt (x, y).getARGB(), b.getPixelAt (x, y).getARGB()) << x << ", " << y;
    // Canvas pixel (3, 2) is the image's point (2, 1), made of pixel columns 4 and 5. Red depends
    // on the column alone: (84 + 105 + 1) / 2 = 95, the mean of 94.5 rounded up.
    EXPECT_EQ (a.getPixelAt (3, 2).getRed(), (4 * 21 + 5 * 21 + 1) / 2);
}
