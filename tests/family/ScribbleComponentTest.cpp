/*
 * Drives the notes of an open editor as a user would and checks both sides of each action: the
 * stored note and the component showing it. The fixture loads notes into the core and finds
 * components by id, while a simulated hand presses and drags them. What is shown is limited in
 * height, text length and position, whereas the stored values stay as loaded until an action
 * changes them. Further tests compare painted pixels with the expected tape pieces and follow a
 * text dialog through the message loop.
 */
#include "tests/family/EditorTestSupport.h"

#include <cmath>
#include <limits>

using familytest::EditorFixture;

using familytest::Hand;

namespace
{
const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
} // namespace

TEST_F (EditorFixture, NoteSizeFollowsItsTextAndClampedHeight)
{
    // Three notes around the same centre, with heights inside, above and below the range that can
    // be shown.
    loadNotes ({{1, "", 400, 300, 20.0f}, {2, "Tape", 400, 300, 80.0f}, {3, "Tape", 400, 300, 10.0f}});
    auto& empty = *editor.getScribbleComponent (1);
    EXPECT_EQ (empty.getNaturalBounds(), juce::Rectangle<int> (16, 20)) << "start and end only";
    // A note's position is its centre: 400 - 16 / 2 = 392 and 300 - 20 / 2 = 290.
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int> (392, 290, 16, 20));

    // The natural width uses the 15-point default font whatever the note's height; scaling comes
    // afterwards.
    const int textWidth = juce::Font (15.0f).getStringWidth ("Tape");
    auto& huge = *editor.getScribbleComponent (2);
    EXPECT_EQ (huge.getNaturalBounds(), juce::Rectangle<int> (16 + textWidth, 20));
    EXPECT_EQ (huge.getHeight(), 42) << "shown at most 42 high";
    // 42 shown over 20 natural gives the scale of 2.1, and a fractional width is rounded up.
    EXPECT_EQ (huge.getWidth(), (int)std::ceil ((16 + textWidth) * 2.1f));
    EXPECT_EQ (huge.getBounds().getCentre().y, 300);
    EXPECT_EQ (editor.getScribbleComponent (3)->getHeight(), 17) << "shown at least 17 high";
    EXPECT_EQ (note (3).height, 10.0f) << "the stored height stays";
    // The grip keeps its size of 16 when the note is scaled and sits in the bottom right corner:
    // 42 - 16 = 26.
    EXPECT_EQ (huge.getResizer().getBounds(), juce::Rectangle<int> (huge.getWidth() - 16, 26, 16, 16));
}

