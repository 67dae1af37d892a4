/*
 * Paints parts of the theme into small off-screen images and compares single pixels with expected
 * colours, without opening a window. theme() gives the tests the one shared theme object; controls
 * are built locally and handed straight to its drawing methods, with the state to draw set on the
 * control or passed as arguments. Faces, the colour table and scroll bar sizes are asked for
 * directly instead of painted. Comparisons go through isNear with a tolerance where blending or
 * gradients make exact values unreliable.
 */
#include "framework/ui/themes/SnowWhiteTheme.h"

#include "framework/ui/themes/FixedLookAndFeel.h"
#include "framework/ui/themes/SnowWhitePalette.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

namespace
{
using P = zq::SnowWhitePalette;
using qmtest::isNear;
using qmtest::paintImage;

zq::SnowWhiteTheme& theme()
{
    return *zq::SnowWhiteTheme::getInstance();
}

const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);
// Written out as literals, so the pixel checks do not take their expected values from the theme
// they test. The colour table test ties them to raisedTop() and raisedBottom().
const juce::Colour raisedTop (0xffecebe8);
const juce::Colour raisedBottom (0xffd1d0ce);

// The bounds of the pixels that differ from the image's corner pixel.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> within)
{
    // The top left pixel of the area counts as paper, so the area must begin on bare background.
    // If nothing differs from it, the result is an empty rectangle at x 0.
    const auto paper = image.getPixelAt (within.getX(), within.getY());
    juce::Rectangle<int> ink;
    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            if (!isNear (image.getPixelAt (x, y), paper, 24))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});
    return ink;
}

TEST (SnowWhiteTheme, IsOneInstanceWithItsCompiledInFaces)
{
    ASSERT_NE (zq::SnowWhiteTheme::getInstance(), nullptr);
    EXPECT_EQ (zq::SnowWhiteTheme::getInstance(), zq::SnowWhiteTheme::getInstance());

    const std::pair<juce::Typeface::Ptr, const char*> faces[] = {
        {theme().regularTypeface, "Myriad Pro Regular"}, {theme().semiboldTypeface, "Myriad Pro Semibold"}};
    for (const auto& [face, name] : faces)
    {
        SCOPED_TRACE (name);
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), name);
        EXPECT_EQ (face->getStyle(), "Regular"); // neither bold nor italic
        // The ascent is a proportion of the font height, so this accepts 0.75 to 0.85.
        EXPECT_NEAR (face->getAscent(), 0.8f, 0.05f);
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face->getGlyphPositions ("g", glyphs, offsets);
        // Has to stop the test on failure, because glyphs[0] is read next.
        ASSERT_EQ (glyphs.size(), 1);
        juce::Path outline;
        face->getOutlineForGlyph (glyphs[0], outline);
        // A glyph number alone could still stand for a blank shape; an outline shows that the face
        // carries drawable data.
        EXPECT_FALSE (outline.isEmpty());
    }
    // The semibold face is the wider one.
    EXPECT_GT (theme().buttonFont.getStringWidthFloat ("Settings"),
               theme().popupMenuFont.getStringWidthFloat ("Settings"));
}

