/*
 * Paints the family looks into images in memory and compares chosen pixels with the palette, so a
 * wrong colour, size or position shows up without a screenshot. Tests hand a button or a window to
 * a look's drawing methods through paintImage, then read single pixels or measure the result with
 * countNear and inkBounds. The expected coordinates are worked out from the sizes set in each
 * test, so the two must change together. The title bar test also needs a window manager, because
 * it shows an active window. The last test destroys the shared looks for good and therefore runs
 * in a process of its own.
 */
#include "family/QuibsAlertWindowLookAndFeel.h"
#include "family/QuibsButtonLookAndFeel.h"
#include "family/QuibsCheckBoxLookAndFeel.h"
#include "family/QuibsDocumentWindowLookAndFeel.h"
#include "family/QuibsPalette.h"
#include "family/QuibsPopupMenuLookAndFeel.h"
#include "framework/plugin/PluginResources.h"
#include "framework/runtime/InterfaceTeardown.h"
#include "framework/ui/themes/SnowWhiteTheme.h"
#include "support/Sanitizers.h"
#include "tests/support/InstalledProduct.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/Pixels.h"
#include "tests/support/VirtualDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{
using P = QuibsPalette;
using qmtest::isNear;
using qmtest::paintImage;

// The looks take their typefaces from the product's resources.
class QuibsLooks : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no look is asked to draw without
    // its resources.
    void SetUp() override { ASSERT_NE (resources, nullptr) << zq::PluginResources::getInitialisationError(); }

    // Declared before the resources on purpose: members are built in this order and destroyed in
    // reverse, so the installed product is there when createPluginResources runs and outlasts what
    // it returned.
    producttest::InstalledProduct installed;
    std::unique_ptr<zq::PluginResources> resources = zq::createPluginResources();
};

// Captions are counted rather than probed at one pixel, since where a letter's strokes fall
// depends on the typeface. Smoothed edges blend into the face and can fall outside the tolerance,
// so callers compare the count with a low bound, not an exact number.
int countNear (const juce::Image& image, juce::Colour colour, int tolerance = 6)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += isNear (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return n;
}

// The bounds of the pixels that differ from `paper`.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour paper)
{
    // Starts empty and grows to take in each differing pixel: ink at (12, 8) and (20, 15) gives x
    // 12, y 8, 9 wide and 8 high. An image that is all paper returns the empty rectangle. The wide
    // tolerance leaves out the faintest smoothed edges.
    juce::Rectangle<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (!isNear (image.getPixelAt (x, y), paper, 40))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});
    return ink;
}

// Calls the look directly, so the button needs neither a window nor a mouse: the pressed state is
// simply an argument, and the hover state is false throughout. The background colour is passed
// empty, and the tests still expect the button's own colours, so a look has to read them from the
// button.
juce::Image paintButton (juce::Button& button, bool down)
{
    return paintImage (button.getWidth(), button.getHeight(),
                       [&] (juce::Graphics& g)
                       {
                           auto& look = button.getLookAndFeel();
                           look.drawButtonBackground (g, button, {}, false, down);
                           // Only a TextButton has a caption for drawButtonText; for another kind
                           // of button the background call has to paint everything.
                           if (auto* text = dynamic_cast<juce::TextButton*> (&button))
                               look.drawButtonText (g, *text, false, down);
                       });
}

