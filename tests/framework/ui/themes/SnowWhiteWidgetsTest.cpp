/*
 * The tests paint the theme's widgets into off-screen images of fixed size and compare single
 * pixels with palette colours, mostly within a small tolerance because of gradients and smoothed
 * edges. Draw methods are called directly on the one shared theme, so each expected coordinate
 * follows from the rectangle passed in by the test. Pixels that nothing has painted have alpha 0,
 * which is how the tests show that an area was left alone. Other tests check the title-bar buttons
 * the theme makes and places, and which look an alert window ends up with. Components that borrow
 * a look are given a null one once their checks are done.
 */
#include "framework/ui/themes/FixedLookAndFeel.h"
#include "framework/ui/themes/SnowWhitePalette.h"
#include "framework/ui/themes/SnowWhiteTheme.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{
using P = zq::SnowWhitePalette;
using qmtest::isNear;
using qmtest::paintImage;

// Returns a reference to the shared instance, so callers do not own it, and state set on it would
// carry over from one test to the next.
zq::SnowWhiteTheme& theme()
{
    return *zq::SnowWhiteTheme::getInstance();
}

const juce::Colour white (0xffffffff);

TEST (SnowWhiteTheme, PopupMenuItems)
{
    // Paints one enabled menu row with neither text nor shortcut, so whatever shows up comes from
    // the separator, highlight, tick or arrow.
    const auto item = [] (int w, int h, bool separator, bool highlighted, bool ticked, bool subMenu)
    {
        return paintImage (w, h,
                           [=] (juce::Graphics& g)
                           {
                               theme().drawPopupMenuItem (g, {0, 0, w, h}, separator, true, highlighted,
                                                          ticked, subMenu, {}, {}, nullptr, nullptr);
                           });
    };

    // A separator is two lines at mid-height: shade, then a faint white one.
    const auto separator = item (100, 10, true, false, false, false);
    // Half of the height of 10 is 5, so the shade line is on row 5 and the white one on row 6. Row
    // 4 must stay unpainted, which catches a pair drawn one pixel too high.
    EXPECT_EQ (separator.getPixelAt (50, 5), P::shade.colour());
    EXPECT_TRUE (isNear (separator.getPixelAt (50, 6), white.withAlpha (0.4f), 2));
    EXPECT_EQ (separator.getPixelAt (50, 4).getAlpha(), 0);

    // 200 x 24: the highlight covers (1, 1, 198, 22); the icon area is (4, 4, 21, 16) and a tick
    // is a dot half its smaller side across, in the highlighted text colour.
    const auto highlighted = item (200, 24, false, true, true, false);
    // A highlight that starts at 1 and is 198 wide ends before 199, so columns 0 and 199 stay
    // clear while (1, 1) and (198, 22) are its outermost corners.
    EXPECT_EQ (highlighted.getPixelAt (0, 12).getAlpha(), 0);
    EXPECT_EQ (highlighted.getPixelAt (1, 1), P::accent.colour());
    EXPECT_EQ (highlighted.getPixelAt (198, 22), P::accent.colour());
    EXPECT_EQ (highlighted.getPixelAt (199, 12).getAlpha(), 0);
    // The icon area's centre is (4 + 10.5, 4 + 8), which falls in pixel (14, 12). The dot is 16 /
    // 2 = 8 across and so covers rows 8 to 15, which leaves row 6 in the plain highlight colour.
    EXPECT_TRUE (isNear (highlighted.getPixelAt (14, 12), P::background, 3));
    EXPECT_TRUE (isNear (highlighted.getPixelAt (14, 6), P::accent, 3)); // above the 8-pixel dot

    // A sub-menu arrow sits at the right end of the row.
    const auto withArrow = item (200, 24, false, false, false, true);
    // Only a lower limit is set for the arrow, as its smoothed edges make the exact alpha depend
    // on the shape. The row is not highlighted, so column 150 is still fully clear.
    EXPECT_GT (withArrow.getPixelAt (193, 12).getAlpha(), 150);
    EXPECT_EQ (withArrow.getPixelAt (150, 12).getAlpha(), 0);
}