TEST (SnowWhiteTheme, ColourTableDerivedColoursAndScrollBarSizes)
{
    // Most expected values come from the palette. The text editor background is a literal because
    // its alpha is 0xfe, one step short of opaque, and the comparison below is exact.
    const std::pair<int, juce::uint32> colours[] = {
        {juce::Label::textColourId, P::text.argb},
        {juce::TextEditor::backgroundColourId, 0xfef1f0ed},
        {juce::TextEditor::textColourId, P::text.argb},
        {juce::CaretComponent::caretColourId, P::text.argb},
        {juce::TextEditor::highlightColourId, P::accent.argb},
        {juce::TextEditor::highlightedTextColourId, P::background.argb},
        {juce::HyperlinkButton::textColourId, P::accent.argb},
        {juce::ProgressBar::foregroundColourId, P::accent.argb},
        {juce::ProgressBar::backgroundColourId, P::shade.argb},
        {juce::PopupMenu::textColourId, P::text.argb},
        {juce::PopupMenu::highlightedBackgroundColourId, P::accent.argb},
        {juce::PopupMenu::highlightedTextColourId, P::background.argb},
        {juce::AlertWindow::textColourId, P::text.argb},
        {juce::ComboBox::textColourId, P::text.argb},
        {juce::ListBox::backgroundColourId, P::background.argb},
    };
    for (const auto& [id, argb] : colours)
        EXPECT_EQ (theme().findColour (id), juce::Colour (argb)) << std::hex << id;
    EXPECT_EQ (zq::SnowWhiteTheme::raisedTop(), raisedTop);
    EXPECT_EQ (zq::SnowWhiteTheme::raisedBottom(), raisedBottom);

    juce::ScrollBar vertical (true), horizontal (false);
    vertical.setSize (22, 200);
    horizontal.setSize (200, 16);
    // The button is one pixel shorter than the bar is thick, whichever way the bar runs: 22 wide
    // gives 21, and 16 high gives 15.
    EXPECT_EQ (theme().getScrollbarButtonSize (vertical), 21);
    EXPECT_EQ (theme().getScrollbarButtonSize (horizontal), 15);
    EXPECT_EQ (theme().getMinimumScrollbarThumbSize (vertical), 22);
    EXPECT_EQ (theme().getDefaultScrollbarWidth(), 22);
}

