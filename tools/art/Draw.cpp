/*
 * Supplies the drawing tools for the art: colours, gradients, paths, soft shadows, grain, metal
 * effects and text. Callers work in points on a Canvas, while shadow and noise compute their own
 * images in device pixels, using the canvas scale, and hand them to drawDeviceImage. Random
 * textures take a seed, so the same arguments repeat the same picture. Text depends on a shared
 * table of typefaces: loadFonts must fill it before text is drawn, and unloadFonts empties it
 * again.
 */
#include "tools/art/Draw.h"

#include "tools/common/TypefaceCopy.h"

#include <array>
#include <cmath>

namespace art
{
namespace
{
constexpr float degToRad = juce::MathConstants<float>::pi / 180.0f;

// A separable Gaussian blur of a float field in place.
void gaussianBlur (std::vector<float>& v, int width, int height, float sigma)
{
    if (sigma <= 0.1f)
        return;
    // The kernel reaches three sigmas each way: sigma 2 gives radius 6 and 13 weights. The weights
    // are divided by their sum so that a flat field keeps its level.
    const int radius = juce::jmax (1, static_cast<int> (std::ceil (sigma * 3.0f)));
    std::vector<float> kernel (static_cast<size_t> (2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[static_cast<size_t> (i + radius)] =
            std::exp (-0.5f * static_cast<float> (i * i) / (sigma * sigma));
    for (auto& k : kernel)
        k /= sum;
    // The row pass writes to tmp because neighbouring pixels still need the unblurred values; the
    // column pass then reads tmp. Positions past an edge are clamped, so border values repeat
    // instead of fading to zero.
    std::vector<float> tmp (v.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            float acc = 0;
            for (int i = -radius; i <= radius; ++i)
                acc += kernel[static_cast<size_t> (i + radius)] *
                       v[static_cast<size_t> (y * width + juce::jlimit (0, width - 1, x + i))];
            tmp[static_cast<size_t> (y * width + x)] = acc;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            float acc = 0;
            for (int i = -radius; i <= radius; ++i)
                acc += kernel[static_cast<size_t> (i + radius)] *
                       tmp[static_cast<size_t> (juce::jlimit (0, height - 1, y + i) * width + x)];
            v[static_cast<size_t> (y * width + x)] = acc;
        }
}

// Draws an image of device pixels whose top-left pixel sits at device pixel (x0, y0).
void drawDeviceImage (Canvas& c, const juce::Image& image, int x0, int y0, bool useBrush)
{
    const auto s = c.scale;
    c.g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The context works in points, so scaling by 1/s puts each image pixel on one device pixel.
    // With useBrush the image's alpha is filled with the current colour, which must be set
    // beforehand.
    c.g.drawImageTransformed (
        image,
        juce::AffineTransform::translation (static_cast<float> (x0), static_cast<float> (y0))
            .scaled (1.0f / s),
        useBrush);
}

std::array<juce::Typeface::Ptr, 5>& typefaces()
{
    // One slot per FontKind, indexed by its value. There is no lock, so the table must not be
    // filled or emptied while another thread draws text.
    static std::array<juce::Typeface::Ptr, 5> faces;
    return faces;
}

// JUCE measures a font by ascent plus descent; the art gives sizes in em.
float juceHeightPerEm (FontKind kind)
{
    return kind == FontKind::logo ? 1.215f : 1.362f;
}
} // namespace

juce::Colour hex (const char* rgb, float alpha)
{
    // fromString expects alpha first, so "#26282a" becomes "ff26282a" before parsing; withAlpha
    // then sets the wanted opacity.
    return juce::Colour::fromString (juce::String ("ff") + juce::String (rgb).trimCharactersAtStart ("#"))
        .withAlpha (alpha);
}

juce::Colour lighten (juce::Colour c, float f)
{
    const auto mix = [f] (juce::uint8 v)
    {
        const float x = static_cast<float> (v) / 255.0f;
        // Positive f moves towards white and negative f towards black: a channel of 55 becomes 95
        // with f = 0.2 and 44 with f = -0.2.
        const float r = f >= 0 ? x + (1 - x) * f : x * (1 + f);
        return static_cast<juce::uint8> (juce::jlimit (0, 255, static_cast<int> (std::lround (r * 255.0f))));
    };
    return juce::Colour (mix (c.getRed()), mix (c.getGreen()), mix (c.getBlue()), c.getAlpha());
}

juce::Point<float> pol (float cx, float cy, float r, float degrees)
{
    // Zero degrees points up and angles grow clockwise, because y runs downwards: 90 gives (cx +
    // r, cy).
    const auto a = degrees * degToRad;
    return {cx + r * std::sin (a), cy - r * std::cos (a)};
}

juce::Path roundedRect (float x, float y, float w, float h, float r)
{
    juce::Path p;
    p.addRoundedRectangle (x, y, w, h, juce::jmin (r, w / 2, h / 2));
    return p;
}

juce::Path circle (float cx, float cy, float r)
{
    juce::Path p;
    p.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
    return p;
}

juce::ColourGradient linear (float x0, float y0, float x1, float y1, std::initializer_list<Stop> stops)
{
    const auto& first = *stops.begin();
    const auto& last = *(stops.end() - 1);
    // The first and last stops listed always supply the end colours, so the list must not be empty
    // and should run in ascending order. A last stop at 0.8 therefore holds its colour from there
    // to the end.
    juce::ColourGradient g (first.colour, x0, y0, last.colour, x1, y1, false);
    for (const auto& s : stops)
        if (s.offset > 0.0f && s.offset < 1.0f)
            g.addColour (s.offset, s.colour);
    if (first.offset > 0.0f)
        g.addColour (first.offset, first.colour);
    return g;
}

juce::ColourGradient radial (float cx, float cy, float r, std::initializer_list<Stop> stops,
                             std::optional<juce::Point<float>> focus)
{
    auto centre = focus.value_or (juce::Point<float> (cx, cy));
    // A focus moves the gradient's centre, so its radius grows until it covers the whole original
    // circle, and the stop offsets shrink to match. With r = 10 and a focus 5 away, reach is 15
    // and a stop at 0.6 lands at 0.4. Without a focus the offsets stay as given.
    const auto reach = r + centre.getDistanceFrom ({cx, cy});
    const auto& first = *stops.begin();
    const auto& last = *(stops.end() - 1);
    juce::ColourGradient g (first.colour, centre.x, centre.y, last.colour, centre.x + reach, centre.y, true);
    for (const auto& s : stops)
        if (s.offset > 0.0f && s.offset < 1.0f)
            g.addColour (s.offset * r / reach, s.colour);
    return g;
}

void fill (Canvas& c, const juce::Path& path, const juce::ColourGradient& gradient)
{
    c.g.setGradientFill (gradient);
    c.g.fillPath (path);
}

void fill (Canvas& c, const juce::Path& path, juce::Colour colour)
{
    c.g.setColour (colour);
    c.g.fillPath (path);
}

void stroke (Canvas& c, const juce::Path& path, float width, juce::Colour colour)
{
    c.g.setColour (colour);
    c.g.strokePath (path, juce::PathStrokeType (width));
}

void stroke (Canvas& c, const juce::Path& path, float width, const juce::ColourGradient& gradient)
{
    c.g.setGradientFill (gradient);
    c.g.strokePath (path, juce::PathStrokeType (width));
}

void line (Canvas& c, juce::Point<float> a, juce::Point<float> b, float width, juce::Colour colour,
           bool roundCaps)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    c.g.setColour (colour);
    c.g.strokePath (
        p, juce::PathStrokeType (width, juce::PathStrokeType::mitered,
                                 roundCaps ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt));
}

void shadow (Canvas& c, const juce::Path& shape, float dx, float dy, float blur, float alpha,
             juce::Colour colour)
{
    const auto s = c.scale;
    const auto sigma = blur * s;
    // The blur value is a sigma in points: 2 at scale 2 gives a sigma of 4 pixels and a margin of
    // 13, enough for the kernel's radius of 12.
    const int margin = static_cast<int> (std::ceil (sigma * 3.0f)) + 1;
    auto device = shape;
    device.applyTransform (juce::AffineTransform::translation (dx, dy).scaled (s));
    const auto frame = juce::Rectangle<int> (0, 0, c.image.getWidth(), c.image.getHeight());
    // The canvas is widened by the margin before clipping, so parts of the shape just outside it
    // still cast their blur inside.
    const auto area = device.getBounds().getSmallestIntegerContainer().expanded (margin).getIntersection (
        frame.expanded (margin));
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.fillPath (device, juce::AffineTransform::translation (static_cast<float> (-area.getX()),
                                                                static_cast<float> (-area.getY())));
    }
    std::vector<float> v (static_cast<size_t> (area.getWidth() * area.getHeight()));
    {
        const juce::Image::BitmapData data (mask, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                v[static_cast<size_t> (y * area.getWidth() + x)] = *data.getPixelPointer (x, y) / 255.0f;
    }
    gaussianBlur (v, area.getWidth(), area.getHeight(), sigma);
    {
        const juce::Image::BitmapData data (mask, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                *data.getPixelPointer (x, y) = static_cast<juce::uint8> (
                    juce::jlimit (0, 255,
                                  static_cast<int> (std::lround (
                                      v[static_cast<size_t> (y * area.getWidth() + x)] * alpha * 255.0f))));
    }
    // The strength is already in the mask through alpha, so the colour's own opacity is dropped
    // here.
    c.g.setColour (colour.withAlpha (1.0f));
    drawDeviceImage (c, mask, area.getX(), area.getY(), true);
}

void noise (Canvas& c, juce::Rectangle<float> area, const Noise& n, const juce::Path* clip)
{
    const auto s = c.scale;
    // Edges are rounded outwards to whole pixels so that partly covered ones get grain too; the
    // clip further down trims the excess.
    const int x0 = static_cast<int> (std::floor (area.getX() * s)),
              y0 = static_cast<int> (std::floor (area.getY() * s));
    const int w = static_cast<int> (std::ceil (area.getRight() * s)) - x0,
              h = static_cast<int> (std::ceil (area.getBottom() * s)) - y0;
    if (w <= 0 || h <= 0)
        return;
    // One generator serves the fine grain, the line offsets and the blobs in turn, so an added or
    // moved call changes the pattern after it for every seed.
    juce::Random random (n.seed);
    std::vector<float> v (static_cast<size_t> (w * h));
    for (auto& x : v)
        x = (random.nextFloat() * 2.0f - 1.0f) * n.fine;

    if (n.streak > 0)
    {
        // A running mean along the brush, wrapping at the ends, then a little variation per line.
        const int length = juce::jmax (2, static_cast<int> (n.streak * s));
        const int lines = n.vertical ? w : h, along = n.vertical ? h : w;
        const auto at = [&] (int lineIndex, int i) -> float&
        {
            return n.vertical ? v[static_cast<size_t> (i * w + lineIndex)]
                              : v[static_cast<size_t> (lineIndex * w + i)];
        };
        // Averaging n independent samples shrinks their spread by the square root of n. The gain
        // restores 0.6 of it, so longer streaks do not turn fainter: length 16 gives 2.4.
        const float gain = std::sqrt (static_cast<float> (length)) * 0.6f;
        std::vector<float> src (static_cast<size_t> (along)), prefix (static_cast<size_t> (2 * along + 1));
        for (int l = 0; l < lines; ++l)
        {
            for (int i = 0; i < along; ++i)
                src[static_cast<size_t> (i)] = at (l, i);
            prefix[0] = 0;
            // The line is summed twice over so that a window starting near its end wraps without a
            // special case. Each mean is then one subtraction, whatever the length. A window
            // reaching past the second copy is cut short, which is why the division uses b - a.
            for (int i = 0; i < 2 * along; ++i)
                prefix[static_cast<size_t> (i + 1)] =
                    prefix[static_cast<size_t> (i)] + src[static_cast<size_t> (i % along)];
            const float lineOffset = (random.nextFloat() * 2.0f - 1.0f) * n.row;
            for (int i = 0; i < along; ++i)
            {
                const int a = i, b = juce::jmin (i + length, 2 * along);
                at (l, i) = (prefix[static_cast<size_t> (b)] - prefix[static_cast<size_t> (a)]) /
                                static_cast<float> (b - a) * gain +
                            lineOffset;
            }
        }
    }
    if (n.blob > 0)
    {
        std::vector<float> b (v.size());
        for (auto& x : b)
            x = random.nextFloat() * 2.0f - 1.0f;
        gaussianBlur (b, w, h, n.blob * s);
        // The tiny starting value keeps the division below from dividing by zero when the blurred
        // field is flat at zero.
        float peak = 1e-6f;
        for (auto x : b)
            peak = juce::jmax (peak, std::abs (x));
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = v[i] * 0.35f + b[i] / peak;
    }

    juce::Image layer (juce::Image::ARGB, w, h, true);
    {
        const juce::Image::BitmapData data (layer, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto value = juce::jlimit (-1.5f, 1.5f, v[static_cast<size_t> (y * w + x)]);
                // The size of the value sets the opacity: -0.5 with amp 0.1 gives 12.75, rounded
                // to 13 of 255.
                const auto a = static_cast<juce::uint8> (juce::jlimit (
                    0, 255, static_cast<int> (std::lround (std::abs (value) * n.amp * 255.0f))));
                const juce::uint8 grey = value > 0 ? a : 0; // premultiplied white or black
                data.setPixelColour (x, y, juce::Colour::fromRGBA (grey, grey, grey, 255).withAlpha (a));
            }
    }
    // Restores the caller's clip on return.
    const juce::Graphics::ScopedSaveState saved (c.g);
    c.g.reduceClipRegion (clip != nullptr ? *clip : [&] { juce::Path p; p.addRectangle (area); return p; }());
    drawDeviceImage (c, layer, x0, y0, false);
}

void aniso (Canvas& c, float cx, float cy, float r, juce::Colour dark, juce::Colour light, float peak,
            int wedges, float second, float base)
{
    for (int i = 0; i < wedges; ++i)
    {
        const float a0 = static_cast<float> (i) * 360.0f / static_cast<float> (wedges);
        // Each wedge runs 0.6 degrees into the next, since wedges that only touched could show
        // thin seams along their antialiased edges.
        const float a1 = a0 + 360.0f / static_cast<float> (wedges) + 0.6f;
        const float am = (a0 + a1) / 2.0f;
        const auto lobe = [] (float x, float power)
        { return std::pow (juce::jmax (0.0f, std::cos (x * degToRad)), power); };
        // The main lobe peaks at the given angle and a narrower one lies opposite. With base 0.2,
        // w is 1 at the peak and 0.2 + second on the far side; the cap keeps the mix within the
        // two colours.
        const float w = juce::jmin (1.0f, base + (1 - base) * lobe (am - peak, 3.0f) +
                                              second * lobe (am - peak - 180.0f, 5.0f));
        juce::Path p;
        p.startNewSubPath (cx, cy);
        p.lineTo (pol (cx, cy, r, a0));
        p.lineTo (pol (cx, cy, r, a1));
        p.closeSubPath();
        fill (c, p, dark.interpolatedWith (light, w));
    }
}

void brushedRings (Canvas& c, float cx, float cy, float r, int seed, int count, float maxAlpha)
{
    juce::Random random (seed);
    for (int i = 0; i < count; ++i)
    {
        // Radii run from 1 up to r, so r should be at least 1, and maxAlpha at least the 0.02
        // floor.
        const float rr = 1.0f + random.nextFloat() * (r - 1.0f);
        const float a = 0.02f + random.nextFloat() * (maxAlpha - 0.02f);
        const auto colour = random.nextBool() ? juce::Colours::white : juce::Colours::black;
        stroke (c, circle (cx, cy, rr), 0.3f + random.nextFloat() * 0.5f, colour.withAlpha (a));
    }
}

void ringLines (Canvas& c, float cx, float cy, float r0, float r1, int count, float theta, float width,
                juce::Colour colour, float offset)
{
    // The lines share one path and one stroke, so a translucent colour does not build up where
    // they meet near the centre.
    juce::Path p;
    for (int i = 0; i < count; ++i)
    {
        const float d = theta + offset + static_cast<float> (i) * 360.0f / static_cast<float> (count);
        p.startNewSubPath (pol (cx, cy, r0, d));
        p.lineTo (pol (cx, cy, r1, d));
    }
    c.g.setColour (colour);
    c.g.strokePath (p, juce::PathStrokeType (width));
}

void pointer (Canvas& c, float cx, float cy, float r0, float r1, float theta, float width,
              juce::Colour colour)
{
    line (c, pol (cx, cy, r0, theta), pol (cx, cy, r1, theta), width, colour, true);
}

void edgeHilite (Canvas& c, float cx, float cy, float r, float width, float light, float dark)
{
    // The gradient spans the corners of the circle's bounding square, which the stroke never
    // reaches. At the upper left it is about 0.15 of the way along, where the white has roughly
    // 0.71 of the light value.
    stroke (c, circle (cx, cy, r), width,
            linear (cx - r, cy - r, cx + r, cy + r,
                    {{0, juce::Colours::white.withAlpha (light)},
                     {0.5f, juce::Colours::white.withAlpha (0.0f)},
                     {1, juce::Colours::black.withAlpha (dark)}}));
}

void screw (Canvas& c, float cx, float cy, float r, float angle, juce::Colour h0, juce::Colour h1,
            juce::Colour h2)
{
    // The soft dark ring is drawn first so that the head covers its inner part. For r = 4 it
    // reaches 5.6 and is darkest at 4.76, just outside the head.
    fill (c, circle (cx, cy, r + 1.6f),
          radial (cx, cy, r + 1.6f,
                  {{0, juce::Colours::black.withAlpha (0.0f)},
                   {0.6f, juce::Colours::black.withAlpha (0.0f)},
                   {0.85f, juce::Colours::black.withAlpha (0.45f)},
                   {1, juce::Colours::black.withAlpha (0.0f)}}));
    fill (c, circle (cx, cy, r),
          radial (cx, cy, r, {{0, h0}, {0.55f, h1}, {1, h2}},
                  juce::Point<float> (cx - r * 0.4f, cy - r * 0.45f)));
    stroke (c, circle (cx, cy, r - 0.3f), 0.6f, juce::Colours::black.withAlpha (0.55f));
    const float a = angle * degToRad;
    // Unlike pol, this angle starts from the horizontal: 0 gives a level slot. Taking 0.9 off the
    // radius keeps the slot inside the head. The pale line goes down first, so the dark slot
    // leaves only its lower edge showing.
    const float dx = std::cos (a) * (r - 0.9f), dy = std::sin (a) * (r - 0.9f);
    line (c, {cx - dx + 0.5f, cy - dy + 0.8f}, {cx + dx + 0.5f, cy + dy + 0.8f}, 0.7f,
          juce::Colours::white.withAlpha (0.35f));
    line (c, {cx - dx, cy - dy}, {cx + dx, cy + dy}, 1.3f, hex ("#26282a"));
}

void text (Canvas& c, const juce::String& s, float x, float y, const TextStyle& style)
{
    const auto typeface = getTypeface (style.font);
    if (typeface == nullptr || s.isEmpty())
        return;
    const float height = style.size * juceHeightPerEm (style.font);
    juce::Font font (typeface);
    font.setHeight (height);
    // The kerning factor is a share of the font height, so dividing by it turns tracking into
    // points.
    font.setExtraKerningFactor (style.tracking / height);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, s, 0.0f, 0.0f);
    // Tracking is also added after the last glyph; taking it off keeps centred and right-aligned
    // text from sitting too far left.
    const float width = juce::jmax (0.0f, glyphs.getBoundingBox (0, -1, true).getWidth() - style.tracking);
    const float left = style.align == 'l' ? 0.0f : style.align == 'r' ? -width : -width / 2.0f;
    // Lowers the baseline by about half a capital's height, so y marks the middle of the capitals:
    // 3.57 for size 10 in the non-logo fonts.
    const float capHalf = style.size * (style.font == FontKind::logo ? 0.35f : 0.357f);
    juce::Path path;
    glyphs.createPath (path);
    const auto place = [&] (float dx, float dy)
    {
        // Alignment and engraving offsets come before the rotation, so they turn with the text,
        // and the whole line pivots about (x, y).
        return juce::AffineTransform::translation (left + dx, capHalf + dy)
            .rotated (style.rotate * degToRad)
            .translated (x, y);
    };
    for (const auto& e : style.engrave)
    {
        auto copy = path;
        copy.applyTransform (place (e.dx, e.dy));
        fill (c, copy, e.colour);
    }
    auto p = path;
    p.applyTransform (place (0, 0));
    fill (c, p, style.colour);
}

bool loadFonts (const juce::File& openSans, const juce::File& cabinBold)
{
    // Only the characters the art prints: the copies are read-only, so every thread may draw.
    std::vector<juce::juce_wchar> characters;
    for (juce::juce_wchar ch = 0x20; ch < 0x7f; ++ch)
        characters.push_back (ch);
    // The middle dot and the true minus sign. A label that needs a further character must have it
    // added here.
    for (juce::juce_wchar ch : {0xb7, 0x2212})
        characters.push_back (ch);
    const std::pair<FontKind, juce::File> files[] = {
        {FontKind::regular, openSans.getChildFile ("OpenSans-Regular.ttf")},
        {FontKind::semi, openSans.getChildFile ("OpenSans-Semibold.ttf")},
        {FontKind::bold, openSans.getChildFile ("OpenSans-Bold.ttf")},
        {FontKind::cond, openSans.getChildFile ("OpenSans-CondBold.ttf")},
        {FontKind::logo, cabinBold},
    };
    for (const auto& [kind, file] : files)
    {
        juce::MemoryBlock data;
        // On failure, faces loaded earlier in the loop stay in the table until unloadFonts or
        // another load replaces them.
        if (!file.loadFileAsData (data))
            return false;
        auto copy =
            qmtools::copyFontAsCustomTypeface (data, file.getFileNameWithoutExtension(), false, characters);
        if (copy == nullptr)
            return false;
        typefaces()[static_cast<size_t> (kind)] = copy.get();
    }
    return true;
}

void unloadFonts()
{
    for (auto& face : typefaces())
        face = nullptr;
}

juce::Typeface::Ptr getTypeface (FontKind kind)
{
    // Null before loading and after unloadFonts; text then draws nothing.
    return typefaces()[static_cast<size_t> (kind)];
}
} // namespace art