TEST_F (QuibsLooks, ButtonFaceAndCaptionByToggleDownAndEnabledState)
{
    QuibsButtonLookAndFeel look;
    const juce::Colour ownFace (0xff204060), ownText (0xffe0e0a0);
    struct Case
    {
        const char* name;
        bool toggles, toggleState, down, enabled, ownColours;
        juce::Colour face, caption;
    };
    // The rows fix which state lights the face. A toggling button follows its toggle state and
    // ignores being pressed; a momentary one follows the press and ignores its toggle state. Being
    // disabled outranks both, and the button's own colours too: the last row is toggled on with
    // own colours and still expects the disabled pair.
    const Case cases[] = {
        {"off", false, false, false, true, false, P::buttonFill, P::text},
        {"momentary, pressed", false, false, true, true, false, P::accent, P::textOn},
        {"momentary with its toggle state set: off while idle", false, true, false, true, false,
         P::buttonFill, P::text},
        {"toggling, on", true, true, false, true, false, P::accent, P::textOn},
        {"toggling, off while pressed", true, false, true, true, false, P::buttonFill, P::text},
        {"own colours", false, false, false, true, true, ownFace, ownText},
        {"disabled: the palette whatever the button's colours", true, true, false, false, true,
         P::buttonFillDisabled, P::textDisabled},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button ("b");
        button.setButtonText ("SAVE");
        button.setLookAndFeel (&look);
        button.setSize (80, 30);
        button.setClickingTogglesState (c.toggles);
        button.setToggleState (c.toggleState, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        if (c.ownColours)
        {
            button.setColour (juce::TextButton::buttonColourId, ownFace);
            button.setColour (juce::TextButton::textColourOffId, ownText);
        }
        const auto image = paintButton (button, c.down);
        // Pixel (1, 1) lies near the corner, clear of the centred caption, so it shows the bare
        // face.
        EXPECT_EQ (image.getPixelAt (1, 1), c.face) << image.getPixelAt (1, 1).toDisplayString (true);
        EXPECT_GT (countNear (image, c.caption, 4), 10);
        button.setLookAndFeel (nullptr);
    }
}

TEST_F (QuibsLooks, ButtonCaptionFollowsTheHeightRatioAndEndsInAnEllipsis)
{
    QuibsButtonLookAndFeel half, twoThirds;
    twoThirds.setTextHeightRatio (2.0f / 3.0f);
    // Measures an H because its flat top and bottom make the ink exactly as high as a capital,
    // with no curve reaching past the line.
    const auto capitalHeight = [] (QuibsButtonLookAndFeel& look)
    {
        juce::TextButton button;
        button.setButtonText ("H");
        button.setLookAndFeel (&look);
        button.setSize (90, 30);
        const auto ink = inkBounds (paintButton (button, false), P::buttonFill);
        button.setLookAndFeel (nullptr);
        return ink.getHeight();
    };
    // The expected ratio is 2/3 divided by the default 1/2, which is 4/3. Ink heights are whole
    // pixels, so the quotient is coarse: 11 and 15 pixels, for example, give 1.36. The tolerance
    // of 0.12 allows for that rounding.
    const auto ratio = (double)capitalHeight (twoThirds) / capitalHeight (half);
    EXPECT_NEAR (ratio, 4.0 / 3.0, 0.12);

    // 40 pixels high at 0.5: a 20-pixel ascent, the text inset by 10 on every side.
    juce::TextButton wide;
    wide.setButtonText ("A CAPTION FAR TOO LONG FOR ITS BUTTON");
    wide.setLookAndFeel (&half);
    wide.setSize (120, 40);
    const auto ink = inkBounds (paintButton (wide, false), P::buttonFill);
    // The button is 120 wide, so an inset of 10 leaves columns 10 to 109 for the text. The minimum
    // width of 80 makes sure the caption fills that space instead of being dropped or cut far too
    // early.
    EXPECT_GE (ink.getX(), 10);
    EXPECT_LE (ink.getRight(), 110);
    EXPECT_GT (ink.getWidth(), 80);
    wide.setLookAndFeel (nullptr);
}

TEST_F (QuibsLooks, ButtonIconIsFittedKeepingItsProportions)
{
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 40.0f, 40.0f);
    struct Case
    {
        const char* name;
        juce::Rectangle<float> area;
        bool drawn;
    };
    // The scale is the smaller of 60 / 40 = 1.5 and 30 / 40 = 0.75, so the icon becomes 30 x 30
    // and starts at (60 - 30) / 2 = 15. It comes from the area given to setIcon, not from the
    // path: the second row passes the same square with an empty area and expects a plain face.
    const Case cases[] = {{"40 x 40 area in 60 x 30: scaled by 0.75, centred", {0, 0, 40, 40}, true},
                          {"no icon area: nothing drawn", {}, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QuibsButtonLookAndFeel look;
        look.setIcon (square, juce::PathStrokeType (4.0f), c.area);
        juce::TextButton button;
        button.setLookAndFeel (&look);
        button.setSize (60, 30);
        const auto image = paintButton (button, false);
        // The square's sides land at x 15 and 45, stroked 3 pixels wide.
        EXPECT_EQ (isNear (image.getPixelAt (15, 15), P::text, 4), c.drawn);
        EXPECT_EQ (isNear (image.getPixelAt (44, 15), P::text, 30), c.drawn);
        // Row 15 is halfway down, away from the square's top and bottom sides. Column 10 lies
        // outside the square and column 30 in its middle, so the path must be stroked, not filled.
        EXPECT_EQ (image.getPixelAt (10, 15), P::buttonFill.colour());
        EXPECT_EQ (image.getPixelAt (30, 15), P::buttonFill.colour());
        button.setLookAndFeel (nullptr);
    }
}

TEST_F (QuibsLooks, AlertWindowLookColoursFontsAndNoIcon)
{
    auto* look = QuibsAlertWindowLookAndFeel::getInstance();
    // getInstance answers null once the interface teardown has run, so the pointer is checked
    // before it is used.
    ASSERT_NE (look, nullptr);
    EXPECT_EQ (look, QuibsAlertWindowLookAndFeel::getInstance());
    // An outline or shadow value of 0 is a fully transparent colour, which is how the look
    // switches that line off.
    const std::pair<int, juce::uint32> colours[] = {
        {juce::AlertWindow::backgroundColourId, P::background.argb},
        {juce::AlertWindow::outlineColourId, 0},
        {juce::AlertWindow::textColourId, P::text.argb},
        {juce::TextEditor::backgroundColourId, P::buttonFill.argb},
        {juce::TextEditor::outlineColourId, 0},
        {juce::TextEditor::focusedOutlineColourId, 0},
        {juce::TextEditor::shadowColourId, 0},
        {juce::TextEditor::highlightColourId, P::accent.argb},
        {juce::TextEditor::highlightedTextColourId, P::textOn.argb},
        {juce::TextButton::buttonColourId, P::buttonFill.argb},
    };
    for (const auto& [id, argb] : colours)
        EXPECT_EQ (look->findColour (id), juce::Colour (argb)) << std::hex << id;
    EXPECT_EQ (look->getAlertWindowTitleFont().getTypefaceName(), "Myriad Pro Semibold");
    EXPECT_EQ (look->getAlertWindowTitleFont().getHeight(), 20.0f);
    EXPECT_EQ (look->getAlertWindowMessageFont().getTypefaceName(), "Myriad Pro Regular");

    for (const auto icon : {juce::MessageBoxIconType::WarningIcon, juce::MessageBoxIconType::QuestionIcon,
                            juce::MessageBoxIconType::InfoIcon})
    {
        SCOPED_TRACE ((int)icon);
        std::unique_ptr<juce::AlertWindow> alert (
            look->createAlertWindow ("Title", "A message", "Yes", "No", {}, icon, 2, nullptr));
        EXPECT_EQ (&alert->getLookAndFeel(), look);
        alert->setSize (400, 200);
        // The top left area is tested for saturation rather than for one colour: light grey text
        // reaching into it passes, while a coloured icon fails.
        const auto image = alert->createComponentSnapshot (alert->getLocalBounds());
        // No icon, and the transparent outline leaves the corner black.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_LT (image.getPixelAt (x, y).getSaturation(), 0.4f) << x << "," << y;
        EXPECT_EQ (image.getPixelAt (0, 0), P::background.colour());
        EXPECT_EQ (image.getPixelAt (200, 190), P::background.colour());

        // A colour set on the window itself outranks the look's transparent one. The frame must
        // then be one pixel wide: green in column 0, background again in column 1.
        alert->setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff00ff00));
        const auto framed = alert->createComponentSnapshot (alert->getLocalBounds());
        EXPECT_EQ (framed.getPixelAt (0, 100), juce::Colour (0xff00ff00));
        EXPECT_EQ (framed.getPixelAt (1, 100), P::background.colour());
    }
}

