#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace zq
{
/** An image with its density: `scale` image pixels per point (1 standard, 2 double resolution).
    Sizes and drawing positions are in points. A value record; the image inside is JUCE's
    shared handle, so copies are cheap. Message thread for drawing; decoding on any thread. */
class ScaledImage
{
public:
    /** The empty record: null image, all numbers 0. */
    ScaledImage() = default;
    ScaledImage (const juce::Image& image, int scale);

    /** Decodes any format JUCE reads; an unreadable stream gives the empty record. */
    static ScaledImage fromStream (juce::InputStream& stream, int scale);

    const juce::Image& getImage() const noexcept { return image; }
    int getScale() const noexcept { return scale; }
    bool isValid() const noexcept { return image.isValid(); }

    int getWidth() const noexcept { return bounds.getWidth(); }
    int getHeight() const noexcept { return bounds.getHeight(); }
    juce::Rectangle<int> getBounds() const noexcept { return bounds; }
    juce::Rectangle<float> getExactBounds() const noexcept { return exactBounds; }
    float getExactHeight() const noexcept { return exactBounds.getHeight(); }

    void drawAt (juce::Graphics& g, int x, int y) const;
    void drawAtPoint (juce::Graphics& g, juce::Point<int> topLeft) const { drawAt (g, topLeft.x, topLeft.y); }
    /** Draws `source` (points, in the image) into `destination` (points). */
    void drawRegion (juce::Graphics& g, juce::Rectangle<int> destination, juce::Rectangle<int> source) const;

    /** True when the point covers a fully opaque pixel. */
    bool hitTest (int x, int y) const;
    /** The smallest rectangle in points around the fully opaque pixels (empty at 0, 0 if none). */
    juce::Rectangle<int> getOpaqueBounds() const;

private:
    // A name without a usable density (scale 0) is measured and drawn pixel for point rather
    // than divided by zero.
    int effectiveScale_() const noexcept { return scale > 0 ? scale : 1; }
    // Where a dense image is drawn pixel for point (a standard display, no zoom), resampling it
    // on every repaint costs more than all else the editor draws: an image drawn so a second
    // time (a panel behind a moving needle) is drawn from a copy at one pixel per point, shared by
    // every copy of the record. One drawn once (most knob frames) costs no copy.
    const juce::Image* pointDensityImage_ (juce::Graphics& g) const;

    struct PointDensityCopy
    {
        juce::Image image;
        int draws = 0;
    };
    std::shared_ptr<PointDensityCopy> pointDensityCopy;

    juce::Image image;
    int scale = 0;
    juce::Rectangle<int> bounds;
    juce::Rectangle<float> exactBounds;
};

/** The density written in a file name ("knob@2x.png" gives 2), or 0 when it has none. */
int getImageScaleFromName (const juce::String& name);
} // namespace zq
