/*
 * Draws single menu rows, combo boxes and toggles into off-screen images and compares chosen
 * pixels with palette colours at positions worked out by hand. The fixture creates the plug-in
 * resources before each test body, and the shared look-and-feel instances are then asked directly
 * to draw or to measure. One helper paints a menu row alone in its image, so image coordinates are
 * row coordinates; another finds where text begins. Unpainted pixels stay transparent, which is
 * how the tests prove that an area was left alone.
 */
#include "family/QuibsCheckBoxLookAndFeel.h"
#include "family/QuibsPalette.h"
#include "family/QuibsPopupMenuLookAndFeel.h"
#include "framework/plugin/PluginResources.h"
#include "tests/support/InstalledProduct.h"
#include "tests/support/Pixels.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
using P = QuibsPalette;
using qmtest::isNear;
using qmtest::paintImage;

// A new fixture is built for each test, so the resources are created again each time, while the
// look-and-feel instances live on between tests of the same program.
class QuibsMenuLooks : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the bodies can use the
    // look-and-feels without checking the resources again.
    void SetUp() override { ASSERT_NE (resources, nullptr) << zq::PluginResources::getInitialisationError(); }

    // Declared before `resources`, so it is constructed first and destroyed last; swapping the two
    // would create the resources without it in place.
    producttest::InstalledProduct installed;
    std::unique_ptr<zq::PluginResources> resources = zq::createPluginResources();
};

juce::Image paintItem (int w, int h, bool separator, bool active, bool highlighted, bool ticked, bool subMenu,
                       const juce::String& text = {}, const juce::Colour* own = nullptr)
{
    // The lambda copies the text but only the pointer `own`, so the colour must live until the
    // image has been painted, which is before this returns.
    return paintImage (w, h,
                       [=] (juce::Graphics& g)
                       {
                           QuibsPopupMenuLookAndFeel::getInstance()->drawPopupMenuItem (
                               g, {0, 0, w, h}, separator, active, highlighted, ticked, subMenu, text, {},
                               nullptr, own);
                       });
}

// The first column from `fromX` on with a pixel unlike `paper` between rows 2 and height - 3.
int leftmostInk (const juce::Image& image, juce::Colour paper, int fromX)
{
    // Columns form the outer loop, so the first hit is the leftmost one. Heights of 4 or less
    // leave no row to search and give -1, which also lies outside the tolerance of every caller.
    for (int x = fromX; x < image.getWidth(); ++x)
        for (int y = 2; y < image.getHeight() - 2; ++y)
            if (!isNear (image.getPixelAt (x, y), paper, 40))
                return x;
    return -1;
}

TEST_F (QuibsMenuLooks, ThreeSeparateInstancesWithTheMenuFont)
{
    auto* menu = QuibsPopupMenuLookAndFeel::getInstance();
    auto* combo = QuibsComboBoxLookAndFeel::getInstance();
    auto* check = QuibsCheckBoxLookAndFeel::getInstance();
    // Fatal, because all three pointers are dereferenced or compared below.
    ASSERT_TRUE (menu && combo && check);
    // The cast to the common base compares the two as objects of one type.
    EXPECT_NE ((juce::LookAndFeel*)menu, (juce::LookAndFeel*)combo);
    // A second call must give the same object, since callers share its font and colours.
    EXPECT_EQ (menu, QuibsPopupMenuLookAndFeel::getInstance());
    EXPECT_EQ (menu->getPopupMenuFont().getTypefaceName(), "Myriad Pro Regular");
    EXPECT_EQ (menu->getPopupMenuFont().getHeight(), 18.0f);
    // Each instance keeps the font it was made with, and an earlier test of this program may have
    // made one of them over other resources: the combo's box text is its own menu font.
    juce::ComboBox box;
    // Comparing typeface pointers asks for the same typeface object, which is stricter than the
    // equal name checked next.
    EXPECT_EQ (combo->getComboBoxFont (box).getTypefacePtr(), combo->getPopupMenuFont().getTypefacePtr());
    EXPECT_EQ (combo->getPopupMenuFont().getTypefaceName(), "Myriad Pro Regular");
    EXPECT_EQ (combo->getPopupMenuFont().getHeight(), 18.0f);
    EXPECT_EQ (combo->findColour (juce::ComboBox::textColourId), P::text.colour());
    EXPECT_EQ (combo->findColour (juce::PopupMenu::highlightedBackgroundColourId), P::accent.colour());
}