TEST_F (QuibsLooks, DocumentWindowBorderStripsTitleAreaAndCloseButton)
{
    auto* look = QuibsDocumentWindowLookAndFeel::getInstance();
    ASSERT_NE (look, nullptr);
    // The unique_ptr takes ownership of the returned pointer, so a button made against expectation
    // is deleted as well as reported.
    for (const int type : {juce::DocumentWindow::minimiseButton, juce::DocumentWindow::maximiseButton})
        EXPECT_EQ (std::unique_ptr<juce::Button> (look->createDocumentWindowButton (type)), nullptr);

    // The last argument keeps this window off the desktop; it serves only as an argument to the
    // look's methods.
    juce::DocumentWindow window ("Preferences", P::background, juce::DocumentWindow::closeButton, false);
    // A 100 x 50 window with a 2-pixel border: four strips of buttonFill around an untouched middle.
    const auto border = paintImage (100, 50,
                                    [&] (juce::Graphics& g) {
                                        look->drawResizableWindowBorder (g, 100, 50, {2, 2, 2, 2}, window);
                                    });
    // The points take in both rows of the top strip and the inner row, 48, of the bottom one, with
    // two opposite corners. The points after them lie just inside each strip, at 2, 97 and 47,
    // where an alpha of 0 means nothing was painted.
    for (const auto& at : {juce::Point<int> (50, 0), {50, 1}, {50, 48}, {0, 25}, {99, 25}, {0, 0}, {99, 49}})
        EXPECT_EQ (border.getPixelAt (at.x, at.y), P::buttonFill.colour()) << at.toString();
    for (const auto& at : {juce::Point<int> (50, 2), {2, 25}, {97, 25}, {50, 47}})
        EXPECT_EQ (border.getPixelAt (at.x, at.y).getAlpha(), 0) << at.toString();

    // A title bar at (2, 2), 300 x 26, buttons on the left: close at (4, 4, 22, 22).
    std::unique_ptr<juce::Button> close (
        look->createDocumentWindowButton (juce::DocumentWindow::closeButton));
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getName(), "closeButton");
    EXPECT_TRUE (close->getButtonText().isEmpty());
    // The button is a square 2 pixels smaller than the bar on each side: 26 - 4 = 22. On the left
    // it starts at 2 + 2 = 4; on the right it ends 2 pixels before the bar does, at 2 + 300 - 2 -
    // 22 = 278.
    look->positionDocumentWindowButtons (window, 2, 2, 300, 26, nullptr, nullptr, close.get(), true);
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (4, 4, 22, 22));
    look->positionDocumentWindowButtons (window, 2, 2, 300, 26, nullptr, nullptr, close.get(), false);
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (278, 4, 22, 22));
    // A bar 3 pixels high would give 3 - 4 = -1, so the size has to stop at 0 instead of going
    // negative.
    look->positionDocumentWindowButtons (window, 2, 2, 300, 3, nullptr, nullptr, close.get(), true);
    EXPECT_EQ (close->getBounds().getWidth(), 0);

    // The cross: light grey on the grey face, dark on orange while pressed.
    close->setSize (22, 22);
    // The button was given a size again first, because the 3-pixel bar had left it with no width
    // to paint in.
    for (const bool down : {false, true})
    {
        SCOPED_TRACE (down);
        const auto image = paintButton (*close, down);
        // The strokes of the cross meet at the centre, (11, 11). At (11, 2) the pixel lies between
        // the two upper arms, so it shows the face.
        EXPECT_EQ (image.getPixelAt (11, 11), down ? P::textOn.colour() : P::text.colour());
        EXPECT_EQ (image.getPixelAt (11, 2), down ? P::accent.colour() : P::buttonFill.colour());
    }
}

