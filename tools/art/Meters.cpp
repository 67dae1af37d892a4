/*
 * Paints the meter faces, their needles and the tape reels, each in layers where later paint
 * covers earlier. The face and the needle share needleAngle, which turns a frame number from the
 * desk's needle tables into degrees, so a printed mark and the needle agree for the same level.
 * scaleMarks works in dB and frames, and drawMeterFace turns its result into angles and ink. The
 * reels stand apart from the meters: drawReel paints one step of a rotation, with windowPath
 * cutting the openings in the flange.
 */
#include "product/editor/NeedleTables.h"
#include "tools/art/Art.h"

#include <algorithm>
#include <cmath>

namespace art
{
namespace
{
// The return after the switch is reached only by a value that no case names; such a design falls
// back to the tape table.
desk::NeedleTable tableOf (MeterDesign d)
{
    switch (d)
    {
        case MeterDesign::tape:
            return desk::NeedleTable::tape;
        case MeterDesign::n80:
            return desk::NeedleTable::n80;
        case MeterDesign::s4000:
            return desk::NeedleTable::s4000;
        case MeterDesign::t88:
            return desk::NeedleTable::t88;
    }
    return desk::NeedleTable::tape;
}

struct MeterGeometry
{
    // All but swing are points, with pivotY measured down from the canvas top. swing is the angle
    // in degrees from the middle of the scale to either end, so the whole scale covers twice that.
    float pivotY, scaleRadius, hoodRadius, swing, labelSize;
};

// The tape design, for example, has its pivot at 84 and a radius of 60, which puts the top of its
// scale arc at y = 24 and the top of its hood at 84 - 22 = 62.
MeterGeometry geometryOf (MeterDesign d)
{
    switch (d)
    {
        case MeterDesign::tape:
            return {84, 60, 22, 42, 6.5f};
        case MeterDesign::n80:
            return {80, 55, 21, 42, 6.5f};
        case MeterDesign::s4000:
            return {92, 70, 26, 42, 7.0f};
        case MeterDesign::t88:
            return {92, 70, 26, 35, 7.0f};
    }
    return {};
}

// JUCE takes arc angles in radians, clockwise from 12 o'clock, hence the factor k. The final true
// starts a new subpath, so no line is drawn from the path's origin to the arc.
juce::Path arcPath (float cx, float cy, float r, float fromDegrees, float toDegrees)
{
    juce::Path p;
    const float k = juce::MathConstants<float>::pi / 180.0f;
    p.addCentredArc (cx, cy, r, r, 0, fromDegrees * k, toDegrees * k, true);
    return p;
}
} // namespace

// Maps frames to degrees linearly about the middle of the table's frame range: the first point
// lands on -swing and the last on +swing. If a table ran from frame 0 to 100 with a swing of 42,
// frame 75 would give 25 * 42 / 50 = 21 degrees. Frames beyond the ends are extrapolated, not
// clamped. The table must hold at least two points with different first and last frames, or the
// division has a zero divisor.
float needleAngle (MeterDesign design, float frame)
{
    const auto t = desk::getNeedlePoints (tableOf (design));
    const float fa = t.front().frame, fb = t.back().frame;
    const float fc = (fa + fb) / 2.0f;
    return (frame - fc) * geometryOf (design).swing / (fb - fc);
}

// Returns the marks grouped by kind, not sorted by level: ticks first, then the table's points,
// then perhaps a lone zero. Code that needs them in dB order has to sort them.
std::vector<ScaleMark> scaleMarks (MeterDesign design)
{
    const auto table = tableOf (design);
    const auto t = desk::getNeedlePoints (table);
    std::vector<ScaleMark> marks;
    // Whole dB between the points, from -15 up, unlabelled.
    for (int d = -15; d <= static_cast<int> (t.back().db); ++d)
    {
        // The point's level is truncated towards zero before the comparison, so this test is meant
        // for points at whole dB.
        const bool onTable =
            std::any_of (t.begin(), t.end(), [d] (const auto& p) { return static_cast<int> (p.db) == d; });
        // Leaves -15, -10 to -1 and the levels from 1 up as candidates. -14 to -11 get no tick,
        // and 0 dB is dealt with after the loop.
        if (onTable || d == 0 || (d < -10 && d != -15))
            continue;
        const auto db = static_cast<float> (d);
        marks.push_back ({db, desk::needlePosition (table, db), ScaleMark::Kind::tick});
    }
    bool zeroOnTable = false;
    for (const auto& p : t)
    {
        // A table point carries its own frame, while the ticks and the separate zero mark get
        // theirs from needlePosition.
        marks.push_back ({p.db, p.frame, ScaleMark::Kind::point});
        zeroOnTable = zeroOnTable || p.db == 0;
    }
    if (!zeroOnTable) // the T88's: an unlabelled 0 dB mark between -1 and +1
        marks.push_back ({0, desk::needlePosition (table, 0), ScaleMark::Kind::zero});
    return marks;
}

// The order of painting matters: background and grain, arcs, marks and text, then the lamp's light
// over the print, and last the shadow of the bezel. needleOffset shifts the pivot, and everything
// centred on it, sideways from the middle of the canvas.
void drawMeterFace (Canvas& c, MeterDesign design, int needleOffset, const char* label, bool lit)
{
    const auto m = geometryOf (design);
    const float W = c.width, H = c.height, py = m.pivotY, Rs = m.scaleRadius;
    const float px = W / 2 + static_cast<float> (needleOffset);
    static const char* const faces[4][2][3] = {
        {{"#fff7d4", "#f3e2a4", "#d6bd7a"}, {"#c4ba9c", "#aba083", "#8d8368"}},
        {{"#ffe9ae", "#f8c96c", "#d6963a"}, {"#b9a584", "#9f8b6a", "#7c6a50"}},
        {{"#fff4d2", "#f6e3ae", "#dcc086"}, {"#c9bfa5", "#b3a88c", "#958a6e"}},
        {{"#fffffa", "#f3f0e6", "#d8d2c2"}, {"#c8c5bc", "#b2aea3", "#949083"}},
    };
    // Indexed by the enum's integer value, so the rows of faces must keep the order of
    // MeterDesign. The second index is 0 for lit and 1 for unlit, the third the gradient stop from
    // the centre outwards.
    const auto* f = faces[static_cast<int> (design)][lit ? 0 : 1];
    juce::Path all;
    all.addRectangle (0, 0, W, H);
    // The centre lies 8 points below the canvas, so the face is brightest at the bottom and
    // darkens upwards.
    fill (c, all, radial (px, H + 8, W * 0.95f, {{0, hex (f[0])}, {0.55f, hex (f[1])}, {1, hex (f[2])}}));
    Noise grain;
    grain.seed = 11;
    grain.amp = 0.025f;
    noise (c, {0, 0, W, H}, grain);

    const auto ink = lit ? hex ("#1d1a16") : hex ("#2a2620");
    const auto red = lit ? hex ("#c4261d") : hex ("#8e2a20");
    const auto t = desk::getNeedlePoints (tableOf (design));
    const float aFirst = needleAngle (design, t.front().frame), aLast = needleAngle (design, t.back().frame);
    // The angle of 0 dB divides the scale: the thin ink arc ends here and the red one begins.
    const float a0 = needleAngle (design, desk::needlePosition (tableOf (design), 0));
    stroke (c, arcPath (px, py, Rs, aFirst, a0), 0.8f, ink);
    // A stroke is centred on its path, so 3.2 points at Rs + 1.6 fills Rs to Rs + 3.2 and the red
    // band stands on the scale line.
    stroke (c, arcPath (px, py, Rs + 1.6f, a0, aLast), 3.2f, red);

    TextStyle labelStyle;
    labelStyle.size = m.labelSize;
    for (const auto& mark : scaleMarks (design))
    {
        const float a = needleAngle (design, mark.frame);
        const auto colour = mark.db > 0 ? red : ink;
        if (mark.kind == ScaleMark::Kind::tick)
        {
            line (c, pol (px, py, Rs, a), pol (px, py, Rs + 3.6f, a), 0.7f, colour);
            continue;
        }
        const bool zero = mark.db == 0;
        // The 0 dB mark starts 1.5 points inside the arc and is thicker than the other point
        // marks.
        line (c, pol (px, py, Rs - (zero ? 1.5f : 0), a), pol (px, py, Rs + 6.5f, a), zero ? 1.6f : 1.1f,
              colour);
        if (mark.kind == ScaleMark::Kind::zero)
            continue;
        const auto at = pol (px, py, Rs + 12, a);
        labelStyle.font = zero ? FontKind::bold : FontKind::semi;
        labelStyle.colour = colour;
        // Labels show the size of the level without its sign; the minus and plus drawn beyond the
        // two ends tell which side is which.
        text (c, juce::String (static_cast<int> (std::abs (mark.db))), at.x, at.y, labelStyle);
    }
    TextStyle sign;
    sign.font = FontKind::bold;
    sign.size = 8.5f;
    sign.colour = ink;
    auto at = pol (px, py, Rs + 12, aFirst - 8);
    text (c, juce::String::charToString (0x2212), at.x, at.y, sign);
    sign.colour = red;
    at = pol (px, py, Rs + 12, aLast + 7);
    text (c, "+", at.x, at.y, sign);

    // The "dB" sits 42% of the way from the scale arc down to the top of the hood. For the tape
    // design that is 84 - 60 + 38 * 0.42, or about y = 40, with the caption near 50.
    const float ty = py - Rs + (Rs - m.hoodRadius) * 0.42f;
    TextStyle db;
    db.font = FontKind::bold;
    db.size = 9.5f;
    db.colour = ink;
    text (c, "dB", px, ty, db);
    TextStyle caption;
    caption.size = 5.8f;
    caption.colour = ink;
    caption.tracking = 1.2f;
    text (c, label, px, ty + 10, caption);

    if (lit)
        fill (c, all,
              radial (
                  px, H + 4, W * 0.55f,
                  {{0, juce::Colours::white.withAlpha (0.3f)}, {1, juce::Colours::white.withAlpha (0.0f)}}));
    // The bezel's lip shades the face's edge.
    juce::Path ring;
    // With even-odd filling, the inner rectangle becomes a hole exactly the size of the face. The
    // frame itself is never filled; its shadow alone falls inwards, heavier at the top and left
    // because it is offset right and down.
    ring.addRectangle (-20, -20, W + 40, H + 40);
    ring.addRectangle (0, 0, W, H);
    ring.setUsingNonZeroWinding (false);
    const juce::Graphics::ScopedSaveState saved (c.g);
    // Keeps the shadow within the face. The saved state drops this clip again when the function
    // returns.
    c.g.reduceClipRegion (all);
    shadow (c, ring, 0.8f, 1.6f, 2.6f, 0.65f);
}

// Needle parts are built pointing straight up with the pivot at the origin, then turned into
// place. The hood is painted after them to hide their lower ends, and the glass reflection goes
// over everything.
void drawNeedle (Canvas& c, MeterDesign design, int frame)
{
    const auto m = geometryOf (design);
    const float W = c.width, H = c.height, px = W / 2, py = m.pivotY, Rs = m.scaleRadius, Rh = m.hoodRadius;
    // Frames below the lowest needle frame are raised to it.
    const float a = needleAngle (design, static_cast<float> (juce::jmax (desk::lowestNeedleFrame, frame)));
    // Rotation must come before the translation: the needle turns about its pivot at the origin
    // and is then moved. The other way round it would swing about the canvas corner.
    const auto turn =
        juce::AffineTransform::rotation (a * juce::MathConstants<float>::pi / 180.0f).translated (px, py);
    // Ends 2.5 points past the long scale marks, which stop at Rs + 6.5.
    const float length = Rs + 9;
    juce::Path needle;
    needle.startNewSubPath (-1.0f, -(Rh - 8));
    needle.lineTo (-0.35f, -length);
    needle.lineTo (0.35f, -length);
    needle.lineTo (1.0f, -(Rh - 8));
    needle.closeSubPath();
    needle.applyTransform (turn);
    shadow (c, needle, 1.3f, 1.9f, 1.1f, 0.32f);
    fill (c, needle, design == MeterDesign::t88 ? hex ("#b3261e") : hex ("#141414"));
    // The T88's red needle gets a dark lower part that stops at Rs - 8. With Rs = 70 the needle
    // reaches 79 and the dark part 62, leaving the outer 17 points red.
    if (design == MeterDesign::t88)
    {
        juce::Path root;
        root.startNewSubPath (-0.9f, -(Rh - 8));
        root.lineTo (-0.6f, -(Rs - 8));
        root.lineTo (0.6f, -(Rs - 8));
        root.lineTo (0.9f, -(Rh - 8));
        root.closeSubPath();
        root.applyTransform (turn);
        fill (c, root, hex ("#141414"));
    }
    shadow (c, circle (px, py, Rh), 0, -1.0f, 2.2f, 0.45f);
    fill (c, circle (px, py, Rh), linear (0, py - Rh, 0, H, {{0, hex ("#3a3a3d")}, {1, hex ("#0c0c0d")}}));
    stroke (c, arcPath (px, py, Rh - 0.5f, -70, 70), 0.8f,
            linear (px - Rh, 0, px + Rh, 0,
                    {{0, juce::Colours::white.withAlpha (0.05f)},
                     {0.4f, juce::Colours::white.withAlpha (0.35f)},
                     {1, juce::Colours::white.withAlpha (0.05f)}}));
    juce::Path glass;
    glass.startNewSubPath (0, 0);
    glass.lineTo (W * 0.55f, 0);
    glass.lineTo (W * 0.30f, H);
    glass.lineTo (0, H);
    glass.closeSubPath();
    fill (c, glass,
          linear (0, 0, W * 0.5f, H * 0.4f,
                  {{0, juce::Colours::white.withAlpha (0.13f)}, {1, juce::Colours::white.withAlpha (0.0f)}}));
}

namespace
{
constexpr float reelRadius = 95, hubRadius = 31, windowInner = 36, windowOuter = 86, spokeHalfWidth = 12;

// Outlines window i, centred on rotation + i * 120 degrees. It runs along the outer edge clockwise
// and back along the inner edge, so the outline closes without crossing itself.
juce::Path windowPath (float cx, float cy, float rotation, int i)
{
    const float a = rotation + static_cast<float> (i) * 120.0f;
    const float lo = a - 60, hi = a + 60;
    // The angle that half a spoke takes up at this radius: asin (12 / 86) is about 8 degrees,
    // while asin (12 / 36) at the inner edge is about 19.5. Trimming each edge by its own angle
    // keeps the spoke 24 points wide along its length.
    const float dOut = std::asin (spokeHalfWidth / windowOuter) * 180.0f / juce::MathConstants<float>::pi;
    const float dIn = std::asin (spokeHalfWidth / windowInner) * 180.0f / juce::MathConstants<float>::pi;
    juce::Path p;
    for (int j = 0; j <= 40; ++j)
    {
        const float t = lo + dOut + (hi - lo - 2 * dOut) * static_cast<float> (j) / 40.0f;
        if (j == 0)
            p.startNewSubPath (pol (cx, cy, windowOuter, t));
        else
            p.lineTo (pol (cx, cy, windowOuter, t));
    }
    for (int j = 0; j <= 20; ++j)
        p.lineTo (pol (cx, cy, windowInner, hi - dIn - (hi - lo - 2 * dIn) * static_cast<float> (j) / 20.0f));
    p.closeSubPath();
    return p.createPathWithRoundedCorners (4);
}
} // namespace

// The reel looks the same after a third of a turn, so the frames cover just 120 degrees and k =
// frames would repeat k = 0. With 12 frames, k = 3 turns the left reel to 30 degrees and the right
// one to 70. frames must not be zero. Windows, rivets, slots and lugs turn; the brushed light
// stays put.
void drawReel (Canvas& c, bool left, int k, int frames)
{
    const float W = c.width, cx = W / 2, cy = 99.5f;
    const float rotation =
        static_cast<float> (k) * 120.0f / static_cast<float> (frames) + (left ? 0.0f : 40.0f);
    // These radii match the packs from which drawTapeBackground runs its tape, so a change here
    // needs the same change there.
    const float pack = left ? 80.0f : 56.0f;

    fill (c, circle (cx, cy, reelRadius),
          radial (cx, cy, reelRadius, {{0, hex ("#4a4f54")}, {1, hex ("#2c3034")}}));
    aniso (c, cx, cy, pack, hex ("#2a1c13"), hex ("#6a4e3a"), 315, 120, 0.35f, 0.15f);
    // A fixed seed per reel gives the same windings in every frame. The order of the nextFloat
    // calls is part of the picture: swapping them changes each winding.
    juce::Random random (left ? 5 : 6);
    for (int i = 0; i < 60; ++i)
    {
        const float r = hubRadius + random.nextFloat() * (pack - hubRadius);
        const auto colour = random.nextFloat() < 0.6f ? juce::Colours::black : hex ("#8a6a50");
        const float alpha = 0.05f + random.nextFloat() * 0.13f;
        stroke (c, circle (cx, cy, r), 0.3f + random.nextFloat() * 0.6f, colour.withAlpha (alpha));
    }
    stroke (c, circle (cx, cy, pack - 0.5f), 0.9f, hex ("#7a5a42", 0.8f));

    // The front flange: the disc less its three windows.
    juce::Path flange = circle (cx, cy, reelRadius);
    for (int i = 0; i < 3; ++i)
        flange.addPath (windowPath (cx, cy, rotation, i));
    // Even-odd filling turns the windows into holes. The shadow and the clip below both depend on
    // it.
    flange.setUsingNonZeroWinding (false);
    shadow (c, flange, 1.0f, 1.8f, 1.2f, 0.55f);
    // Half of this stroke lies outside the window and is covered by the flange metal, which leaves
    // a rim of 1.2 points inside the opening.
    for (int i = 0; i < 3; ++i)
        stroke (c, windowPath (cx, cy, rotation, i), 2.4f, hex ("#3c4044"));
    {
        const juce::Graphics::ScopedSaveState saved (c.g);
        c.g.reduceClipRegion (flange);
        aniso (c, cx, cy, reelRadius, hex ("#8a9096"), hex ("#f3f5f7"), 315, 120);
        brushedRings (c, cx, cy, reelRadius, 17, 160, 0.06f);
        for (int i = 0; i < 3; ++i)
        {
            // The windows are centred at multiples of 120 degrees from rotation, so adding 60 puts
            // the rivets on the spokes between them.
            const float a = rotation + 60 + static_cast<float> (i) * 120;
            for (float r : {48.0f, 74.0f})
            {
                const auto p = pol (cx, cy, r, a);
                fill (c, circle (p.x, p.y, 2.4f),
                      radial (p.x, p.y, 2.4f, {{0, juce::Colours::white}, {1, hex ("#6a7076")}},
                              juce::Point<float> (p.x - 0.8f, p.y - 0.8f)));
                stroke (c, circle (p.x, p.y, 2.4f), 0.5f, juce::Colours::black.withAlpha (0.45f));
            }
        }
    }
    stroke (c, circle (cx, cy, reelRadius - 0.8f), 1.6f,
            linear (cx - reelRadius, cy - reelRadius, cx + reelRadius, cy + reelRadius,
                    {{0, juce::Colours::white.withAlpha (0.8f)},
                     {0.5f, hex ("#9aa0a6", 0.6f)},
                     {1, hex ("#3a3e42", 0.9f)}}));
    stroke (c, circle (cx, cy, reelRadius - 0.2f), 0.6f, juce::Colours::black.withAlpha (0.5f));

    shadow (c, circle (cx, cy, hubRadius), 1, 2, 2.5f, 0.5f);
    fill (c, circle (cx, cy, hubRadius),
          linear (0, cy - hubRadius, 0, cy + hubRadius, {{0, hex ("#2c2e31")}, {1, hex ("#0b0c0d")}}));
    edgeHilite (c, cx, cy, hubRadius - 0.5f, 1.0f, 0.5f, 0.4f);
    const float degrees = juce::MathConstants<float>::pi / 180.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Laid out at 12 o'clock, 17 to 27 points from the centre and thus inside the hub's 31,
        // then turned to its place.
        auto slot = roundedRect (-3.2f, -27, 6.4f, 10, 3);
        slot.applyTransform (
            juce::AffineTransform::rotation ((rotation + static_cast<float> (i) * 120) * degrees)
                .translated (cx, cy));
        fill (c, slot, juce::Colours::black);
        stroke (c, slot, 0.6f, juce::Colours::white.withAlpha (0.18f));
    }
    fill (c, circle (cx, cy, 11),
          radial (cx, cy, 11, {{0, hex ("#f4f6f8")}, {0.6f, hex ("#a3a9af")}, {1, hex ("#5d6268")}},
                  juce::Point<float> (cx - 3, cy - 4)));
    for (int i = 0; i < 3; ++i)
    {
        juce::Path lug;
        lug.addTriangle (-3.2f, -9.5f, 0, -15.5f, 3.2f, -9.5f);
        const auto turn =
            juce::AffineTransform::rotation ((rotation + 60 + static_cast<float> (i) * 120) * degrees)
                .translated (cx, cy);
        lug.applyTransform (turn);
        auto gradient =
            linear (-3, 0, 3, 0, {{0, hex ("#6a7076")}, {0.5f, hex ("#eef0f2")}, {1, hex ("#5a6066")}});
        // The gradient's end points are canvas positions and do not follow the path's transform.
        // Turning them as well keeps the bright ridge down the middle of the lug.
        gradient.point1 = gradient.point1.transformedBy (turn);
        gradient.point2 = gradient.point2.transformedBy (turn);
        fill (c, lug, gradient);
    }
    fill (c, circle (cx, cy, 3.2f), hex ("#1a1b1d"));
}
} // namespace art