TEST_F (QuibsMenuLooks, IdealItemSizes)
{
    auto* menu = QuibsPopupMenuLookAndFeel::getInstance();
    // Measured with the instance's own font, so the expected widths follow whichever typeface it
    // holds.
    const auto textWidth = (int)std::ceil (menu->getPopupMenuFont().getStringWidthFloat ("Load preset"));
    struct Case
    {
        bool separator;
        int standardHeight, width, height;
    };
    // A standard height of 0 means that none is given: the text row then takes its height from the
    // font and the separator falls back to 10. A height of 30 is used as it is for both. The
    // separator's width stays 30 because its text is not measured.
    const Case cases[] = {
        {false, 0, textWidth + 41, 24}, // 18 x 1.3 = 23.4, rounded up
        {false, 30, textWidth + 48, 30},
        {true, 0, 30, 10},
        {true, 30, 30, 30},
    };
    for (const auto& c : cases)
    {
        // Both results come back through references; starting at 0 makes a value that was not
        // written fail the comparison.
        int w = 0, h = 0;
        menu->getIdealPopupMenuItemSize ("Load preset", c.separator, c.standardHeight, w, h);
        EXPECT_EQ (w, c.width) << c.separator << " " << c.standardHeight;
        EXPECT_EQ (h, c.height) << c.separator << " " << c.standardHeight;
    }
}

TEST_F (QuibsMenuLooks, PopupItemGeometry)
{
    // A separator in a 10-pixel row: the single row y 4, from x 5 to w - 6; none below 10 wide.
    const auto separator = paintItem (100, 10, true, true, false, false, false);
    // The two end pixels of the line. The points below lie one step outside it to the left, right,
    // top and bottom, so together they fix its extent.
    EXPECT_EQ (separator.getPixelAt (5, 4), P::text.colour());
    EXPECT_EQ (separator.getPixelAt (94, 4), P::text.colour());
    for (const auto& at : {juce::Point<int> (4, 4), {95, 4}, {50, 3}, {50, 5}})
        EXPECT_EQ (separator.getPixelAt (at.x, at.y).getAlpha(), 0) << at.toString();
    // At width 9 the line would run from x 5 back to x 3, which is empty.
    EXPECT_EQ (paintItem (9, 10, true, true, false, false, false).getPixelAt (4, 4).getAlpha(), 0);

    // 200 x 24: the highlight covers (1, 1, 198, 22); the dot is 9.6 across at (14.5, 12).
    const auto ticked = paintItem (200, 24, false, true, true, true, false);
    EXPECT_EQ (ticked.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (ticked.getPixelAt (1, 1), P::accent.colour());
    EXPECT_EQ (ticked.getPixelAt (198, 22), P::accent.colour());
    EXPECT_EQ (ticked.getPixelAt (199, 23).getAlpha(), 0);
    // With a radius of 4.8 the dot spans y 7.2 to 16.8. Row 8 is fully covered and row 6
    // untouched; row 7 is partly covered, so its blended colour is not tested.
    EXPECT_EQ (ticked.getPixelAt (14, 12), P::textOn.colour());
    EXPECT_EQ (ticked.getPixelAt (14, 8), P::textOn.colour()); // 12 - 4.8 < 8
    EXPECT_EQ (ticked.getPixelAt (14, 6), P::accent.colour());

    // The text starts at x 28; a highlighted item with its own colour is drawn in textOn.
    const juce::Colour own (0xff30c060);
    const auto labelled = paintItem (200, 24, false, true, true, false, false, "Hello", &own);
    // The highlight is the paper here. The search starts at 2 because column 0 lies outside the
    // highlight, is transparent and would count as ink. The tolerance leaves room for the space
    // before the first glyph.
    EXPECT_NEAR (leftmostInk (labelled, P::accent, 2), 28, 2);
    // Both flags are needed: the absence of `own` alone would also hold for a row without text.
    // The wide tolerance for the forbidden colour and the narrow one for the wanted colour make
    // each check harder to pass.
    bool anyOwn = false, anyTextOn = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 28; x < 120; ++x)
        {
            anyOwn = anyOwn || isNear (labelled.getPixelAt (x, y), own, 20);
            anyTextOn = anyTextOn || isNear (labelled.getPixelAt (x, y), P::textOn, 8);
        }
    EXPECT_FALSE (anyOwn);
    EXPECT_TRUE (anyTextOn);

    // Inactive: the dot at half opacity; a sub-menu arrow at the right end.
    const auto inactive = paintItem (200, 24, false, false, false, true, true);
    // Painted on a transparent image, the pixel keeps its half alpha, and the tolerance of 2
    // absorbs rounding.
    EXPECT_TRUE (isNear (inactive.getPixelAt (14, 12), P::text.withAlpha (0.5f), 2));
    EXPECT_TRUE (isNear (inactive.getPixelAt (192, 12), P::text.withAlpha (0.5f), 2));

    // An area under 2 pixels: empty rectangles, nothing drawn, nothing fails.
    EXPECT_EQ (paintItem (1, 24, false, true, true, true, true, "x").getPixelAt (0, 12).getAlpha(), 0);
}