// Like the editor's preferences window: a close button and a 2-pixel border.
struct PreferencesLikeWindow : juce::DocumentWindow
{
    // The last argument puts the window on the desktop, which it needs in order to become the
    // active window.
    PreferencesLikeWindow()
        : juce::DocumentWindow ("Preferences", P::background, juce::DocumentWindow::closeButton, true)
    {
    }
    juce::BorderSize<int> getBorderThickness() override { return {2, 2, 2, 2}; }
    void closeButtonPressed() override {}
};

TEST_F (QuibsLooks, DocumentWindowTitleBarActiveAndInactiveOnBothSides)
{
#if defined(QM_SANITIZER_OWNS_LIBC)
    // Activation waits on the window manager, which a sanitizer build's loaded machine starves
    // past any bound; the release run checks it, as it does the galleries.
    GTEST_SKIP() << "window activation is checked in the release run";
#endif
    ASSERT_TRUE (qmtest::ensureVirtualDisplayWithWindowManager()); // an active window needs one
    auto* look = QuibsDocumentWindowLookAndFeel::getInstance();
    ASSERT_NE (look, nullptr);
    struct Case
    {
        const char* name;
        bool onLeft, active;
        int fillLeft, fillRight; // the title area's fill, in title-bar coordinates
    };
    // The button's side takes 2 + 22 + 2 = 26 pixels and the other side keeps a margin of 2. In a
    // bar 300 wide the fill therefore runs from 26 to 298 with the button on the left, and
    // mirrored from 2 to 274 with it on the right. fillLeft is the first filled column, fillRight
    // the first one after the fill.
    const Case cases[] = {
        {"left, active", true, true, 26, 298},
        {"left, inactive", true, false, 26, 298},
        {"right, active", false, true, 2, 274},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PreferencesLikeWindow window;
        window.setLookAndFeel (look);
        window.setUsingNativeTitleBar (false);
        window.setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, c.onLeft);
        window.setResizeLimits (100, 50, 2000, 2000);
        window.setTitleBarHeight (26);
        window.setBounds (100, 100, 304, 200);
        // An inactive case never shows its window, so it cannot be the active one. An active case
        // must run the message loop, since the window manager's answer to toFront arrives as an
        // event; painting earlier could still show the inactive colours.
        if (c.active)
        {
            window.setVisible (true);
            window.toFront (true);
            ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return window.isActiveWindow(); }));
        }
        const auto bar = window.getTitleBarArea();
        // 304 less the 2-pixel border on either side. The columns in the table hold only for this
        // width, hence the fatal check.
        ASSERT_EQ (bar.getWidth(), 300);
        const auto image =
            paintImage (bar.getWidth(), bar.getHeight(),
                        [&] (juce::Graphics& g) {
                            // The title space is passed as 0, 0, yet the fill must leave room for
                            // the close button, so the look has to find the button's side from the
                            // window.
                            look->drawDocumentWindowTitleBar (window, g, bar.getWidth(), bar.getHeight(), 0,
                                                              0, nullptr, true);
                        });
        const auto fill = c.active ? P::buttonFill : P::buttonFillDisabled;
        EXPECT_EQ (image.getPixelAt (c.fillLeft, 12), fill.colour());
        EXPECT_EQ (image.getPixelAt (c.fillRight - 1, 12), fill.colour());
        // The columns just outside the fill, and row 1 above it, must stay transparent: the title
        // bar drawing leaves its margin and the button's place alone.
        EXPECT_EQ (image.getPixelAt (c.fillLeft - 1, 12).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (c.fillRight, 12).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (150, 1).getAlpha(), 0);
        EXPECT_GT (countNear (image, P::text, 8), 20); // the name, whatever the state
        window.setLookAndFeel (nullptr);
    }
}
} // namespace