TEST (SnowWhiteTheme, RaisedFaceByState)
{
    struct Case
    {
        const char* name;
        bool enabled, down, highlighted;
        juce::Colour nearTop, nearBottom; // rows 2 and 21 of a face 24 high
        juce::uint8 outlineAlpha;         // the dark outline's top row
        int tolerance;                    // disabled faces are stored at alpha 0.4, less exactly
    };
    // Pressed wins over hovered, and pressing swaps the two gradient ends. Disabling scales alpha
    // by 0.4, for the outline as well: 51 * 0.4 = 20.4, stored as 20.
    const Case cases[] = {
        {"idle", true, false, false, raisedTop, raisedBottom, 51, 4},
        {"pressed: the gradient turns over", true, true, false, raisedBottom, raisedTop, 51, 4},
        {"hovered: white", true, false, true, white, white, 51, 4},
        {"hovered while pressed: never white", true, true, true, raisedBottom, raisedTop, 51, 4},
        {"disabled", false, false, false, raisedTop.withAlpha (0.4f), raisedBottom.withAlpha (0.4f), 20, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button;
        button.setSize (60, 24);
        // Enabled is read from the button itself, while hovered and pressed reach the drawing
        // method as arguments.
        button.setEnabled (c.enabled);
        const auto image = paintImage (
            60, 24,
            [&] (juce::Graphics& g) { theme().drawButtonBackground (g, button, {}, c.highlighted, c.down); });
        // Column 30 is the middle, clear of the corners. Rows 2 and 21 each lie two rows inside
        // the face's edge, past the outline, and close enough to the ends of the gradient for the
        // tolerance to cover the difference.
        EXPECT_TRUE (isNear (image.getPixelAt (30, 2), c.nearTop, c.tolerance))
            << image.getPixelAt (30, 2).toDisplayString (true);
        EXPECT_TRUE (isNear (image.getPixelAt (30, 21), c.nearBottom, c.tolerance))
            << image.getPixelAt (30, 21).toDisplayString (true);
        EXPECT_TRUE (isNear (image.getPixelAt (30, 0), black.withAlpha (c.outlineAlpha), 2))
            << image.getPixelAt (30, 0).toDisplayString (true);
    }

    // Two pixels wide or less: no face (only the faint outlines), nothing fails.
    juce::TextButton narrow;
    narrow.setSize (2, 24);
    const auto image = paintImage (
        2, 24, [&] (juce::Graphics& g) { theme().drawButtonBackground (g, narrow, {}, false, false); });
    // An idle face is opaque, so an alpha below half at mid-height shows that none was drawn.
    EXPECT_LT (image.getPixelAt (1, 12).getAlpha(), 128);
}

TEST (SnowWhiteTheme, SunkenWellAndTextFields)
{
    // Full strength and the 0.4 that the disabled button face also uses.
    for (const auto e : {1.0f, 0.4f})
    {
        SCOPED_TRACE (e);
        const auto image =
            paintImage (40, 20,
                        [e] (juce::Graphics& g) {
                            zq::SnowWhiteTheme::drawSunkenWell (g, {0.0f, 0.0f, 40.0f, 20.0f}, e);
                        });
        // The centre is compared with white at its own alpha, so this checks the colour and leaves
        // the opacity open.
        const auto centre = image.getPixelAt (20, 12);
        EXPECT_TRUE (isNear (centre, white.withAlpha (centre.getAlpha()), 3))
            << centre.toDisplayString (true);
        // The shadow under the top edge darkens the first inner row; it does not fade with e.
        EXPECT_LT (image.getPixelAt (20, 1).getBrightness(), centre.getBrightness() - 0.03f);
        // The outline does fade with e: 0.1 gives an alpha of about 25 out of 255 at full
        // strength, and 0.04 gives about 10.
        EXPECT_TRUE (isNear (image.getPixelAt (20, 0), black.withAlpha (0.1f * e), 2));
    }

    struct Case
    {
        const char* name;
        bool multiLine, transparent;
        juce::Colour centre;
    };
    const Case cases[] = {
        {"single line: the white well", false, false, white},
        {"multi-line: a flat box", true, false, P::background},
        {"transparent background: nothing", false, true, juce::Colour (0x00000000)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextEditor editor;
        editor.setMultiLine (c.multiLine);
        editor.setSize (80, 30);
        // Set on this editor alone, so the shared theme's colour table stays as it is for the
        // other cases and tests.
        if (c.transparent)
            editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        // The size is passed separately from the editor, so it has to match the image and setSize
        // above.
        const auto image = paintImage (
            80, 30, [&] (juce::Graphics& g) { theme().fillTextEditorBackground (g, 80, 30, editor); });
        EXPECT_TRUE (isNear (image.getPixelAt (40, 20), c.centre, 3))
            << image.getPixelAt (40, 20).toDisplayString (true);
    }
}

TEST (SnowWhiteTheme, TickBoxAndToggleButton)
{
    // At 100 x 100 the check's corners lie on whole pixels: (38.5, 70) is inside the mark.
    juce::Component box;
    const auto ticked = paintImage (
        100, 100,
        [&] (juce::Graphics& g) { theme().drawTickBox (g, box, 0, 0, 100, 100, true, true, false, false); });
    EXPECT_TRUE (isNear (ticked.getPixelAt (38, 70), P::accent, 3));
    // The dark red copy one pixel lower shows under the left arm's lower edge (y 63.4 at x 20.5):
    // without it that pixel would blend the accent with the white well.
    const auto edge = ticked.getPixelAt (20, 63);
    // Blending the accent with white could only raise red and green. Red more than 20 below the
    // accent therefore needs the darker copy, and the low green rules out white showing through.
    EXPECT_LT (edge.getRed(), P::accent.colour().getRed() - 20) << edge.toDisplayString (true);
    EXPECT_LT (edge.getGreen(), 60) << edge.toDisplayString (true);
    // Three rows further down, both the mark and its copy have ended and the well is white again.
    EXPECT_TRUE (isNear (ticked.getPixelAt (20, 66), white, 3));

    juce::ToggleButton toggle ("Wide");
    toggle.setSize (120, 20);
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto image =
        paintImage (120, 20, [&] (juce::Graphics& g) { theme().drawToggleButton (g, toggle, false, false); });
    // The box is 20 x 20 at the left; the text starts at x 25.
    EXPECT_TRUE (isNear (image.getPixelAt (10, 1), white, 30));
    // Starts one pixel right of the box, so the box's edge is not taken for text, and runs to the
    // image's right edge: 21 + 99 = 120.
    const auto text = inkBounds (image, {21, 0, 99, 20});
    // Also fails if no text was drawn, since the empty rectangle has x 0. The two pixels of room
    // above 25 allow for the blank space before the first letter and its soft edge.
    EXPECT_GE (text.getX(), 25);
    EXPECT_LE (text.getX(), 27);
}
} // namespace