TEST_F (QuibsMenuLooks, ComboBoxStates)
{
    auto* look = QuibsComboBoxLookAndFeel::getInstance();
    struct Case
    {
        const char* name;
        bool enabled, down;
        juce::Colour fill, arrow;
    };
    // The last row fixes the precedence: a disabled box looks disabled even while the button is
    // down.
    const Case cases[] = {
        {"idle", true, false, P::buttonFill, P::text},
        {"pressed", true, true, P::accent, P::textOn},
        {"disabled", false, false, P::buttonFillDisabled, P::textDisabled},
        {"disabled while pressed", false, true, P::buttonFillDisabled, P::textDisabled},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ComboBox box;
        box.setSize (160, 30);
        box.setEnabled (c.enabled);
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::red); // not consulted
        // The arrow button (130, 0, 30, 30): the chevron's point (30, 40) of 60 lands at (145, 20).
        const auto image = paintImage (160, 30,
                                       [&] (juce::Graphics& g)
                                       { look->drawComboBox (g, 160, 30, c.down, 130, 0, 30, 30, box); });
        // The fill must reach both (2, 2) and the very last pixel, so it also lies beneath the
        // arrow button.
        EXPECT_EQ (image.getPixelAt (2, 2), c.fill);
        EXPECT_EQ (image.getPixelAt (159, 29), c.fill);
        // One pixel above the chevron's point, where its two strokes meet; antialiasing there
        // calls for the tolerance.
        EXPECT_TRUE (isNear (image.getPixelAt (145, 19), c.arrow, 30))
            << image.getPixelAt (145, 19).toDisplayString (true);
        // Inside the button but well above the chevron, so the button area has no colour of its
        // own.
        EXPECT_EQ (image.getPixelAt (145, 8), c.fill);
    }
}

TEST_F (QuibsMenuLooks, ToggleSquareTickAndLabelGeometry)
{
    auto* look = QuibsCheckBoxLookAndFeel::getInstance();
    struct Case
    {
        const char* name;
        int w, h;
        juce::Rectangle<int> square;
        int textFrom; // -1: no room for text
    };
    // The square is centred down the height: (26 - 19) / 2 gives 3. When the width is too small it
    // is centred across as well: (10 - 19) / 2 gives -4, so it is cut off on both sides.
    const Case cases[] = {
        {"26 high", 200, 26, {0, 3, 19, 19}, 25},
        {"12 high", 200, 12, {0, 0, 12, 12}, 16},
        {"10 wide", 10, 26, {-4, 3, 19, 19}, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ToggleButton toggle ("Show scribbles");
        toggle.setLookAndFeel (look);
        toggle.setSize (c.w, c.h);
        // The same toggle is drawn off and then on, and `on` is also the expected result of the
        // tick count.
        for (const bool on : {false, true})
        {
            SCOPED_TRACE (on);
            toggle.setToggleState (on, juce::dontSendNotification);
            const auto image = paintImage (
                c.w, c.h, [&] (juce::Graphics& g) { look->drawToggleButton (g, toggle, false, false); });
            // Only the part inside the image can be read. For the 10-wide case this is x 0 to 9 of
            // a square running from -4 to 14.
            const auto visible = c.square.getIntersection ({0, 0, c.w, c.h});
            EXPECT_EQ (image.getPixelAt (visible.getX(), visible.getY()), P::buttonFill.colour());
            EXPECT_EQ (image.getPixelAt (visible.getRight() - 1, visible.getBottom() - 1),
                       P::buttonFill.colour());
            // The 12-high square fills the whole height, so there is no row below it to check.
            if (c.square.getBottom() < c.h)
            {
                EXPECT_EQ (image.getPixelAt (visible.getX(), c.square.getBottom()).getAlpha(), 0);
            }
            // The tick fits (x + 2, y + 2, s - 4, s - 4): its corner (0.5, 0.5) of (0..1.5, -0.5..0.5)
            // lies a third across and at the bottom.
            int tickPixels = 0;
            // Stops at the square's right edge so that label pixels cannot be counted as tick.
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < juce::jmin (c.w, c.square.getRight()); ++x)
                    tickPixels += isNear (image.getPixelAt (x, y), P::text, 60) ? 1 : 0;
            EXPECT_EQ (tickPixels > 0, on);
            if (c.textFrom >= 0)
            {
                // Starting at the square's right edge keeps the square itself from being found;
                // beyond it, anything not transparent is text.
                EXPECT_NEAR (leftmostInk (image, juce::Colour (0x00000000), c.square.getRight()), c.textFrom,
                             2);
            }
        }
        // The toggle only borrows the shared instance and lets go of it before being destroyed.
        toggle.setLookAndFeel (nullptr);
    }
}
} // namespace
