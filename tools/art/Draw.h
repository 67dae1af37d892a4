#pragma once

// Drawing primitives of the art generator: gradients, shadows, brushed and hammered metal,
// text in the art's fonts. Angles are degrees clockwise from 12 o'clock; sizes are points.
#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <optional>
#include <vector>

namespace art
{
struct Stop
{
    float offset;
    juce::Colour colour;
};

juce::Colour hex (const char* rgb, float alpha = 1.0f);
juce::Colour lighten (juce::Colour c, float amount); // > 0 towards white, < 0 towards black

/** A frame being drawn: the graphics context works in points, the image in pixels. */
struct Canvas
{
    juce::Image& image;
    juce::Graphics& g;
    float scale;
    float width, height; // points
};

juce::Point<float> pol (float cx, float cy, float r, float degrees);
juce::Path roundedRect (float x, float y, float w, float h, float r);
juce::Path circle (float cx, float cy, float r);

juce::ColourGradient linear (float x0, float y0, float x1, float y1, std::initializer_list<Stop> stops);
/** A radial gradient of radius r around (cx, cy), its bright point moved to the focus. */
juce::ColourGradient radial (float cx, float cy, float r, std::initializer_list<Stop> stops,
                             std::optional<juce::Point<float>> focus = std::nullopt);

void fill (Canvas& c, const juce::Path& path, const juce::ColourGradient& gradient);
void fill (Canvas& c, const juce::Path& path, juce::Colour colour);
void stroke (Canvas& c, const juce::Path& path, float width, juce::Colour colour);
void stroke (Canvas& c, const juce::Path& path, float width, const juce::ColourGradient& gradient);
void line (Canvas& c, juce::Point<float> a, juce::Point<float> b, float width, juce::Colour colour,
           bool roundCaps = false);

/** A blurred copy of the shape, offset: black by default. */
void shadow (Canvas& c, const juce::Path& shape, float dx, float dy, float blur, float alpha,
             juce::Colour colour = juce::Colours::black);
inline void glow (Canvas& c, const juce::Path& shape, juce::Colour colour, float blur, float alpha)
{
    shadow (c, shape, 0, 0, blur, alpha, colour);
}

struct Noise
{
    int seed = 1;
    float amp = 0.05f;
    float streak = 0; // brushing length in points (0: plain grain)
    bool vertical = false;
    float row = 0.4f; // per-line variation of brushing
    float blob = 0;   // hammertone blotch size in points
    float fine = 1.0f;
};
/** Light and dark grain over an area, inside `clip` when given. */
void noise (Canvas& c, juce::Rectangle<float> area, const Noise& n, const juce::Path* clip = nullptr);

/** Circular-brushed metal: wedges brightest towards `peak` and dimmer opposite. */
void aniso (Canvas& c, float cx, float cy, float r, juce::Colour dark, juce::Colour light,
            float peak = 315.0f, int wedges = 90, float second = 0.45f, float base = 0.25f);
void brushedRings (Canvas& c, float cx, float cy, float r, int seed, int count = 70, float maxAlpha = 0.07f);
void ringLines (Canvas& c, float cx, float cy, float r0, float r1, int count, float theta, float width,
                juce::Colour colour, float offset = 0);
void pointer (Canvas& c, float cx, float cy, float r0, float r1, float theta, float width,
              juce::Colour colour);
void edgeHilite (Canvas& c, float cx, float cy, float r, float width = 0.8f, float light = 0.45f,
                 float dark = 0.35f);
void screw (Canvas& c, float cx, float cy, float r, float angle, juce::Colour h0, juce::Colour h1,
            juce::Colour h2);

enum class FontKind
{
    regular,
    semi,
    bold,
    cond,
    logo
};
struct Engrave
{
    juce::Colour colour;
    float dx, dy;
};
struct TextStyle
{
    FontKind font = FontKind::semi;
    float size = 8; // em, in points
    juce::Colour colour = juce::Colours::white;
    char align = 'c';   // 'c', 'l' or 'r' at x
    float tracking = 0; // points added after each character
    std::vector<Engrave> engrave;
    float rotate = 0; // degrees, counter-clockwise negative
};
/** Draws text with its cap-height middle at y. */
void text (Canvas& c, const juce::String& s, float x, float y, const TextStyle& style);

/** The art's fonts, loaded once before any drawing (any thread may draw afterwards). */
bool loadFonts (const juce::File& openSansFolder, const juce::File& cabinBold);
/** Lets the fonts go, before JUCE shuts down. */
void unloadFonts();
juce::Typeface::Ptr getTypeface (FontKind kind);
} // namespace art