TEST_F (EditorFixture, DraggingKeepsTheNoteInsideTheArea)
{
    loadNotes ({{1, "", 400, 300, 20.0f}});
    auto* c = editor.getScribbleComponent (1);
    Hand hand (editor, *c, leftButton);
    // Pressing at the centre makes each drag target the wanted new centre: going to (410, 295)
    // moves the note by (10, -5).
    hand.press (*c, {400, 300});
    hand.drag (*c, {410, 295});
    EXPECT_EQ (juce::Point<int> (note (1).x, note (1).y), juce::Point<int> (410, 295));
    EXPECT_EQ (c->getBounds().getCentre(), juce::Point<int> (410, 295)) << "the component follows the core";
    // The 16-wide note would end far outside, so its right edge stops at 900. Later drags still
    // count from the press, not from this stop.
    hand.drag (*c, {1400, 300});
    EXPECT_EQ (c->getRight(), 900) << "stopped at the area's right edge";
    hand.drag (*c, {400, -1000});
    EXPECT_EQ (c->getY(), 40) << "and at its top";

    // An area narrower than the note: the note's left edge stays at the area's.
    editor.area = {100, 40, 10, 520};
    // Pressed again, so that the next drag starts from the note's present place. The note is 16
    // wide and the area 10, so no position fits and the left edge takes precedence.
    hand.press (*c, c->getBounds().getCentre());
    hand.drag (*c, c->getBounds().getCentre() + juce::Point<int> (500, 0));
    EXPECT_EQ (c->getX(), 100);

    // A right-button drag neither moves nor resizes.
    const auto before = c->getBounds();
    // A second hand with another button, so that only the button differs from the drags above.
    Hand right (editor, *c, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    right.press (*c, before.getCentre());
    right.drag (*c, before.getCentre() + juce::Point<int> (30, 30));
    EXPECT_EQ (c->getBounds(), before);
}

TEST_F (EditorFixture, TheGripResizesAroundTheCentre)
{
    loadNotes ({{1, "", 400, 300, 20.0f}});
    auto* c = editor.getScribbleComponent (1);
    // Presses go to the resizer, a child of the note, while the positions are still given relative
    // to the note's surroundings.
    Hand grip (editor, c->getResizer(), leftButton);
    const auto corner = c->getBounds().getBottomRight();
    grip.press (*c, corner);
    grip.drag (*c, corner + juce::Point<int> (0, 5));
    // The height ratio 1.5 beats the unchanged width ratio 16 / 16 = 1, and 1.5 times the natural
    // 20 gives 30.
    EXPECT_FLOAT_EQ (note (1).height, 30.0f) << "5 down counts twice: (20 + 10) / 20";
    EXPECT_EQ (c->getHeight(), 30);
    EXPECT_EQ (c->getBounds().getCentre(), juce::Point<int> (400, 300));
    grip.drag (*c, corner + juce::Point<int> (0, 100));
    EXPECT_FLOAT_EQ (note (1).height, 42.0f);
    // Measured from the press and not from the previous drag: the doubled offset makes both ratios
    // negative, and the limit lifts the result to 17.
    grip.drag (*c, corner + juce::Point<int> (-100, -100));
    EXPECT_FLOAT_EQ (note (1).height, 17.0f);
}

TEST_F (EditorFixture, MenuResultsGoThroughTheCore)
{
    struct Case
    {
        int result;
        float height;
    };
    // Results 4 to 8 spread five sizes evenly over the range from 17 to 42 in steps of 6.25.
    const Case sizes[] = {{4, 17.0f}, {5, 23.25f}, {6, 29.5f}, {7, 35.75f}, {8, 42.0f}};
    loadNotes ({{1, "note", 400, 300, 20.0f}});
    for (const auto& c : sizes)
    {
        // The component is looked up again each round, so the test does not depend on it surviving
        // a change of the note.
        editor.getScribbleComponent (1)->performMenuResult (c.result);
        EXPECT_FLOAT_EQ (note (1).height, c.height);
    }

    // Above the 42 that can be shown, so that the duplicate below reveals which of the two heights
    // is copied.
    core.setScribbleHeight (1, 50.0f, true);
    const auto centre = editor.getScribbleComponent (1)->getBounds().getCentre();
    // Result 2 duplicates. The copy lies 5 points right and down of the original's centre, so it
    // does not cover it exactly.
    editor.getScribbleComponent (1)->performMenuResult (2);
    const auto& ids = core.getQuibsSetup()->getScribbleIds();
    ASSERT_EQ (ids.size(), 2u);
    const auto& copy = note (ids[1]);
    EXPECT_EQ (juce::Point<int> (copy.x, copy.y), centre + juce::Point<int> (5, 5));
    EXPECT_EQ (copy.text, "note");
    EXPECT_EQ (copy.height, 50.0f) << "the stored height, not the one shown";

    // 0 is what a menu dismissed without a choice returns, so nothing may change.
    editor.getScribbleComponent (1)->performMenuResult (0);
    EXPECT_EQ (editor.getNumScribbleComponents(), 2);
    // Result 3 deletes the note, and its component with it; the component has to be looked up
    // again afterwards.
    editor.getScribbleComponent (1)->performMenuResult (3);
    EXPECT_EQ (editor.getScribbleComponent (1), nullptr);
    EXPECT_EQ (core.getQuibsSetup()->getScribbleIds(), std::vector<int> ({ids[0]}));
}

TEST_F (EditorFixture, TapeMiddleIsTiledWithOnePointOverlap)
{
    // "xxxxxxxx" in the default font is wide enough for several middle pieces.
    loadNotes ({{1, "xxxxxxxx", 400, 300, 20.0f}});
    auto& c = *editor.getScribbleComponent (1);
    const int width = c.getNaturalBounds().getWidth();
    // A height of 20 equals the natural height, so the scale is 1 and pixel columns can be
    // compared with tape points directly.
    ASSERT_EQ (c.getWidth(), width) << "drawn at one pixel per point";

    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    {
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
    }
    // The top row holds no text.
    const auto at = [&image] (int x) { return image.getPixelAt (x, 0); };
    using namespace familytest;
    // The start is 10 wide, columns 0 to 9, but its last column is hidden by the first middle
    // piece.
    EXPECT_EQ (at (0), tapeStartColour);
    EXPECT_EQ (at (8), tapeStartColour);
    EXPECT_EQ (at (9), middleFirstColumn) << "the first piece covers the start's last column";
    // Each piece begins 3 columns after the one before and covers its last column, so the
    // first-column colour returns at 9, 12, 15 and so on.
    for (int x = 9; x < width - 6; ++x)
        EXPECT_EQ (at (x), (x - 9) % 3 == 0 ? middleFirstColumn : middleColour) << "x " << x;
    // The 6-wide end covers whatever the last middle piece leaves beyond the text.
    for (int x = width - 6; x < width; ++x)
        EXPECT_EQ (at (x), tapeEndColour) << "x " << x;

    // Painted again at once, as under a meter, the note is drawn from its kept image: the pixels
    // of a note drawn afresh, also at twice the density and after its text changed.
    const auto paint = [this] (float density)
    {
        // Looked up on each call because loading notes may replace the component.
        auto& note = *editor.getScribbleComponent (1);
        juce::Image image (juce::Image::ARGB, (int)(note.getWidth() * density),
                           (int)(note.getHeight() * density), true);
        juce::Graphics g (image);
        // The image has as many pixels as the scaled note, so painting fills it at either density.
        g.addTransform (juce::AffineTransform::scale (density));
        note.paintEntireComponent (g, true);
        return image;
    };
    const auto expectSame = [] (const juce::Image& a, const juce::Image& b)
    {
        // A fatal check leaves only this lambda, so one differing pixel ends the comparison
        // without stopping the test.
        ASSERT_EQ (a.getBounds(), b.getBounds());
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << "," << y;
    };
    for (const float density : {1.0f, 2.0f})
    {
        SCOPED_TRACE (density);
        // The height of 29.5 gives a scale of 1.475, so pixels do not fall on whole points. This
        // short text, drawn once after loading, is the reference for the last comparison.
        loadNotes ({{1, "xx", 400, 300, 29.5f}});
        const auto fresh = paint (density);
        loadNotes ({{1, "xxxxxxxx", 400, 300, 29.5f}});
        const auto first = paint (density);
        // The second painting may use the kept image and must match the first pixel for pixel.
        expectSame (paint (density), first);
        // An image kept from the long text would now be out of date; the match with the reference
        // shows that it was dropped.
        core.setScribbleText (1, "xx", true);
        expectSame (paint (density), fresh);
    }
}

TEST_F (EditorFixture, HostileNotesAreShownWithinRangeAndKeptAsLoaded)
{
    namespace geo = QuibsScribbleGeometry;
    constexpr int intMax = std::numeric_limits<int>::max(), intMin = std::numeric_limits<int>::min();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        Scribble note;
        int shownHeight;
    };
    // Each row gives a note and the height it is shown at. NaN and minus infinity end at the lower
    // limit of 17, infinity at the upper one of 42.
    const Case cases[] = {
        {"3,000,000 characters", {1, juce::String::repeatedString ("W", 3000000), 400, 300, 20.0f}, 20},
        {"300 narrow characters", {1, juce::String::repeatedString ("i", 300), 400, 300, 20.0f}, 20},
        {"height nan", {1, "nan", 400, 300, nan}, 17},
        {"height inf", {1, "inf", 400, 300, inf}, 42},
        {"height -inf", {1, "-inf", 400, 300, -inf}, 17},
        {"height 0", {1, "zero", 400, 300, 0.0f}, 17},
        {"height 1e9", {1, "huge", 400, 300, 1.0e9f}, 42},
        {"x and y at the top of the range", {1, "far", intMax, intMax, 20.0f}, 20},
        {"x and y at the bottom of the range", {1, "far", intMin, intMin, 20.0f}, 20},
        {"mixed extremes", {1, juce::String::repeatedString ("W", 5000), intMax, intMin, inf}, 42},
        {"the largest id", {intMax, "top", 400, 300, 20.0f}, 20},
        {"the smallest id", {intMin, "bottom", 400, 300, 20.0f}, 20},
    };
    // A tape start 10 wide and an end 6 wide around at most this much text, at most 42 / 20 scale.
    const int widest = (int)std::ceil ((16 + geo::maximumTextWidth) * 2.1f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loadNotes ({c.note});
        auto* component = editor.getScribbleComponent (c.note.id);
        ASSERT_NE (component, nullptr);
        const auto bounds = component->getBounds();
        EXPECT_EQ (bounds.getHeight(), c.shownHeight);
        EXPECT_LE (bounds.getWidth(), widest);
        // Widened before `abs`, because the smallest int has no positive counterpart in an int.
        EXPECT_LE (std::abs ((juce::int64)bounds.getCentreX()), (juce::int64)geo::coordinateLimit);
        EXPECT_LE (std::abs ((juce::int64)bounds.getCentreY()), (juce::int64)geo::coordinateLimit);

        // Drawn on its own, and as the editor draws it at twice the density.
        juce::Image own (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        {
            juce::Graphics g (own);
            component->paintEntireComponent (g, true);
        }
        // A pixel inside the tape's start proves that something was painted even for the extreme
        // notes.
        EXPECT_EQ (own.getPixelAt (2, 2), familytest::tapeStartColour);
        juce::Image whole (juce::Image::ARGB, 1800, 1120, true);
        {
            juce::Graphics g (whole);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            // No pixel is compared here; the point is that drawing the whole editor with such a
            // note completes.
            editor.paintEntireComponent (g, true);
        }

        if (c.note.text.length() == 300)
        {
            EXPECT_EQ (component->getNaturalBounds().getWidth(),
                       16 + juce::Font (15.0f).getStringWidth (juce::String::repeatedString ("i", 256) +
                                                               juce::String::fromUTF8 ("\xe2\x80\xa6")))
                << "the first 256 characters and an ellipsis";
        }

        // Nothing of the note changed by being shown.
        const auto& stored = note (c.note.id);
        // Only the length is compared, which already reveals a stored text that was shortened for
        // display.
        EXPECT_EQ (stored.text.length(), c.note.text.length());
        EXPECT_EQ (stored.x, c.note.x);
        EXPECT_EQ (stored.y, c.note.y);
        // Infinities equal themselves, but a NaN does not and needs the second test.
        EXPECT_TRUE (stored.height == c.note.height ||
                     (std::isnan (stored.height) && std::isnan (c.note.height)));
    }
}

TEST_F (EditorFixture, ATextDialogReplacedWhileOpenLeavesTheNewOneOpen)
{
    // 500,000 characters, far more than the dialog is to show.
    loadNotes ({{1, juce::String::repeatedString ("long ", 100000), 400, 300, 20.0f}});
    qmtest::runMessageLoopFor (50); // the load's own notifications rebuild the notes
    // Fetched after the message loop has run, since a pointer from before the rebuild could be
    // stale.
    auto* c = editor.getScribbleComponent (1);
    c->showTextDialog();
    auto* first = c->getTextDialog();
    ASSERT_NE (first, nullptr);
    EXPECT_LE (first->getTextEditor ("scribbleText")->getTotalNumChars(), 256)
        << "a stored text of any length is not laid out whole";

    // Opened while the first is still up: the component holds one dialog at a time, and the new
    // one takes its place.
    c->showTextDialog();
    auto* second = c->getTextDialog();
    ASSERT_NE (second, nullptr);
    // The first dialog's end reaches its callback on the message loop.
    qmtest::runMessageLoopFor (50);
    // The first dialog's callback arrives only after the second is in place, so it must recognise
    // that the dialog now held is not its own.
    ASSERT_EQ (c->getTextDialog(), second) << "the replaced dialog's callback closed its successor";
    EXPECT_TRUE (second->isCurrentlyModal());

    second->getTextEditor ("scribbleText")->setText ("  kept  ");
    // 1 confirms the dialog. The result is also delivered by the message loop, so the note and the
    // pointer are checked after another run of it.
    second->exitModalState (1);
    qmtest::runMessageLoopFor (50);
    EXPECT_EQ (c->getTextDialog(), nullptr);
    // The text is stored without its surrounding spaces.
    EXPECT_EQ (note (1).text, "kept");
}