namespace
{
// Makes every shared look and the theme, runs the teardown and answers 0 when all went and
// none is made again.
int tearDownTheSharedLooks()
{
    // A shared look added to the family belongs in this list too, or its teardown goes unchecked.
    const std::function<juce::LookAndFeel*()> getters[] = {
        [] { return QuibsAlertWindowLookAndFeel::getInstance(); },
        [] { return QuibsDocumentWindowLookAndFeel::getInstance(); },
        [] { return QuibsPopupMenuLookAndFeel::getInstance(); },
        [] { return QuibsComboBoxLookAndFeel::getInstance(); },
        [] { return QuibsCheckBoxLookAndFeel::getInstance(); },
        [] { return zq::SnowWhiteTheme::getInstance(); },
    };
    // Weak references turn null when their object is deleted, so the destruction can be seen
    // without touching freed memory.
    std::vector<juce::WeakReference<juce::LookAndFeel>> made;
    for (const auto& get : getters)
        made.emplace_back (get());
    // Must come before the teardown: a look that was never made would also read as null afterwards
    // and pass for a destroyed one.
    bool fine = std::all_of (made.begin(), made.end(), [] (auto& look) { return look != nullptr; });
    zq::InterfaceTeardown::run();
    // Each entry has to be gone and its getter has to answer null instead of making a new look.
    // The first failure stops the remaining getters from being called.
    for (size_t i = 0; i < made.size(); ++i)
        fine = fine && made[i] == nullptr && getters[i]() == nullptr;
    return fine ? 0 : 1;
}

// In a child process, since nothing may be made again after the teardown.
TEST_F (QuibsLooks, TheInterfaceTeardownDestroysTheSharedLooksAndNothingIsMadeAfterIt)
{
    // In this style the child starts the test program afresh and runs this test from its
    // beginning, so it builds its own fixture, and the looks in the parent process are left as
    // they were.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // exit, not _Exit: the display this program started must still be ended.
    EXPECT_EXIT (std::exit (tearDownTheSharedLooks()), ::testing::ExitedWithCode (0), "");
}
} // namespace
