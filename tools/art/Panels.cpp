/*
 * Paints the still artwork behind the controls: the console panels, the tape machine and the
 * strips of masking tape. Print that belongs to a widget takes its place from the panel's layout
 * rows through placeOf, so it follows when a row moves, while badges, screws and dividers have
 * fixed coordinates. The overloads without rows fetch the panel's own and pass them on. lookOf
 * supplies a console's colours, texture and bezel, and helpers such as knobScale, bezel and style
 * are shared between drawings. Painting runs from back to front, so the order of the calls decides
 * what covers what.
 */
#include "tools/art/Art.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace art
{
namespace
{
juce::Colour Wa (float a)
{
    return juce::Colours::white.withAlpha (a);
}
juce::Colour Ba (float a)
{
    return juce::Colours::black.withAlpha (a);
}

// The parts of a console's appearance that are plain data. Colours stay as hex strings until
// drawConsoleBackground converts them.
struct ConsoleLook
{
    const char *top, *bottom;
    Noise texture;
    const char *ink, *ink2;
    // Offset copies of the lettering that make it look cut into the panel; an empty list prints
    // flat text.
    std::vector<Engrave> engrave;
    int bezel; // 0 satin, 1 chrome, 2 bakelite
    // How far the bezel reaches beyond the meter on each side, in points.
    float bezelGap;
    const char* screw[3];
};

ConsoleLook lookOf (Console console)
{
    switch (console)
    {
        case Console::s4000:
            // The inner braces fill Noise in field order: seed, amp, streak, vertical, row, blob,
            // fine. This console has long vertical brushing, while the other two have a streak of
            // 0 and a blotch size instead. Reordering the fields of Noise or ConsoleLook would
            // silently shift these values.
            return {"#383c44", "#24272d", {4000, 0.05f, 90, true, 0.5f, 0, 1}, "#e6e8ea", "#9ea3aa", {},
                    0,         4,         {"#5a5e64", "#2a2d31", "#15171a"}};
        case Console::n80:
            return {"#607180", "#4b5864", {80, 0.10f, 0, false, 0, 2.2f, 0.6f},
                    "#efe6cf", "#c9bfa6", {{Ba (0.45f), 0.6f, 0.7f}},
                    1,         5,         {"#eef0f2", "#9aa0a6", "#60666c"}};
        case Console::t88:
            return {"#cfc7b4", "#b8af9a", {88, 0.05f, 0, false, 0, 6, 0.8f},
                    "#1e1c19", "#4a443b", {{Wa (0.45f), 0.6f, 0.7f}},
                    2,         4,         {"#eef0f2", "#9aa0a6", "#60666c"}};
    }
    return {};
}

struct Rect
{
    float x, y, w, h;
};

// A widget's place in its panel's layout rows (panel coordinates), for the print around it.
Rect placeOf (desk::PanelWidgets rows, const char* name)
{
    // The first row with the name wins, so names must be unique within a panel for each widget to
    // get its own print.
    for (const auto& row : rows)
        if (std::strcmp (row.name, name) == 0)
            return {static_cast<float> (row.bounds.x), static_cast<float> (row.bounds.y),
                    static_cast<float> (row.bounds.width), static_cast<float> (row.bounds.height)};
    // A missing row stops the drawing with the name in the message, instead of putting print at a
    // default place.
    throw std::logic_error (std::string ("no layout row \"") + name + "\"");
}

juce::Point<float> centreOf (Rect r)
{
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The radio keys' places, in row order: each key sits in a printed well.
std::vector<Rect> radioPlaces (desk::PanelWidgets rows)
{
    std::vector<Rect> places;
    for (const auto& row : rows)
        if (row.look == desk::Look::radio)
            places.push_back (placeOf (rows, row.name));
    return places;
}

// Where the fader's grab line sits at a level (no level: off). Linear in dB from -24 (off) to +6
// over the travel the thumb's centre has.
float faderY (Rect f, std::optional<float> db)
{
    // The thumb's centre can travel the slot's height less one thumb. The fraction n is 1 at +6
    // dB, 24 / 30 = 0.8 at 0 dB and 0 when off, and 1 - n turns it over because y grows downwards.
    // With 200 points of travel, 0 dB sits 40 below the top position. Levels are not clamped, and
    // -24 lands on the same spot as no level.
    const float travel = f.h - desk::faderThumbHeight;
    const float n = db.has_value() ? (*db + 24) / 30.0f : 0.0f;
    return f.y + desk::faderThumbHeight / 2 + (1 - n) * travel;
}

// Gathers the usual settings in one call. Rotation is not among them and stays 0 unless the caller
// sets it afterwards, as the "MIX LEVEL" print does.
TextStyle style (FontKind font, float size, juce::Colour colour, float tracking = 0,
                 std::vector<Engrave> engrave = {}, char align = 'c')
{
    TextStyle t;
    t.font = font;
    t.size = size;
    t.colour = colour;
    t.tracking = tracking;
    t.engrave = std::move (engrave);
    t.align = align;
    return t;
}

// A dark line with a faint light one directly beneath it reads as a groove lit from above;
// together they take 2 points of height.
void engravedLine (Canvas& c, float x0, float x1, float y)
{
    c.g.setColour (Ba (0.45f));
    c.g.fillRect (juce::Rectangle<float> (x0, y, x1 - x0, 1));
    c.g.setColour (Wa (0.10f));
    c.g.fillRect (juce::Rectangle<float> (x0, y + 1, x1 - x0, 1));
}

// Ticks at fractions of the knob's travel (-135° to 135°) and labels at some of them.
void knobScale (Canvas& c, float cx, float cy, float r0, float majorEnd, float minorEnd, float labelRadius,
                int ticks, int majorEvery, const std::vector<std::pair<float, juce::String>>& labels,
                const TextStyle& labelStyle, juce::Colour ink, float from = -135, float to = 135)
{
    for (int i = 0; i < ticks; ++i)
    {
        // The tick's fraction of the travel. At least two ticks are needed, since one would divide
        // by zero. With 13 ticks the step is 1 / 12 of 270 degrees, so tick 4 stands at -135 + 90
        // = -45 degrees.
        const float v = static_cast<float> (i) / static_cast<float> (ticks - 1);
        const bool major = i % majorEvery == 0;
        const float a = from + (to - from) * v;
        line (c, pol (cx, cy, r0, a), pol (cx, cy, major ? majorEnd : minorEnd, a), major ? 1.2f : 0.8f, ink,
              true);
    }
    // Labels carry their own fraction and are not tied to tick numbers, so the caller must choose
    // fractions that fall on ticks. A fraction of 0.25 gives -67.5 degrees.
    for (const auto& [v, label] : labels)
    {
        const auto p = pol (cx, cy, labelRadius, from + (to - from) * v);
        text (c, label, p.x, p.y, labelStyle);
    }
}

// Writes a signed level with the true minus sign (U+2212) in place of a hyphen: -6 becomes that
// sign and "6", 3 becomes "+3", and 0 stays bare.
juce::String minus (int v)
{
    return v < 0   ? juce::String::charToString (0x2212) + juce::String (-v)
           : v > 0 ? "+" + juce::String (v)
                   : juce::String ("0");
}

void bezel (Canvas& c, int kind, Rect r, float gap)
{
    const float X = r.x - gap, Y = r.y - gap, Wd = r.w + 2 * gap, Hd = r.h + 2 * gap;
    shadow (c, roundedRect (X, Y, Wd, Hd, 5), 1.5f, 2.5f, 3, 0.6f);
    if (kind == 0)
    {
        fill (c, roundedRect (X, Y, Wd, Hd, 5),
              linear (0, Y, 0, Y + Hd, {{0, hex ("#2a2c30")}, {1, hex ("#0c0d0f")}}));
        stroke (c, roundedRect (X + 0.4f, Y + 0.4f, Wd - 0.8f, Hd - 0.8f, 4.6f), 0.8f, Wa (0.16f));
    }
    else if (kind == 1)
    {
        fill (c, roundedRect (X, Y, Wd, Hd, 4),
              linear (0, Y, 0, Y + Hd,
                      {{0, hex ("#f6f7f8")},
                       {0.45f, hex ("#9aa1a8")},
                       {0.55f, hex ("#7b838b")},
                       {1, hex ("#dfe3e6")}}));
        stroke (c, roundedRect (X + 0.35f, Y + 0.35f, Wd - 0.7f, Hd - 0.7f, 3.7f), 0.7f, Ba (0.5f));
    }
    else
    {
        fill (c, roundedRect (X, Y, Wd, Hd, 5),
              linear (0, Y, 0, Y + Hd, {{0, hex ("#3a332e")}, {1, hex ("#141110")}}));
        stroke (c, roundedRect (X + 0.4f, Y + 0.4f, Wd - 0.8f, Hd - 0.8f, 4.6f), 0.8f, Wa (0.18f));
    }
    c.g.setColour (juce::Colours::black);
    // Half a point larger than the widget on each side, so black surrounds it rather than the
    // frame's colour.
    c.g.fillRect (juce::Rectangle<float> (r.x - 0.5f, r.y - 0.5f, r.w + 1, r.h + 1));
}
} // namespace

// Picks the console's own panel; anything other than n80 and s4000 takes the T88's rows.
void drawConsoleBackground (Canvas& c, Console console)
{
    drawConsoleBackground (c, console,
                           desk::getPanelWidgets (console == Console::n80     ? desk::Panel::n80
                                                  : console == Console::s4000 ? desk::Panel::s4000
                                                                              : desk::Panel::t88));
}

// Draws a panel of fixed size, 900 by 520 points, whatever the canvas measures. The rows must
// include "inputMeter", "outputMeter", "inputTrim" and "mixLevel", and for the n80 also
// "inputVuLed" and "inputPpmLed". If one is missing, placeOf throws after part of the panel has
// already been painted.
void drawConsoleBackground (Canvas& c, Console console, desk::PanelWidgets rows)
{
    const auto k = lookOf (console);
    const float W = 900, H = 520;
    juce::Path all;
    all.addRectangle (0, 0, W, H);
    fill (c, all, linear (0, 0, 0, H, {{0, hex (k.top)}, {1, hex (k.bottom)}}));
    noise (c, {0, 0, W, H}, k.texture);
    const auto ink = hex (k.ink), ink2 = hex (k.ink2);
    const auto& eng = k.engrave;

    juce::Path edge;
    edge.addRectangle (1, 1, W - 2, H - 2);
    stroke (c, edge, 2, Ba (0.8f));
    juce::Path inner;
    inner.addRectangle (2.5f, 2.5f, W - 5, H - 5);
    stroke (c, inner, 1, Wa (0.10f));
    // Darkens the side strips towards x = 150 and x = 748, as if the middle were recessed or
    // overlaid. The span between is 598 points, the width drawTapeBackground paints.
    c.g.setGradientFill (linear (136, 0, 150, 0, {{0, Ba (0)}, {1, Ba (0.5f)}}));
    c.g.fillRect (juce::Rectangle<float> (136, 0, 14, H));
    c.g.setGradientFill (linear (748, 0, 762, 0, {{0, Ba (0.5f)}, {1, Ba (0)}}));
    c.g.fillRect (juce::Rectangle<float> (748, 0, 14, H));

    text (c, "BRISVANE", 74, 26, style (FontKind::logo, 15, ink, 1.6f, eng));
    text (c, "RECORDING CONSOLE", 74, 42, style (FontKind::semi, 5.8f, ink2, 1.5f, eng));
    // Each console's badge is centred on x = 824, the middle of the right strip from 748 to 900.
    if (console == Console::s4000)
    {
        text (c, "S4000", 824, 28, style (FontKind::logo, 22, ink, 0.8f));
        c.g.setColour (hex ("#d0342c"));
        c.g.fillRect (juce::Rectangle<float> (796, 41, 56, 2.5f));
    }
    else if (console == Console::n80)
    {
        shadow (c, roundedRect (796, 12, 56, 32, 4), 1, 2, 2, 0.6f);
        fill (c, roundedRect (796, 12, 56, 32, 4),
              linear (0, 12, 0, 44, {{0, hex ("#f2f4f6")}, {0.5f, hex ("#8f969e")}, {1, hex ("#d6dade")}}));
        fill (c, roundedRect (798, 14, 52, 28, 3),
              linear (0, 14, 0, 42, {{0, hex ("#2a2624")}, {1, hex ("#0f0d0c")}}));
        text (c, "n80", 824, 27, style (FontKind::logo, 21, hex ("#efe6cf"), 0.5f));
    }
    else
    {
        shadow (c, roundedRect (794, 12, 60, 32, 3), 1, 2, 2, 0.5f);
        fill (c, roundedRect (794, 12, 60, 32, 3), hex ("#c9a45c"));
        fill (c, roundedRect (795.5f, 13.5f, 57, 29, 2.2f),
              linear (0, 13, 0, 43, {{0, hex ("#8a2a25")}, {1, hex ("#5e1814")}}));
        text (c, "T88", 824, 27.5f, style (FontKind::logo, 20, hex ("#f3ead6"), 0.8f));
    }
    text (c, "INPUT", 76, 60, style (FontKind::semi, 7, ink, 2.0f, eng));
    text (c, "OUTPUT", 825, console == Console::n80 ? 62.0f : 60.0f,
          style (FontKind::semi, 7, ink, 2.0f, eng));

    for (const char* meter : {"inputMeter", "outputMeter"})
        bezel (c, k.bezel, placeOf (rows, meter), k.bezelGap);
    // The well is inset 1.5 points from the key's bounds on each side.
    for (const auto& key : radioPlaces (rows))
        fill (c, roundedRect (key.x + 1.5f, key.y + 1.5f, key.w - 3, key.h - 3, 3.5f), Ba (0.35f));
    if (console == Console::n80)
        for (const auto& [lamp, name] :
             {std::pair<const char*, const char*>{"inputVuLed", "VU"}, {"inputPpmLed", "PPM"}})
        {
            const auto place = placeOf (rows, lamp);
            // The name is centred on its lamp, with the middle of its capitals 6 points below the
            // lamp's lower edge.
            text (c, name, centreOf (place).x, place.y + place.h + 6,
                  style (FontKind::semi, 6.2f, ink2, 1, eng));
        }
    engravedLine (c, 10, 140, console == Console::n80 ? 222.0f : 218.0f);

    // The input trim's scale: 13 ticks of 1 dB over the knob's travel.
    const auto [cx, cy] = centreOf (placeOf (rows, "inputTrim"));
    // The T88's trim scale uses smaller radii than the other two, and its "dB" and title move
    // closer to the knob to match.
    const bool big = console != Console::t88;
    // Every third tick is long, which puts the long ones at -6, -3, 0, +3 and +6 dB. A label's
    // fraction is (dB + 6) / 12, so -3 dB stands at 0.25, right on tick 3.
    knobScale (c, cx, cy, big ? 30.5f : 24.5f, big ? 36.0f : 29.5f, big ? 34.0f : 27.5f, big ? 43.5f : 36.5f,
               13, 3, {{0.0f, minus (-6)}, {0.25f, minus (-3)}, {0.5f, "0"}, {0.75f, "+3"}, {1.0f, "+6"}},
               style (FontKind::semi, 7, ink, 0, eng), ink);
    text (c, "dB", cx, cy + (big ? 37.0f : 31.0f), style (FontKind::semi, 6, ink2, 0, eng));
    text (c, "INPUT TRIM", cx, cy - (big ? 59.0f : 52.0f), style (FontKind::semi, 7.5f, ink, 1.4f, eng));
    engravedLine (c, 10, 140, 398);
    engravedLine (c, 760, 890, 434);

    const float screws[8][2] = {{12, 12},  {138, 12}, {12, 508},  {138, 508},
                                {762, 12}, {888, 12}, {762, 508}, {888, 508}};
    // Adding 47 degrees per screw keeps neighbouring slots from lining up: the first is at 20
    // degrees, the second at 67, the third at 114.
    for (int i = 0; i < 8; ++i)
        screw (c, screws[i][0], screws[i][1], 4.6f, 20.0f + 47.0f * static_cast<float> (i), hex (k.screw[0]),
               hex (k.screw[1]), hex (k.screw[2]));

    // The fader's slot and its scale.
    const auto f = placeOf (rows, "mixLevel");
    // top and bottom are where the grab line rests at +6 dB and at off, not the ends of the
    // widget. The slot is therefore drawn 12 points longer at either end.
    const float xc = f.x + f.w / 2, top = faderY (f, 6.0f), bottom = faderY (f, std::nullopt);
    fill (c, roundedRect (xc - 4, top - 12, 8, bottom - top + 24, 4), Ba (0.5f));
    fill (c, roundedRect (xc - 2.5f, top - 10, 5, bottom - top + 20, 2.5f), hex ("#050505"));
    for (int d = 6; d >= -24; d -= 3)
    {
        // The lowest step is passed as no level because it stands for off. faderY puts both at the
        // bottom of the travel, so the scale stays evenly spaced.
        const float y = faderY (f, d > -24 ? std::optional<float> (static_cast<float> (d)) : std::nullopt);
        // Picks out the multiples of 6 dB, which get longer lines than the steps of 3 between
        // them; 0 dB is longer still and thicker.
        const bool major = d == 6 || d == 0 || d == -6 || d == -12 || d == -18 || d == -24;
        const float length = d == 0 ? 7.0f : major ? 5.5f : 3.5f;
        const float width = d == 0 ? 1.4f : 1.0f;
        line (c, {f.x - 1.5f - length, y}, {f.x - 1.5f, y}, width, ink);
        line (c, {f.x + f.w + 1.5f, y}, {f.x + f.w + 1.5f + length, y}, width, ink);
        juce::String label;
        // Labels thin out towards the bottom: every 3 dB down to -12, then -18 and "OFF". -15 and
        // -21 leave the string empty and get lines alone.
        if (d == -24)
            label = "OFF";
        else if (d >= -12 || d == -18)
            label = minus (d);
        // The n80 goes without the +6 label, and without the "dB" heading above the scale.
        if (label.isNotEmpty() && !(console == Console::n80 && d == 6))
            text (c, label, f.x - 11, y,
                  style (d == 0 ? FontKind::bold : FontKind::semi, d == -24 ? 6.2f : 7.0f, ink, 0, eng, 'r'));
    }
    if (console != Console::n80)
        text (c, "dB", f.x - 11, top - 16, style (FontKind::semi, 6, ink2, 0, eng, 'r'));
    auto mix = style (FontKind::semi, 7.5f, ink, 2.2f, eng);
    // A quarter turn counter-clockwise, so the text reads upwards beside the fader, centred on its
    // travel.
    mix.rotate = -90;
    text (c, "MIX LEVEL", f.x + f.w + 22, (top + bottom) / 2, mix);
}

namespace
{
struct Circle
{
    juce::Point<float> centre;
    float r;
};

// Finds where a straight line that crosses between two circles touches each: first the point on a,
// then the one on b. sign chooses between the two mirrored solutions. The normal n leans from the
// line of centres by an angle whose cosine is (a.r + b.r) / d. With radius 3 at (0, 0), radius 2
// at (10, 0) and sign 1, the cosine is 0.5 and the points are about (1.5, 2.6) and (9, -1.73).
std::pair<juce::Point<float>, juce::Point<float>> internalTangent (Circle a, Circle b, float sign)
{
    const float dx = b.centre.x - a.centre.x, dy = b.centre.y - a.centre.y, d = std::hypot (dx, dy);
    const float ux = dx / d, uy = dy / d, px = -uy * sign, py = ux * sign;
    // The circles must lie apart, with d greater than the sum of the radii. Were they to overlap,
    // the square root would take a negative number and the tape's path would hold NaN.
    const float cs = (a.r + b.r) / d, sn = std::sqrt (1 - cs * cs);
    const float nx = ux * cs + px * sn, ny = uy * cs + py * sn;
    return {{a.centre.x + a.r * nx, a.centre.y + a.r * ny}, {b.centre.x - b.r * nx, b.centre.y - b.r * ny}};
}
} // namespace

void drawTapeBackground (Canvas& c)
{
    drawTapeBackground (c, desk::getPanelWidgets (desk::Panel::tape));
}

// Paints the machine at a fixed 598 by 520 points: a bright brushed deck down to y = 284 and a
// dark control panel below. The rows must name both reels, the meter, the knobs, the power switch
// and the link button with its lamp, since placeOf throws for a missing one.
void drawTapeBackground (Canvas& c, desk::PanelWidgets rows)
{
    const float W = 598, H = 520, deck = 284;
    juce::Path deckArea, lower;
    deckArea.addRectangle (0, 0, W, deck);
    lower.addRectangle (0, deck, W, H - deck);
    fill (c, deckArea, linear (0, 0, 0, deck, {{0, hex ("#cdd1d5")}, {1, hex ("#aeb3b8")}}));
    // A streak of 140 with vertical false brushes the deck from side to side. The lower panel has
    // no streak and a much weaker amplitude, so it shows plain grain.
    noise (c, {0, 0, W, deck}, {598, 0.11f, 140, false, 0.6f, 0, 1});
    fill (c, lower, linear (0, deck, 0, H, {{0, hex ("#232428")}, {1, hex ("#161719")}}));
    noise (c, {0, deck, W, H - deck}, {599, 0.035f, 0, false, 0, 0, 1});
    c.g.setGradientFill (linear (0, deck - 3, 0, deck + 2,
                                 {{0, hex ("#f0f2f4")}, {0.5f, hex ("#9aa0a6")}, {1, hex ("#4a4f54")}}));
    // The bright strip straddles the seam, from y = 281 to 286, and the dark line after it
    // separates it from the lower panel.
    c.g.fillRect (juce::Rectangle<float> (0, deck - 3, W, 5));
    c.g.setColour (Ba (0.6f));
    c.g.fillRect (juce::Rectangle<float> (0, deck + 2, W, 1));

    juce::Path frame;
    frame.addRectangle (1.5f, 1.5f, W - 3, H - 3);
    stroke (c, frame, 3, Ba (0.9f));
    juce::Path light;
    // An open path up the left side and along the top, so that just those two edges catch the
    // light.
    light.startNewSubPath (3.5f, H - 3);
    light.lineTo (3.5f, 3.5f);
    light.lineTo (W - 3, 3.5f);
    stroke (c, light, 1, Wa (0.45f));

    const auto deckInk = hex ("#3d4145"), deckInk2 = hex ("#4a4e53");
    text (c, "BRISVANE", 299, 40, style (FontKind::logo, 13, deckInk, 3, {{Wa (0.7f), 0.6f, 0.8f}}));
    text (c, "TWO-TRACK MASTER RECORDER", 299, 55,
          style (FontKind::semi, 5.8f, deckInk2, 1.6f, {{Wa (0.6f), 0.5f, 0.7f}}));
    shadow (c, roundedRect (272, 150, 54, 18, 2.5f), 0, -1, 1.5f, 0.5f);
    fill (c, roundedRect (272, 150, 54, 18, 2.5f), hex ("#0c0c0d"));
    for (int i = 0; i < 4; ++i)
    {
        // Four drums, each 10.5 wide with a step of 12.5, run from 275 to 323. That leaves 3
        // points of the dark window, 272 to 326, at either end.
        const float x = 275 + static_cast<float> (i) * 12.5f;
        c.g.setGradientFill (
            linear (0, 152, 0, 166, {{0, hex ("#2a2a2a")}, {0.5f, hex ("#e8e6e0")}, {1, hex ("#2a2a2a")}}));
        c.g.fillRect (juce::Rectangle<float> (x, 152, 10.5f, 14));
        text (c, "0", x + 5.25f, 159, style (FontKind::bold, 9, hex ("#111111")));
    }
    text (c, "COUNTER", 299, 176, style (FontKind::semi, 5.5f, deckInk2, 1.4f, {{Wa (0.6f), 0.5f, 0.7f}}));

    // The packs of tape wound on the reels, round the reels' hubs.
    const Circle packL{centreOf (placeOf (rows, "leftReel")), 80},
        packR{centreOf (placeOf (rows, "rightReel")), 56}, rollL{{214, 242}, 9}, rollR{{385, 242}, 9};
    for (const auto& p : {packL, packR})
    {
        // 95 is the radius of the flange in drawReel. The reel's shadow is part of this
        // background, and the dark disc reaches 1.5 points beyond the flange.
        shadow (c, circle (p.centre.x, p.centre.y, 95), 3, 6, 6, 0.55f);
        fill (c, circle (p.centre.x, p.centre.y, 96.5f), Ba (0.35f));
    }
    // Just the shadows for now. The rollers themselves come after the tape, so that they cover the
    // inner half of its line where it wraps round them.
    for (const auto& r : {rollL, rollR})
        shadow (c, circle (r.centre.x, r.centre.y, r.r + 2), 1.5f, 2.5f, 2, 0.55f);
    for (float hx : {266.0f, 299.0f, 332.0f})
    {
        const auto head = roundedRect (hx - 8, 250, 16, 16, 2.5f);
        shadow (c, head, 1, 2, 1.5f, 0.5f);
        fill (c, head,
              linear (hx - 8, 0, hx + 8, 0,
                      {{0, hex ("#5c6268")},
                       {0.3f, hex ("#f2f4f6")},
                       {0.65f, hex ("#a9afb5")},
                       {1, hex ("#4e5459")}}));
        stroke (c, head, 0.6f, Ba (0.45f));
        c.g.setColour (hex ("#1a1b1c"));
        c.g.fillRect (juce::Rectangle<float> (hx - 0.4f, 250, 0.8f, 6));
    }
    // The tape: off the left pack, under both rollers over the heads, onto the right pack.
    const auto [a1, b1] = internalTangent (packL, rollL, -1);
    // The two sides mirror each other, hence the opposite signs. In both pairs the first point
    // lies on the pack and the second on the roller, so the right-hand pair is used in reverse
    // when the path climbs back to its pack.
    const auto [a2, b2] = internalTangent (packR, rollR, 1);
    juce::Path tape;
    tape.startNewSubPath (a1);
    tape.lineTo (b1);
    const auto angleTo = [] (const Circle& r, juce::Point<float> p)
    { return juce::Point<float> (r.centre).getAngleToPoint (p); };
    // Angles run clockwise from 12 o'clock: round the left roller's left side down to its bottom,
    // then round the right roller's right side up.
    const auto leftFrom =
        angleTo (rollL, b1) + (angleTo (rollL, b1) < 0 ? juce::MathConstants<float>::twoPi : 0.0f);
    // JUCE gives a point on the roller's left side a negative angle, so a full turn was added: 9
    // o'clock becomes 270 degrees and the arc runs down to 180. From -90 it would go the long way
    // over the top. Neither arc starts a new subpath, which keeps the tape one continuous line.
    tape.addCentredArc (rollL.centre.x, rollL.centre.y, rollL.r, rollL.r, 0, leftFrom,
                        juce::MathConstants<float>::pi);
    // The straight run lies at y = 242 + 9 = 251, one point below the tops of the heads at 250.
    // Since the heads are already painted, the tape passes in front of them.
    tape.lineTo (rollR.centre.x, rollR.centre.y + rollR.r);
    tape.addCentredArc (rollR.centre.x, rollR.centre.y, rollR.r, rollR.r, 0, juce::MathConstants<float>::pi,
                        angleTo (rollR, b2));
    tape.lineTo (a2);
    stroke (c, tape, 1.6f, hex ("#2b1d14"));
    for (const auto& r : {rollL, rollR})
    {
        fill (c, circle (r.centre.x, r.centre.y, r.r),
              radial (r.centre.x, r.centre.y, r.r,
                      {{0, hex ("#f6f8fa")}, {0.7f, hex ("#a8aeb4")}, {1, hex ("#5a6066")}},
                      juce::Point<float> (r.centre.x - 3, r.centre.y - 3)));
        stroke (c, circle (r.centre.x, r.centre.y, r.r), 0.6f, Ba (0.5f));
        fill (c, circle (r.centre.x, r.centre.y, 2.6f), hex ("#2a2c2e"));
    }
    const auto cover = roundedRect (236, 261, 126, 21, 5);
    // Starts at y = 261 and so hides the lower part of the heads, which reach down to 266.
    shadow (c, cover, 1.5f, 3, 3, 0.6f);
    fill (c, cover,
          linear (0, 261, 0, 282, {{0, hex ("#3a3c40")}, {0.15f, hex ("#232428")}, {1, hex ("#0e0f10")}}));
    stroke (c, roundedRect (236.4f, 261.4f, 125.2f, 20.2f, 4.6f), 0.8f, Wa (0.2f));
    text (c, "MORVIKET", 299, 271.5f, style (FontKind::logo, 10.5f, hex ("#d2d6da"), 2.4f));

    const auto ink = hex ("#ece9e2"), ink2 = hex ("#a7a59f");
    const auto meter = placeOf (rows, "tapeMeter");
    // The same build as bezel(), with a fixed gap of 5 and colours of its own.
    const float X = meter.x - 5, Y = meter.y - 5, Wd = meter.w + 10, Hd = meter.h + 10;
    const auto bezelPath = roundedRect (X, Y, Wd, Hd, 5);
    shadow (c, bezelPath, 1.5f, 2.5f, 3, 0.6f);
    fill (c, bezelPath, linear (0, Y, 0, Y + Hd, {{0, hex ("#44474c")}, {1, hex ("#0c0d0e")}}));
    stroke (c, roundedRect (X + 0.4f, Y + 0.4f, Wd - 0.8f, Hd - 0.8f, 4.6f), 0.8f, Wa (0.2f));
    c.g.setColour (juce::Colours::black);
    c.g.fillRect (juce::Rectangle<float> (meter.x - 0.5f, meter.y - 0.5f, meter.w + 1, meter.h + 1));
    for (const auto& key : radioPlaces (rows))
        fill (c, roundedRect (key.x + 1, key.y + 0.5f, key.w - 2, key.h - 2, 2.5f), Ba (0.5f));
    for (const auto& [knob, name] :
         {std::pair<const char*, const char*>{"recLevel", "REC LEVEL"}, {"playLevel", "PLAY LEVEL"}})
    {
        const auto [cx, cy] = centreOf (placeOf (rows, knob));
        std::vector<std::pair<float, juce::String>> labels;
        for (int i = 0; i <= 8; ++i)
            labels.push_back ({static_cast<float> (i) / 8.0f, minus (-24 + 6 * i)});
        knobScale (c, cx, cy, 34, 39.5f, 37, 47, 17, 2, labels, style (FontKind::semi, 6.8f, ink), ink);
        text (c, "dB", cx, cy + 40, style (FontKind::semi, 6, ink2));
        text (c, name, cx, cy - 72, style (FontKind::semi, 7.5f, ink, 1.6f));
    }
    // Marks a rotary switch at given angles in degrees rather than at fractions of a travel.
    // Labels of four or more characters move out from 42 to 44 points to clear the mark: "7.5"
    // stays at 42 and "NORMAL" goes to 44.
    const auto selectorScale = [&] (float cx, float cy, std::vector<std::pair<float, const char*>> items)
    {
        for (const auto& [a, label] : items)
        {
            line (c, pol (cx, cy, 30, a), pol (cx, cy, 34, a), 1.2f, ink, true);
            const auto p = pol (cx, cy, juce::String (label).length() < 4 ? 42.0f : 44.0f, a);
            text (c, label, p.x, p.y, style (FontKind::semi, 6.8f, ink));
        }
    };
    const auto caption = [&] (juce::Point<float> knob, const juce::String& name)
    { text (c, name, knob.x, knob.y + 43.5f, style (FontKind::semi, 6.8f, ink, 1.2f)); };
    const auto speed = centreOf (placeOf (rows, "tapeSpeed"));
    selectorScale (speed.x, speed.y, {{-45.0f, "30"}, {0.0f, "15"}, {45.0f, "7.5"}});
    caption (speed, juce::String ("TAPE SPEED ") + juce::String::charToString (0xb7) + " IPS");
    const auto bias = centreOf (placeOf (rows, "bias"));
    selectorScale (bias.x, bias.y, {{-45.0f, "NORMAL"}, {45.0f, "OVER"}});
    caption (bias, "BIAS");
    std::vector<std::pair<float, juce::String>> wow;
    // Six labels from 0 to 100 in steps of 20. The 11 ticks are 10 apart, so every second one is
    // long and has a label.
    for (int i = 0; i <= 5; ++i)
        wow.push_back ({static_cast<float> (i) / 5.0f, juce::String (i * 20)});
    const auto wowFlutter = centreOf (placeOf (rows, "wowFlutter"));
    knobScale (c, wowFlutter.x, wowFlutter.y, 30, 35, 33, 40.5f, 11, 2, wow,
               style (FontKind::semi, 6.5f, ink), ink);
    caption (wowFlutter, juce::String ("WOW & FLUTTER ") + juce::String::charToString (0xb7) + " %");
    const auto power = placeOf (rows, "tapePower");
    text (c, "POWER", power.x + 38.5f, power.y - 8, style (FontKind::semi, 7, ink, 1.4f));
    text (c, "ON", power.x - 10, power.y + 9, style (FontKind::semi, 6, ink2));
    text (c, "OFF", power.x - 10, power.y + 35, style (FontKind::semi, 6, ink2));
    // Both "LINK" captions take their height from the button's row, so they share a line even if
    // the lamp's row sits higher or lower. Each still takes its x from its own widget.
    const auto link = placeOf (rows, "linkLevels");
    for (const char* linked : {"linkLevels", "linkLevelsLed"})
        text (c, "LINK", centreOf (placeOf (rows, linked)).x, link.y - 8,
              style (FontKind::semi, 7, ink, 1.4f));
    // Four screws for the deck and four for the panel below. The inner pairs at 270 and 298 lie 14
    // points either side of the seam at 284.
    const float screws[8][2] = {{12, 12},  {586, 12},  {12, 270}, {586, 270},
                                {12, 298}, {586, 298}, {12, 508}, {586, 508}};
    for (int i = 0; i < 8; ++i)
        screw (c, screws[i][0], screws[i][1], 4.6f, 35.0f + 61.0f * static_cast<float> (i), hex ("#eef0f2"),
               hex ("#9aa0a6"), hex ("#60666c"));
}

// Part 0 is torn at its left end and part 2 at its right; any other value gives a plain middle
// piece. Untorn sides run to the canvas edge, so the pieces can be set end to end without a gap.
void drawScribbleTape (Canvas& c, int part)
{
    // Paper masking tape: translucent cream, its free ends torn.
    const float width = c.width, H = c.height;
    juce::Path strip;
    // Seeding by part gives each end its own tear and the same one at every run.
    juce::Random random (31 + part);
    if (part == 0 || part == 2)
    {
        const bool start = part == 0;
        const float edge = start ? 3.0f : width - 3.0f, far = start ? width : 0.0f;
        strip.startNewSubPath (far, 0);
        // Eleven points from top to bottom form the tear. Each strays up to 2 points from its
        // line, so a left end stays between x = 1 and x = 5 and never leaves the canvas.
        for (int i = 0; i <= 10; ++i)
            strip.lineTo (edge + (random.nextFloat() - 0.5f) * 4.0f, H * static_cast<float> (i) / 10.0f);
        strip.lineTo (far, H);
        strip.closeSubPath();
    }
    else
        strip.addRectangle (0, 0, width, H);
    fill (
        c, strip,
        linear (0, 0, 0, H,
                {{0, hex ("#f6edcf", 0.93f)}, {0.5f, hex ("#efe3bd", 0.93f)}, {1, hex ("#e6d8ab", 0.93f)}}));
    Noise grain;
    grain.seed = 77 + part;
    grain.amp = 0.06f;
    grain.streak = 6;
    // The strip is handed over as the clip because the context is not yet clipped at this step;
    // without it, grain would appear beyond the torn edge.
    noise (c, {0, 0, width, H}, grain, &strip);
    const juce::Graphics::ScopedSaveState saved (c.g);
    // Ends the light upper line and the dark lower one at the tear, since both are drawn across
    // the full width.
    c.g.reduceClipRegion (strip);
    c.g.setColour (Wa (0.35f));
    c.g.fillRect (juce::Rectangle<float> (0, 0.5f, width, 0.6f));
    c.g.setColour (Ba (0.10f));
    c.g.fillRect (juce::Rectangle<float> (0, H - 1.1f, width, 0.6f));
}
} // namespace art