TEST (SnowWhiteTheme, ComboBoxWellButtonAndArrow)
{
    // One state of the box, with the colours expected in its well and its arrow. An empty ownText
    // leaves the text colour to the theme.
    struct Case
    {
        const char* name;
        bool enabled;
        std::optional<juce::Colour> ownText;
        juce::Colour well, arrow; // the arrow drawn over the face beside it
    };
    const Case cases[] = {
        {"enabled", true, {}, white, P::text},
        {"own text colour: the arrow follows it", true, juce::Colour (0xff2060c0), white,
         juce::Colour (0xff2060c0)},
        // The well fades to 0.4 under its faint shadow gradient, which does not fade.
        {"disabled", false, {}, white.withAlpha (0.46f), P::text.withAlpha (0.4f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ComboBox box;
        // Colour look-ups made through the box fall back to the look set on it, so the theme is
        // set here although its draw method is called directly.
        box.setLookAndFeel (&theme());
        box.setSize (150, 24);
        box.setEnabled (c.enabled);
        if (c.ownText)
            box.setColour (juce::ComboBox::textColourId, *c.ownText);
        // The button area starts at 126 and is 24 wide, which takes it exactly to the right edge
        // at 150.
        const auto image = paintImage (150, 24,
                                       [&] (juce::Graphics& g)
                                       { theme().drawComboBox (g, 150, 24, false, 126, 0, 24, 24, box); });
        // The well on the left, the raised button on the right with the arrow in its centre.
        EXPECT_TRUE (isNear (image.getPixelAt (60, 14), c.well, 3))
            << image.getPixelAt (60, 14).toDisplayString (true);
        // The face is sampled on the arrow's own row, so the expected blend needs no knowledge of
        // the button's shading at that height. For the disabled box the arrow colour has alpha
        // 0.4, and overlaying it on the face gives the paler result.
        const auto arrow = image.getPixelAt (137, 11), face = image.getPixelAt (130, 11);
        EXPECT_TRUE (isNear (arrow, face.overlaidWith (c.arrow), 6)) << arrow.toDisplayString (true);
        if (c.enabled)
        {
            // Row 5 of 24 is above the arrow and near the top of the face, where the shading is
            // still within 6 of its top colour.
            EXPECT_TRUE (isNear (image.getPixelAt (137, 5), zq::SnowWhiteTheme::raisedTop(), 6));
        }
        box.setLookAndFeel (nullptr);
    }
}

TEST (SnowWhiteTheme, ScrollBarThumbAndGrooves)
{
    juce::ScrollBar bar (true);
    bar.setSize (22, 200);
    // The thumb starts at 50 and is 100 long, so it covers rows 50 to 149.
    const auto image =
        paintImage (22, 200,
                    [&] (juce::Graphics& g)
                    { theme().drawScrollbar (g, bar, 0, 0, 22, 200, true, 50, 100, false, false); });
    // Row 20 lies above the thumb and shows the bare track.
    EXPECT_TRUE (isNear (image.getPixelAt (0, 20), P::shade, 2));                   // the outer edge line
    EXPECT_TRUE (isNear (image.getPixelAt (10, 20), P::shade.withAlpha (0.3f), 2)); // the track
    // Grooves 5 pixels in from the thumb's side: white at 6, grey at 7 from its start.
    EXPECT_TRUE (isNear (image.getPixelAt (8, 56), white, 2));
    // Groove rows are counted from the thumb's start: 50 + 6 = 56 is white and 50 + 7 = 57 is
    // grey.
    EXPECT_TRUE (isNear (image.getPixelAt (8, 57), juce::Colour (0xffc9c8c6), 2));
    // At the far end the rows are 142 and 143, again white above grey: the pair keeps its order
    // and is not mirrored.
    EXPECT_TRUE (isNear (image.getPixelAt (8, 150 - 8), white, 2));
    EXPECT_TRUE (isNear (image.getPixelAt (8, 150 - 7), juce::Colour (0xffc9c8c6), 2));

    // A thumb less than 11 pixels across has grooves of length 0.
    juce::ScrollBar thin (true);
    thin.setSize (12, 200);
    const auto thinImage =
        paintImage (12, 200,
                    [&] (juce::Graphics& g)
                    { theme().drawScrollbar (g, thin, 0, 0, 12, 200, true, 50, 100, false, false); });
    // The thumb again starts at 50, so row 57 is the one where the wider bar has its grey groove
    // line.
    EXPECT_FALSE (isNear (thinImage.getPixelAt (7, 57), juce::Colour (0xffc9c8c6), 2));
}

TEST (SnowWhiteTheme, TitleBarDrawsTheCentredNameAndNothingWhenTooSmall)
{
    juce::DocumentWindow window ("Settings", P::window, 0, false);
    // One size has a height of 1 and the other a width of 0. The image stays 300 by 30, so
    // anything painted in spite of that would have room to show.
    for (const auto& size : {juce::Point<int> (300, 1), juce::Point<int> (0, 30)})
    {
        const auto image = paintImage (
            300, 30,
            [&] (juce::Graphics& g)
            { theme().drawDocumentWindowTitleBar (window, g, size.x, size.y, 0, 0, nullptr, true); });
        EXPECT_EQ (image.getPixelAt (150, 0).getAlpha(), 0);
    }

    // The title space given (here only the left 100 pixels) is not used: the name is centred.
    const auto image =
        paintImage (300, 30,
                    [&] (juce::Graphics& g)
                    { theme().drawDocumentWindowTitleBar (window, g, 300, 30, 0, 100, nullptr, true); });
    EXPECT_TRUE (isNear (image.getPixelAt (10, 2), zq::SnowWhiteTheme::raisedTop(), 4));
    EXPECT_TRUE (isNear (image.getPixelAt (10, 28), zq::SnowWhiteTheme::raisedBottom(), 4));
    // The limits start crossed over, so if no dark pixel is found left stays 300 and right stays
    // 0, and ASSERT_LT stops the test before a meaningless centre is worked out.
    int left = 300, right = 0;
    // Smoothed letter edges mix the text colour with the bar behind, so the darkest pixel found is
    // the one nearest to the pure text colour.
    juce::Colour darkest = white;
    // The bottom row and two columns at either side are skipped, so dark edge lines there cannot
    // be taken for text.
    for (int y = 0; y < 29; ++y)
        for (int x = 2; x < 298; ++x)
            if (const auto pixel = image.getPixelAt (x, y); pixel.getBrightness() < 0.5f)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                if (pixel.getBrightness() < darkest.getBrightness())
                    darkest = pixel;
            }
    ASSERT_LT (left, right);
    EXPECT_NEAR ((left + right) / 2.0, 150.0, 2.0);
    EXPECT_TRUE (isNear (darkest, P::text, 12)) << darkest.toDisplayString (true);
}

TEST (SnowWhiteTheme, WindowButtonsAndTheirPlacesOnBothSides)
{
    // None of these values is a single button type. 3 is the minimise and maximise flags together,
    // which shows that a combination gives no button. The unique_ptr frees a button that is
    // returned against expectation.
    for (const int type : {0, 3, 8})
        EXPECT_EQ (std::unique_ptr<juce::Button> (theme().createDocumentWindowButton (type)), nullptr)
            << type;

    // The theme hands over ownership of the buttons it makes, so each goes straight into a
    // unique_ptr.
    std::unique_ptr<juce::Button> close (
        theme().createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> maximise (
        theme().createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    std::unique_ptr<juce::Button> minimise (
        theme().createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    ASSERT_TRUE (close && maximise && minimise);
    EXPECT_EQ (close->getName(), "close");
    EXPECT_EQ (maximise->getName(), "maximise");
    EXPECT_EQ (minimise->getName(), "minimise");

    juce::DocumentWindow window ("w", P::window, 0, false);
    // Expected left edges for one arrangement; a maximiseX of -1 means there is no maximise button
    // to check.
    struct Case
    {
        const char* name;
        bool onLeft, withMaximise;
        int closeX, maximiseX, minimiseX;
    };
    // The bar starts at (10, 5) and is 300 by 30. With a margin of 3 the buttons are 30 - 6 = 24
    // square at y = 8. On the right, close is at 10 + 300 - 3 - 24 = 283 and the next ones are 24
    // further left each time. On the left, close is at 10 + 3 = 13, then minimise at 37 and
    // maximise at 61. Without maximise, minimise is always next to close.
    const Case cases[] = {
        {"right", false, true, 283, 259, 235},
        {"left", true, true, 13, 61, 37},
        {"right without maximise", false, false, 283, -1, 259},
        {"left without maximise", true, false, 13, -1, 37},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the place left by the previous case, so an old position cannot pass for a new
        // one.
        maximise->setBounds ({});
        theme().positionDocumentWindowButtons (window, 10, 5, 300, 30, minimise.get(),
                                               c.withMaximise ? maximise.get() : nullptr, close.get(),
                                               c.onLeft);
        EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (c.closeX, 8, 24, 24));
        EXPECT_EQ (minimise->getBounds(), juce::Rectangle<int> (c.minimiseX, 8, 24, 24));
        if (c.withMaximise)
        {
            EXPECT_EQ (maximise->getBounds(), juce::Rectangle<int> (c.maximiseX, 8, 24, 24));
        }
    }

    // Glyphs: the maximise cross through the centre; full screen shows the open square instead.
    maximise->setSize (40, 40);
    for (const bool fullScreen : {false, true})
    {
        SCOPED_TRACE (fullScreen);
        // The toggle state is what tells the button that the window is full screen. No
        // notification is sent, so nothing reacts as if it had been clicked.
        maximise->setToggleState (fullScreen, juce::dontSendNotification);
        const auto image =
            paintImage (40, 40, [&] (juce::Graphics& g) { maximise->paintEntireComponent (g, false); });
        const auto centre = image.getPixelAt (20, 19);
        // One comparison covers both ways: the centre must have the text colour when not full
        // screen, and must not have it when the square leaves the middle open.
        EXPECT_EQ (isNear (centre, P::text, 30), !fullScreen) << centre.toDisplayString (true);
    }
    minimise->setSize (40, 40);
    const auto image =
        paintImage (40, 40, [&] (juce::Graphics& g) { minimise->paintEntireComponent (g, false); });
    // The minimise glyph also passes through the centre, while row 3 is above it and shows the
    // raised face.
    EXPECT_TRUE (isNear (image.getPixelAt (20, 19), P::text, 30));
    EXPECT_TRUE (isNear (image.getPixelAt (20, 3), zq::SnowWhiteTheme::raisedTop(), 6));
}

TEST (SnowWhiteTheme, AlertWindowsTakeTheLookOfTheirComponent)
{
    // A second look that is neither the theme nor the default, so a match by address can only mean
    // it was taken from the component.
    juce::LookAndFeel_V2 other;
    juce::Component associated;
    associated.setLookAndFeel (&other);
    zq::FixedLookAndFeel fixed;

    struct Case
    {
        const char* name;
        juce::LookAndFeel* maker;
        juce::Component* component;
        juce::LookAndFeel* expected;
    };
    const Case cases[] = {
        {"theme, no component: the default look", &theme(), nullptr,
         &juce::LookAndFeel::getDefaultLookAndFeel()},
        {"theme, with a component: its look", &theme(), &associated, &other},
        {"fixed, no component: itself", &fixed, nullptr, &fixed},
        {"fixed, with a component: still itself", &fixed, &associated, &fixed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The caller owns the returned window. It lasts for one pass only, so it is gone before
        // the looks it may be using are destroyed.
        std::unique_ptr<juce::AlertWindow> alert (c.maker->createAlertWindow (
            "Title", "Message", "OK", "Cancel", {}, juce::MessageBoxIconType::QuestionIcon, 2, c.component));
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (&alert->getLookAndFeel(), c.expected);
        EXPECT_EQ (alert->getNumButtons(), 2);
    }
    associated.setLookAndFeel (nullptr);
}

TEST (SnowWhiteTheme, AlertBoxShowsNoIcon)
{
    for (const auto icon : {juce::MessageBoxIconType::WarningIcon, juce::MessageBoxIconType::QuestionIcon,
                            juce::MessageBoxIconType::InfoIcon})
    {
        SCOPED_TRACE ((int)icon);
        juce::AlertWindow alert ("Title", "A message long enough to wrap", icon);
        alert.setLookAndFeel (&theme());
        alert.addButton ("OK", 0);
        alert.setSize (400, 200);
        // The loop below covers 80 by 80 pixels and asserts, so a coloured corner gives one
        // message instead of up to 6400.
        const auto image = alert.createComponentSnapshot (alert.getLocalBounds());
        // LookAndFeel_V2 paints a coloured icon into the top left corner; here only the grey
        // title and message are there.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_LT (image.getPixelAt (x, y).getSaturation(), 0.4f) << x << "," << y;
        EXPECT_EQ (image.getPixelAt (100, 150), P::background.colour());
        alert.setLookAndFeel (nullptr);
    }
}
} // namespace
