/*
 * Paints the controls of a mixing-console style interface on a Canvas: knobs, fader caps, keys,
 * toggles, lamps and model buttons. Each drawing function layers from back to front, typically
 * shadow, body, shading, highlights and then markings, so the order of calls decides what covers
 * what. Nothing is remembered between calls: angle, pressed, lit and hover states arrive as
 * arguments and are turned into small offsets and colour choices. Knobs, toggles and lamps are
 * centred on the canvas, while the others use fixed coordinates from its origin. Sizes are plain
 * canvas units and do not stretch with the canvas.
 */
#include "tools/art/Art.h"

namespace art
{
namespace
{
const auto white = juce::Colours::white;
const auto black = juce::Colours::black;

// White at opacity a, from 0 to 1, used for highlights and hover washes that tint whatever is
// already painted. Gradients end at Wa (0) so that a highlight fades out without a visible edge.
juce::Colour Wa (float a)
{
    return white.withAlpha (a);
}
// The dark counterpart of Wa, used for outlines, grooves and inner shadows. Being translucent, it
// darkens the material underneath and so works on any body colour.
juce::Colour Ba (float a)
{
    return black.withAlpha (a);
}
} // namespace

// th is the knob angle in degrees. It reaches only the grooves, the pointers and the selector bar;
// gradients and edge highlights ignore it, so the light appears to stay put while the knob turns.
// The radii are fixed, so the canvas has to be large enough for the style: tapeBig has a radius of
// 31 and needs at least 62 units each way, plus room for its shadow.
void drawKnob (Canvas& c, KnobStyle style, float th)
{
    const float cx = c.width / 2, cy = c.height / 2;
    switch (style)
    {
        case KnobStyle::s4000:
        {
            shadow (c, circle (cx, cy, 27), 1.5f, 3, 3, 0.6f);
            fill (c, circle (cx, cy, 27),
                  linear (0, cy - 27, 0, cy + 27, {{0, hex ("#34363c")}, {1, hex ("#0f1012")}}));
            // The dark and the light pass share the same band, count argument and th. Change these
            // together, or the light lines no longer sit beside the dark ones.
            ringLines (c, cx, cy, 22.5f, 27, 30, th, 1.2f, Ba (0.55f));
            ringLines (c, cx, cy, 22.5f, 27, 30, th, 0.8f, Wa (0.10f), 3);
            edgeHilite (c, cx, cy, 26.6f);
            // This disc is 2 units larger in radius than the coloured cap that follows, which
            // leaves a dark ring between the cap and the grooved skirt.
            fill (c, circle (cx, cy, 21.5f), hex ("#141518"));
            fill (c, circle (cx, cy, 19.5f),
                  radial (cx, cy, 19.5f,
                          {{0, hex ("#ea6a55")}, {0.55f, hex ("#c43a2f")}, {1, hex ("#84211b")}},
                          juce::Point<float> (cx - 6, cy - 7)));
            // The soft spot is centred 10 units from the middle (6 left, 8 up) and fades out over
            // 11, so it would reach 21. Filling the cap's own circle of 19.5 cuts it off at the
            // cap edge.
            fill (c, circle (cx, cy, 19.5f), radial (cx - 6, cy - 8, 11, {{0, Wa (0.35f)}, {1, Wa (0)}}));
            edgeHilite (c, cx, cy, 19.3f, 0.7f, 0.3f, 0.4f);
            pointer (c, cx, cy, 5, 18.3f, th, 2.2f, hex ("#f6f3ee"));
            // A second mark on the skirt continues the cap's pointer. Both use th, so they stay in
            // line across the gap between radius 18.3 and 22.8.
            pointer (c, cx, cy, 22.8f, 26.3f, th, 1.6f, hex ("#f6f3ee", 0.9f));
            break;
        }
        case KnobStyle::n80:
        {
            shadow (c, circle (cx, cy, 29), 1.5f, 3, 3, 0.6f);
            aniso (c, cx, cy, 29, hex ("#6f757b"), hex ("#f4f6f8"));
            stroke (c, circle (cx, cy, 28.6f), 0.8f, Ba (0.5f));
            // The skirt mark comes before the shadow of the inner cap, so that shadow can fall
            // over its inner end instead of being painted over by it.
            pointer (c, cx, cy, 23, 28.2f, th, 1.8f, hex ("#111111"));
            shadow (c, circle (cx, cy, 21), 0.8f, 1.6f, 1.6f, 0.6f);
            fill (c, circle (cx, cy, 21),
                  linear (0, cy - 21, 0, cy + 21, {{0, hex ("#4a3d35")}, {1, hex ("#120f0d")}}));
            ringLines (c, cx, cy, 18.2f, 21, 18, th, 1.4f, Ba (0.6f));
            ringLines (c, cx, cy, 18.2f, 21, 18, th, 0.7f, Wa (0.12f), 4);
            fill (c, circle (cx, cy, 17.5f),
                  radial (cx, cy, 17.5f, {{0, hex ("#43382f")}, {1, hex ("#1a1512")}},
                          juce::Point<float> (cx - 5, cy - 6)));
            fill (c, circle (cx, cy, 17.5f), radial (cx - 5, cy - 7, 10, {{0, Wa (0.22f)}, {1, Wa (0)}}));
            edgeHilite (c, cx, cy, 17.4f, 0.7f, 0.3f, 0.4f);
            pointer (c, cx, cy, 4, 16.5f, th, 2.4f, hex ("#efe6cf"));
            break;
        }
        case KnobStyle::t88:
        {
            shadow (c, circle (cx, cy, 21.5f), 1.2f, 2.4f, 2.4f, 0.6f);
            fill (c, circle (cx, cy, 21.5f),
                  linear (0, cy - 21.5f, 0, cy + 21.5f, {{0, hex ("#3a3c40")}, {1, hex ("#0c0d0f")}}));
            ringLines (c, cx, cy, 17.8f, 21.5f, 24, th, 1.0f, Ba (0.6f));
            ringLines (c, cx, cy, 17.8f, 21.5f, 24, th, 0.6f, Wa (0.14f), 3.5f);
            edgeHilite (c, cx, cy, 21.1f);
            aniso (c, cx, cy, 13, hex ("#8e949a"), hex ("#f3f5f7"), 315, 72);
            brushedRings (c, cx, cy, 13, 88, 40);
            edgeHilite (c, cx, cy, 12.9f, 0.7f, 0.5f, 0.5f);
            // Two marks share one angle but differ in colour for contrast: a dark one on the
            // bright metal disc of radius 13 and a white one on the dark skirt outside it.
            pointer (c, cx, cy, 2.5f, 12, th, 1.8f, hex ("#141414"));
            pointer (c, cx, cy, 14.8f, 20.3f, th, 1.8f, white);
            break;
        }
        case KnobStyle::tapeBig:
        case KnobStyle::tapeSmall:
        {
            const bool big = style == KnobStyle::tapeBig;
            // Three nested radii drive the whole drawing: rs for the skirt, rb for the ribbed band
            // and rt for the metal top. Keep rs > rb > rt, because each later disc must leave part
            // of the previous one showing.
            const float rs = big ? 31 : 27, rb = big ? 25.5f : 22, rt = big ? 23 : 19.8f;
            shadow (c, circle (cx, cy, rs), 1.5f, 3, 3.2f, 0.6f);
            fill (c, circle (cx, cy, rs),
                  linear (0, cy - rs, 0, cy + rs, {{0, hex ("#2a2b2f")}, {1, hex ("#0a0a0c")}}));
            edgeHilite (c, cx, cy, rs - 0.4f, 0.8f, 0.35f, 0.3f);
            // The mark fits the exposed skirt between rb and rs. The large knob gets 26.7 to 30.2,
            // the small one 23.2 to 26.2.
            pointer (c, cx, cy, rb + 1.2f, rs - 0.8f, th, 1.8f, hex ("#f2f0ea"));
            shadow (c, circle (cx, cy, rb), 0.6f, 1.4f, 1.4f, 0.7f);
            fill (c, circle (cx, cy, rb), hex ("#5c6167"));
            ringLines (c, cx, cy, rt, rb, 60, th, 0.8f, hex ("#1b1d20", 0.8f));
            ringLines (c, cx, cy, rt, rb, 60, th, 0.5f, Wa (0.25f), 2.2f);
            aniso (c, cx, cy, rt, hex ("#9da2a8"), hex ("#f5f7f9"), 315, 96);
            brushedRings (c, cx, cy, rt, 41, 80);
            edgeHilite (c, cx, cy, rt - 0.3f, 0.8f, 0.6f, 0.45f);
            pointer (c, cx, cy, 6, rt - 2.5f, th, 2.2f, hex ("#151515"));
            break;
        }
        case KnobStyle::selector:
        {
            shadow (c, circle (cx, cy, 19), 1.5f, 3, 3, 0.55f);
            fill (c, circle (cx, cy, 19),
                  linear (0, cy - 19, 0, cy + 19, {{0, hex ("#3b3532")}, {1, hex ("#0e0c0b")}}));
            edgeHilite (c, cx, cy, 18.6f, 0.8f, 0.3f, 0.3f);
            // The bar is modelled around the origin, pointing up towards negative y. Its curved
            // ends bulge past their end points by three quarters of the control offset, so the tip
            // reaches about 27.4 units from the centre and the tail about 16.4.
            juce::Path bar;
            bar.startNewSubPath (-6.5f, 13);
            bar.lineTo (-4.2f, -24);
            bar.cubicTo (-4.0f, -28.5f, 4.0f, -28.5f, 4.2f, -24);
            bar.lineTo (6.5f, 13);
            bar.cubicTo (6.5f, 17.5f, -6.5f, 17.5f, -6.5f, 13);
            bar.closeSubPath();
            // Rotation comes first, about the origin where the bar was modelled, and then the move
            // to the canvas centre. In the other order the bar would swing around the canvas
            // corner. With th = 90 the point (0, -24) turns to (24, 0) and ends up to the right of
            // the centre.
            const auto turn = juce::AffineTransform::rotation (th * juce::MathConstants<float>::pi / 180.0f)
                                  .translated (cx, cy);
            bar.applyTransform (turn);
            shadow (c, bar, 1.5f, 3, 2.5f, 0.6f);
            // This gradient is laid out in canvas coordinates and is not turned, so the shading
            // follows the fixed light and not the bar.
            fill (c, bar,
                  linear (cx - 20, cy - 20, cx + 20, cy + 20, {{0, hex ("#45403c")}, {1, hex ("#0f0d0c")}}));
            stroke (c, bar, 0.7f, Ba (0.6f));
            {
                // Restores the clip region when the inner block ends. Without this scope the
                // pointer and hub drawn afterwards would also be clipped to the bar.
                const juce::Graphics::ScopedSaveState saved (c.g);
                // The sheen rectangle is 12 wide, but the bar narrows to 8.4 near its tip, so the
                // clip keeps the sheen from spilling over the sides.
                c.g.reduceClipRegion (bar);
                juce::Path sheen;
                sheen.addRectangle (-6, -25, 12, 40);
                sheen.applyTransform (turn);
                // Defined in the bar's own coordinates, with its peak at x = -2.4 (0.3 of the way
                // from -6 to 6) and gone by x = 0.6. Both end points then go through the same
                // transform as the bar, so this highlight turns with it, unlike the body gradient.
                auto gradient =
                    linear (-6, 0, 6, 0, {{0, Wa (0)}, {0.3f, Wa (0.16f)}, {0.55f, Wa (0)}, {1, Wa (0)}});
                gradient.point1 = gradient.point1.transformedBy (turn);
                gradient.point2 = gradient.point2.transformedBy (turn);
                fill (c, sheen, gradient);
            }
            pointer (c, cx, cy, 7, 24.5f, th, 1.8f, hex ("#f2eee6"));
            // The hub goes on last, over the middle of the bar. Its radius of 6 stays just inside
            // the pointer's start at 7, so it does not cover the mark.
            fill (c, circle (cx, cy, 6),
                  radial (cx, cy, 6, {{0, hex ("#3a3431")}, {1, hex ("#1a1615")}},
                          juce::Point<float> (cx - 2, cy - 2)));
            stroke (c, circle (cx, cy, 6), 0.6f, Ba (0.5f));
            break;
        }
    }
}

// Draws only the cap; the fader position is not an argument, so the caller has to place the
// canvas. All three caps are centred on x = 19.5 and have their index line at about y = 24, so
// changing the console does not shift the apparent setting. Keep that line in place when altering
// a cap.
void drawFaderThumb (Canvas& c, Console console)
{
    switch (console)
    {
        case Console::s4000:
        {
            shadow (c, roundedRect (4.5f, 5, 30, 37, 3), 1.5f, 3, 2.5f, 0.65f);
            fill (c, roundedRect (4.5f, 5, 30, 37, 3), hex ("#0d0e10"));
            // The stops at 0.46 and 0.5 fall at about y = 21.6 and y = 23, so the shading breaks
            // just above the white index line, which starts at 23.
            fill (c, roundedRect (5.5f, 6, 28, 34, 2.5f),
                  linear (0, 6, 0, 40,
                          {{0, hex ("#50545b")},
                           {0.46f, hex ("#232529")},
                           {0.5f, hex ("#17181b")},
                           {1, hex ("#2c2f34")}}));
            // Three grooves above and three below the index line. Each is a dark strip with a
            // thinner light strip directly beneath it, which makes it read as a cut lit from
            // above.
            for (float y : {11.0f, 14.0f, 17.0f, 31.0f, 34.0f, 37.0f})
            {
                c.g.setColour (Ba (0.55f));
                c.g.fillRect (juce::Rectangle<float> (6.5f, y, 26, 0.9f));
                c.g.setColour (Wa (0.10f));
                c.g.fillRect (juce::Rectangle<float> (6.5f, y + 0.9f, 26, 0.6f));
            }
            c.g.setColour (hex ("#f4f4f2"));
            c.g.fillRect (juce::Rectangle<float> (6, 23, 27, 2));
            c.g.setColour (Wa (0.25f));
            c.g.fillRect (juce::Rectangle<float> (5.5f, 6, 28, 0.8f));
            break;
        }
        case Console::n80:
        {
            const auto body = roundedRect (5, 6, 29, 35, 2);
            shadow (c, body, 1.5f, 3, 2.5f, 0.65f);
            fill (c, body,
                  linear (5, 0, 34, 0,
                          {{0, hex ("#7f858b")},
                           {0.3f, hex ("#eef0f2")},
                           {0.6f, hex ("#b8bdc2")},
                           {1, hex ("#6d7379")}}));
            // The seed is a constant so that every repaint asks for the same grain; a changing
            // seed would make the metal flicker. The rectangle is the bounding box of the body,
            // and the path goes along because the box has square corners.
            Noise n;
            n.seed = 7;
            n.amp = 0.10f;
            n.streak = 14;
            noise (c, {5, 6, 29, 35}, n, &body);
            // Inset by 0.4, half the stroke width, so the outer edge of the outline meets the edge
            // of the body. The dark band comes later and covers the outline where it crosses the
            // sides.
            stroke (c, roundedRect (5.4f, 6.4f, 28.2f, 34.2f, 2), 0.8f, Ba (0.55f));
            c.g.setColour (hex ("#141414"));
            c.g.fillRect (juce::Rectangle<float> (5, 20.5f, 29, 7));
            c.g.setColour (Wa (0.25f));
            c.g.fillRect (juce::Rectangle<float> (5, 27.5f, 29, 0.7f));
            c.g.setColour (hex ("#efe6cf"));
            c.g.fillRect (juce::Rectangle<float> (6.5f, 23.4f, 26, 1.3f));
            break;
        }
        case Console::t88:
        {
            const auto body = roundedRect (2.5f, 10, 34, 28, 5);
            shadow (c, body, 1.5f, 3, 2.5f, 0.65f);
            fill (
                c, body,
                linear (0, 10, 0, 38, {{0, hex ("#4a4541")}, {0.5f, hex ("#1b1816")}, {1, hex ("#0c0a09")}}));
            fill (c, body, radial (14, 13, 16, {{0, Wa (0.25f)}, {1, Wa (0)}}));
            stroke (c, roundedRect (2.9f, 10.4f, 33.2f, 27.2f, 4.6f), 0.8f, Ba (0.6f));
            c.g.setColour (Ba (0.7f));
            c.g.fillRect (juce::Rectangle<float> (4, 22.4f, 31, 3.2f));
            c.g.setColour (hex ("#e9dfc8"));
            c.g.fillRect (juce::Rectangle<float> (5, 23.2f, 29, 1.6f));
            break;
        }
    }
}

// on means both held down and lit, while redLamp only selects the lamp's colours. A pressed key
// has its top edge lowered by dy and its height cut by the same amount, so its bottom stays at y =
// 24 inside the unmoving frame. The lamp and the label move by half of dy.
void drawCommonKey (Canvas& c, const char* label, bool on, bool redLamp, bool over)
{
    const float dy = on ? 0.8f : 0;
    // The shadow's offset shrinks from 2.6 to 1.8 while the key is down, so it appears closer to
    // the panel.
    shadow (c, roundedRect (2.5f, 2, 84, 23.5f, 3), 1.2f, 2.6f - dy, 2.2f, 0.65f);
    fill (c, roundedRect (2.5f, 2, 84, 23.5f, 3),
          linear (0, 2, 0, 25.5f, {{0, hex ("#6a6e73")}, {0.5f, hex ("#3b3e42")}, {1, hex ("#1f2124")}}));
    const auto key = roundedRect (4, 3.5f + dy, 81, 20.5f - dy, 2);
    // The pressed gradient runs from dark to light, the reverse of the raised one, which makes the
    // face look sunken.
    fill (c, key,
          on ? linear (0, 3.5f, 0, 24, {{0, hex ("#1c1d20")}, {1, hex ("#26282c")}})
             : linear (0, 3.5f, 0, 24, {{0, hex ("#303236")}, {1, hex ("#18191c")}}));
    c.g.setColour (Wa (on ? 0.05f : 0.12f));
    c.g.fillRect (juce::Rectangle<float> (5, 3.8f + dy, 79, 0.7f));
    // The hover wash goes on before the lamp and the label, so neither of them is tinted.
    if (over)
        fill (c, key, Wa (0.06f));
    // Entries 0 to 2 are the lit lens from centre to rim, and entry 1 also colours the glow. Entry
    // 3 is the unlit lens. Both tables must keep this order because lc is read by index.
    const char* lens[4] = {"#fff0c0", "#ffb23f", "#c96a08", "#3a2810"};
    const char* red[4] = {"#ffe0d8", "#ff4a36", "#b01408", "#3e100c"};
    const auto* lc = redLamp ? red : lens;
    const float lx = 9, ly = 9 + dy / 2;
    const auto lensPath = roundedRect (lx, ly, 9, 9, 1.5f);
    if (on)
    {
        // The glow shape is one unit larger than the lens on each side and is painted first, so
        // the lens covers its middle and only the halo remains.
        glow (c, roundedRect (lx - 1, ly - 1, 11, 11, 2), hex (lc[1]), 3.0f, 0.85f);
        fill (c, lensPath,
              radial (lx + 4.5f, ly + 4.5f, 7, {{0, hex (lc[0])}, {0.45f, hex (lc[1])}, {1, hex (lc[2])}}));
    }
    else
        fill (c, lensPath,
              radial (lx + 4.5f, ly + 4.5f, 7, {{0, lighten (hex (lc[3]), 0.15f)}, {1, hex (lc[3])}}));
    stroke (c, lensPath, 0.7f, Ba (0.7f));
    c.g.setColour (Wa (0.45f));
    c.g.fillRect (juce::Rectangle<float> (lx + 1.5f, ly + 1.2f, 3, 1.2f));
    TextStyle t;
    t.font = FontKind::cond;
    t.size = 9.5f;
    t.colour = on ? hex ("#f4f1ea") : hex ("#a9acb0");
    t.tracking = 0.8f;
    text (c, label, 52.5f, 13.8f + dy / 2, t);
}

void drawConsoleKey (Canvas& c, Console console, const char* label, bool on, bool over)
{
    TextStyle t;
    t.font = FontKind::cond;
    t.size = 9.5f;
    t.tracking = 0.8f;
    switch (console)
    {
        case Console::s4000:
        {
            const float dy = on ? 0.8f : 0;
            shadow (c, roundedRect (2, 2, 64, 22.5f, 2.5f), 1.2f, 2.6f - dy, 2.2f, 0.65f);
            fill (c, roundedRect (2, 2, 64, 22.5f, 2.5f), hex ("#141518"));
            // Top and height change by opposite amounts, so the lower edge stays at y = 23.5
            // whether the key is up or down.
            const auto key = roundedRect (3, 3 + dy, 62, 20.5f - dy, 2);
            fill (c, key, linear (0, 3, 0, 24, {{0, hex ("#454950")}, {1, hex ("#25282d")}}));
            c.g.setColour (Wa (0.14f));
            c.g.fillRect (juce::Rectangle<float> (4, 3.3f + dy, 60, 0.7f));
            if (on)
            {
                glow (c, roundedRect (21, 5 + dy, 26, 4, 1.5f), hex ("#4cff7a"), 2.5f, 0.9f);
                fill (c, roundedRect (22, 5.5f + dy, 24, 3, 1.5f), hex ("#b8ffc8"));
            }
            else
                fill (c, roundedRect (22, 5.5f + dy, 24, 3, 1.5f), hex ("#1d3524"));
            if (over)
                fill (c, key, Wa (0.06f));
            t.colour = on ? white : hex ("#b3b7bd");
            text (c, label, 34, 16.3f + dy / 2, t);
            break;
        }
        case Console::n80:
        {
            const float dy = on ? 1.0f : 0;
            fill (
                c, roundedRect (3, 2, 62, 23, 4),
                linear (0, 2, 0, 25, {{0, hex ("#f2f4f6")}, {0.5f, hex ("#8f969e")}, {1, hex ("#d6dade")}}));
            stroke (c, roundedRect (3.3f, 2.3f, 61.4f, 22.4f, 3.8f), 0.6f, Ba (0.6f));
            fill (c, roundedRect (4.8f, 3.8f, 58.4f, 19.4f, 3), hex ("#050505"));
            // The lower edge stays at y = 21.8 in both states, and pressing opens a wider strip of
            // the black well above the key.
            const auto key = roundedRect (5.5f, 4.2f + dy, 57, 17.6f - dy, 2.6f);
            if (!on)
            {
                fill (c, key, linear (0, 4, 0, 22, {{0, hex ("#3a3430")}, {1, hex ("#141210")}}));
                c.g.setColour (Wa (0.16f));
                c.g.fillRect (juce::Rectangle<float> (7, 4.6f, 54, 0.7f));
            }
            else
            {
                fill (c, key, linear (0, 4, 0, 22, {{0, hex ("#171412")}, {1, hex ("#2a2521")}}));
                // A shadow cast by the upper rim onto the sunken key: it starts at the key's
                // lowered top, about y = 5, and is gone 4 units further down.
                fill (c, key, linear (0, 4 + dy, 0, 8 + dy, {{0, Ba (0.6f)}, {1, Ba (0)}}));
            }
            if (over)
                fill (c, key, Wa (0.06f));
            t.colour = on ? hex ("#c9bfa6") : hex ("#e9e0c9");
            text (c, label, 34, 13.3f + dy / 2, t);
            break;
        }
        case Console::t88:
        {
            const float dy = on ? 1.5f : 0;
            shadow (c, roundedRect (3, 2, 62, 23, 2), 1.0f, 2.8f - dy, 2.0f, 0.55f);
            fill (c, roundedRect (3, 2 + dy, 62, 23 - dy, 2), hex ("#a89d84"));
            if (on)
            {
                // The lit plate ends at y = 23.4 and the unlit one at 22.5, while the base ends at
                // 25 in both states. The visible front edge therefore narrows from 2.5 to 1.6
                // units, which gives the impression of travel.
                fill (c, roundedRect (3, 2 + dy, 62, 20.5f - dy * 0.4f, 2),
                      linear (0, 2, 0, 22, {{0, hex ("#fff6d6")}, {1, hex ("#ffd27f")}}));
                fill (c, roundedRect (3, 2 + dy, 62, 20, 2),
                      radial (34, 12 + dy, 30, {{0, Wa (0.55f)}, {1, Wa (0)}}));
            }
            else
            {
                fill (c, roundedRect (3, 2, 62, 20.5f, 2),
                      linear (0, 2, 0, 22, {{0, hex ("#f6f0df")}, {1, hex ("#d8cdb4")}}));
                c.g.setColour (Wa (0.7f));
                c.g.fillRect (juce::Rectangle<float> (4, 2.5f, 60, 0.8f));
            }
            if (over)
                fill (c, roundedRect (3, 2 + dy, 62, 20.5f, 2), Wa (0.10f));
            stroke (c, roundedRect (3.3f, 2.3f + dy, 61.4f, 22.4f - dy, 2), 0.6f, Ba (0.35f));
            t.colour = on ? hex ("#3a1e00") : hex ("#2a241c");
            // The label moves by the full dy here, unlike the half step used for the other two
            // consoles.
            text (c, label, 34, 12.6f + dy, t);
            break;
        }
    }
}

// A smaller key whose whole face lights up when on. The cap's bottom edge stays at y = 18.5 in
// either state, since dy is added to the top and taken from the height.
void drawTapeKey (Canvas& c, const char* label, bool on, bool over)
{
    const float dy = on ? 0.7f : 0;
    shadow (c, roundedRect (2, 1.5f, 61, 18, 2), 1.0f, 2.2f - dy, 1.8f, 0.7f);
    fill (c, roundedRect (2, 1.5f, 61, 18, 2), hex ("#0b0b0c"));
    TextStyle t;
    t.font = FontKind::cond;
    t.size = 8.5f;
    t.tracking = 0.8f;
    if (on)
    {
        glow (c, roundedRect (3, 2.5f, 59, 16, 1.5f), hex ("#ffb23f"), 2.0f, 0.5f);
        fill (c, roundedRect (3, 2.5f + dy, 59, 16 - dy, 1.5f),
              linear (0, 2.5f, 0, 18.5f, {{0, hex ("#ffe29a")}, {1, hex ("#f0a53a")}}));
        t.colour = hex ("#2b1a05");
    }
    else
    {
        // dy is left out in this branch because it is 0 whenever the key is off.
        fill (c, roundedRect (3, 2.5f, 59, 16, 1.5f),
              linear (0, 2.5f, 0, 18.5f, {{0, hex ("#34363a")}, {1, hex ("#1c1d20")}}));
        c.g.setColour (Wa (0.12f));
        c.g.fillRect (juce::Rectangle<float> (4, 2.8f, 57, 0.7f));
        t.colour = hex ("#9a9da2");
    }
    if (over)
        fill (c, roundedRect (3, 2.5f + dy, 59, 16 - dy, 1.5f), Wa (0.07f));
    text (c, label, 32.5f, 10.5f + dy / 2, t);
}

// powerSize selects one of two sets of dimensions. From the centre the lever reaches length + tip,
// which is 19.4 units for the large size and 13.5 for the small, so half the canvas height must be
// at least that, with extra for the shadow.
void drawToggle (Canvas& c, bool powerSize, bool up, bool over)
{
    const float cx = c.width / 2, cy = c.height / 2;
    const float rn = powerSize ? 10.5f : 8, rh = powerSize ? 6.2f : 4.8f, length = powerSize ? 15.5f : 10.5f,
                tip = powerSize ? 3.9f : 3.0f;
    juce::Path nut;
    // Six corners at 30, 90, 150, 210, 270 and 330 degrees; closing the path adds the last side.
    for (int i = 0; i < 6; ++i)
    {
        const auto p = pol (cx, cy, rn, 30.0f + static_cast<float> (i) * 60.0f);
        if (i == 0)
            nut.startNewSubPath (p);
        else
            nut.lineTo (p);
    }
    nut.closeSubPath();
    shadow (c, nut, 1.0f, 2.0f, 1.8f, 0.6f);
    fill (c, nut,
          linear (cx - rn, cy - rn, cx + rn, cy + rn,
                  {{0, hex ("#f4f6f8")}, {0.5f, hex ("#9aa0a6")}, {1, hex ("#5c6166")}}));
    stroke (c, nut, 0.6f, Ba (0.5f));
    fill (c, circle (cx, cy, rh),
          radial (cx, cy, rh, {{0, hex ("#1a1b1d")}, {0.7f, hex ("#2e3034")}, {1, hex ("#c9cdd1")}}));
    // y grows downwards, so up subtracts the length. With cy = 20 and the large size, the tip
    // centre is at 4.5 when up and 35.5 when down.
    const float ty = cy + (up ? -1.0f : 1.0f) * length;
    // The shaft and the round end form one path, so a single shadow call covers the whole lever.
    // The shaft is 5.2 wide at the pivot and 1.7 times tip at the far end, just narrower than the
    // ball that caps it.
    juce::Path lever;
    lever.startNewSubPath (cx - 2.6f, cy);
    lever.lineTo (cx - tip * 0.85f, ty);
    lever.lineTo (cx + tip * 0.85f, ty);
    lever.lineTo (cx + 2.6f, cy);
    lever.closeSubPath();
    lever.addEllipse (cx - tip, ty - tip, 2 * tip, 2 * tip);
    shadow (c, lever, 1.8f, 2.6f, 1.6f, 0.55f);
    fill (
        c, lever,
        linear (
            cx - tip, 0, cx + tip, 0,
            {{0, hex ("#5a6066")}, {0.35f, hex ("#f6f8fa")}, {0.6f, hex ("#aab0b6")}, {1, hex ("#4c5156")}}));
    fill (c, circle (cx, ty, tip),
          radial (cx, ty, tip, {{0, white}, {0.5f, hex ("#c9ced3")}, {1, hex ("#5a6066")}},
                  juce::Point<float> (cx - tip * 0.35f, ty - tip * 0.4f)));
    stroke (c, circle (cx, ty, tip), 0.5f, Ba (0.4f));
    // Only the ball brightens on hover; the nut and shaft stay as they are.
    if (over)
        fill (c, circle (cx, ty, tip), Wa (0.12f));
}

void drawLamp (Canvas& c, bool red, bool lit)
{
    const float cx = c.width / 2, cy = c.height / 2, rj = 6.5f, rb = 9.0f;
    const char* amber[7] = {"#fff6d8", "#ffc25a", "#e0780e", "#6b4a1e", "#3a2410", "#1e1208", "#ffb34a"};
    const char* reds[7] = {"#ffe6dc", "#ff4a36", "#b01408", "#5e1a12", "#2e0a07", "#180503", "#ff3b2b"};
    // Both palettes use the same layout: 0 to 2 are the lit jewel from centre to rim, 3 to 5 the
    // unlit jewel, and 6 the glow.
    const auto* k = red ? reds : amber;
    shadow (c, circle (cx, cy, rb), 0.8f, 1.6f, 1.5f, 0.6f);
    fill (c, circle (cx, cy, rb),
          linear (cx - rb, cy - rb, cx + rb, cy + rb,
                  {{0, hex ("#f4f6f8")}, {0.5f, hex ("#8d949b")}, {1, hex ("#dfe3e6")}}));
    stroke (c, circle (cx, cy, rb - 0.3f), 0.6f, Ba (0.5f));
    // One unit larger in radius than the jewel, so a thin black ring separates it from the metal
    // bezel.
    fill (c, circle (cx, cy, rj + 1), hex ("#0a0a0a"));
    if (lit)
    {
        // Painted after the bezel so that the light spills onto the metal, and before the jewel so
        // that the jewel's own gradient stays on top.
        glow (c, circle (cx, cy, rj + 1), hex (k[6]), 3.5f, 0.9f);
        fill (c, circle (cx, cy, rj),
              radial (cx, cy, rj, {{0, hex (k[0])}, {0.45f, hex (k[1])}, {1, hex (k[2])}}));
    }
    else
        fill (c, circle (cx, cy, rj),
              radial (cx, cy, rj, {{0, hex (k[3])}, {0.6f, hex (k[4])}, {1, hex (k[5])}}));
    // Each facet line is its own subpath from the centre to the jewel's edge, at 15, 75, 135
    // degrees and so on. Starting a new subpath each time prevents lines from joining one rim
    // point to the next.
    juce::Path facets;
    for (int i = 0; i < 6; ++i)
    {
        facets.startNewSubPath (cx, cy);
        facets.lineTo (pol (cx, cy, rj, static_cast<float> (i) * 60.0f + 15.0f));
    }
    stroke (c, facets, 0.5f, Wa (lit ? 0.16f : 0.10f));
    stroke (c, circle (cx, cy, rj * 0.45f), 0.5f, Wa (0.2f));
    // The reflection is drawn whether the lamp is lit or not. It lies about 3.6 units off centre
    // with a radius of 2.6, so it fades out at about 6.2, still inside the jewel's 6.5.
    fill (c, circle (cx, cy, rj),
          radial (cx - rj * 0.35f, cy - rj * 0.42f, rj * 0.4f, {{0, Wa (0.75f)}, {1, Wa (0)}}));
}

// state holds a single value, so the hover, pressed and disabled looks do not combine. The rim and
// face stay still when pressed; the inner shading changes, and the accent, name and arrow drop by
// one unit.
void drawModelButton (Canvas& c, Console console, ButtonState state)
{
    // border and accent may be null: a null border selects a metallic rim and a null accent means
    // no coloured strip. The other fields are used without a null check, so every row must fill
    // them.
    struct Look
    {
        const char *face0, *face1, *text, *arrow, *border, *name, *accent;
    };
    static const Look looks[3] = {
        {"#3c4046", "#202327", "#ffffff", "#c9ccd1", "#585c62", "S4000", "#d0342c"},
        {"#2a2624", "#0f0d0c", "#efe6cf", "#c9bfa6", nullptr, "n80", nullptr},
        {"#8a2a25", "#5e1814", "#f3ead6", "#e2cfa8", "#c9a45c", "T88", nullptr},
    };
    // The row is picked by the numeric value of the enum, so the rows must follow the order of
    // Console, and a new console needs a row of its own or the index runs past the array.
    const auto& m = looks[static_cast<int> (console)];
    const bool pressed = state == ButtonState::pressed, disabled = state == ButtonState::disabled;
    const float dy = pressed ? 1.0f : 0;
    const auto rim = roundedRect (2.5f, 2, 84, 23.5f, 3.5f);
    shadow (c, rim, 1.2f, pressed ? 0.8f : 2.6f, 2.2f, 0.65f);
    if (m.border == nullptr)
        fill (c, rim,
              linear (0, 2, 0, 25.5f, {{0, hex ("#f2f4f6")}, {0.5f, hex ("#8f969e")}, {1, hex ("#d6dade")}}));
    else
        fill (c, rim, hex (m.border));
    auto f0 = hex (m.face0), f1 = hex (m.face1);
    if (state == ButtonState::over)
    {
        f0 = lighten (f0, 0.12f);
        f1 = lighten (f1, 0.10f);
    }
    // Swaps the two face colours, with a negative lighten amount, so the shading runs the other
    // way. make_pair computes both results before tie assigns either one; two separate assignments
    // would use the already changed f0 for f1.
    if (pressed)
        std::tie (f0, f1) = std::make_pair (lighten (f1, -0.15f), lighten (f0, -0.15f));
    if (disabled)
    {
        f0 = hex ("#2c2c2c");
        f1 = hex ("#222222");
    }
    const auto face = roundedRect (3.8f, 3.3f, 81.4f, 20.9f, 2.5f);
    fill (c, face, linear (0, 3.5f, 0, 24, {{0, f0}, {1, f1}}));
    // A raised button has a light line along its top. A pressed one has a shadow from the upper
    // rim instead, fading out between y = 3.3 and y = 7.
    if (!pressed)
    {
        c.g.setColour (Wa (0.14f));
        c.g.fillRect (juce::Rectangle<float> (5, 3.7f, 79, 0.7f));
    }
    else
        fill (c, face, linear (0, 3.3f, 0, 7, {{0, Ba (0.5f)}, {1, Ba (0)}}));
    // The hover ring lies half a unit outside the rim on every side, so it surrounds the button
    // without covering its face.
    if (state == ButtonState::over)
        stroke (c, roundedRect (2.0f, 1.5f, 85, 24.5f, 4), 1.0f, hex ("#eb6046", 0.8f));
    if (m.accent != nullptr && !disabled)
        fill (c, roundedRect (9, 8 + dy, 3, 11, 1), hex (m.accent));
    TextStyle t;
    t.font = FontKind::logo;
    t.size = 13;
    t.colour = disabled ? hex ("#40403e") : hex (m.text);
    t.tracking = 0.6f;
    text (c, m.name, 41, 13.8f + dy, t);
    // A disabled button loses its arrow and accent strip but keeps its name, in dark grey, so the
    // model can still be read.
    if (!disabled)
    {
        juce::Path arrow;
        arrow.addTriangle (70.5f, 11.8f + dy, 77.5f, 11.8f + dy, 74, 15.8f + dy);
        fill (c, arrow, hex (m.arrow));
    }
}
} // namespace art
