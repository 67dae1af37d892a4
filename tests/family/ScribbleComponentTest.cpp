#include "tests/family/EditorTestSupport.h"

using familytest::EditorFixture;

using familytest::Hand;

namespace
{
const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
} // namespace

TEST_F (EditorFixture, NoteSizeFollowsItsTextAndClampedHeight)
{
    loadNotes ({{1, "", 400, 300, 20.0f}, {2, "Tape", 400, 300, 80.0f}, {3, "Tape", 400, 300, 10.0f}});
    auto& empty = *editor.getScribbleComponent (1);
    EXPECT_EQ (empty.getNaturalBounds(), juce::Rectangle<int> (16, 20)) << "start and end only";
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int> (392, 290, 16, 20));

    const int textWidth = juce::Font (15.0f).getStringWidth ("Tape");
    auto& huge = *editor.getScribbleComponent (2);
    EXPECT_EQ (huge.getNaturalBounds(), juce::Rectangle<int> (16 + textWidth, 20));
    EXPECT_EQ (huge.getHeight(), 42) << "shown at most 42 high";
    EXPECT_EQ (huge.getWidth(), (int)std::ceil ((16 + textWidth) * 2.1f));
    EXPECT_EQ (huge.getBounds().getCentre().y, 300);
    EXPECT_EQ (editor.getScribbleComponent (3)->getHeight(), 17) << "shown at least 17 high";
    EXPECT_EQ (note (3).height, 10.0f) << "the stored height stays";
    EXPECT_EQ (huge.getResizer().getBounds(), juce::Rectangle<int> (huge.getWidth() - 16, 26, 16, 16));
}

TEST_F (EditorFixture, DraggingKeepsTheNoteInsideTheArea)
{
    loadNotes ({{1, "", 400, 300, 20.0f}});
    auto* c = editor.getScribbleComponent (1);
    Hand hand (editor, *c, leftButton);
    hand.press (*c, {400, 300});
    hand.drag (*c, {410, 295});
    EXPECT_EQ (juce::Point<int> (note (1).x, note (1).y), juce::Point<int> (410, 295));
    EXPECT_EQ (c->getBounds().getCentre(), juce::Point<int> (410, 295)) << "the component follows the core";
    hand.drag (*c, {1400, 300});
    EXPECT_EQ (c->getRight(), 900) << "stopped at the area's right edge";
    hand.drag (*c, {400, -1000});
    EXPECT_EQ (c->getY(), 40) << "and at its top";

    // An area narrower than the note: the note's left edge stays at the area's.
    editor.area = {100, 40, 10, 520};
    hand.press (*c, c->getBounds().getCentre());
    hand.drag (*c, c->getBounds().getCentre() + juce::Point<int> (500, 0));
    EXPECT_EQ (c->getX(), 100);

    // A right-button drag neither moves nor resizes.
    const auto before = c->getBounds();
    Hand right (editor, *c, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    right.press (*c, before.getCentre());
    right.drag (*c, before.getCentre() + juce::Point<int> (30, 30));
    EXPECT_EQ (c->getBounds(), before);
}

TEST_F (EditorFixture, TheGripResizesAroundTheCentre)
{
    loadNotes ({{1, "", 400, 300, 20.0f}});
    auto* c = editor.getScribbleComponent (1);
    Hand grip (editor, c->getResizer(), leftButton);
    const auto corner = c->getBounds().getBottomRight();
    grip.press (*c, corner);
    grip.drag (*c, corner + juce::Point<int> (0, 5));
    EXPECT_FLOAT_EQ (note (1).height, 30.0f) << "5 down counts twice: (20 + 10) / 20";
    EXPECT_EQ (c->getHeight(), 30);
    EXPECT_EQ (c->getBounds().getCentre(), juce::Point<int> (400, 300));
    grip.drag (*c, corner + juce::Point<int> (0, 100));
    EXPECT_FLOAT_EQ (note (1).height, 42.0f);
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
    const Case sizes[] = {{4, 17.0f}, {5, 23.25f}, {6, 29.5f}, {7, 35.75f}, {8, 42.0f}};
    loadNotes ({{1, "note", 400, 300, 20.0f}});
    for (const auto& c : sizes)
    {
        editor.getScribbleComponent (1)->performMenuResult (c.result);
        EXPECT_FLOAT_EQ (note (1).height, c.height);
    }

    core.setScribbleHeight (1, 50.0f, true);
    const auto centre = editor.getScribbleComponent (1)->getBounds().getCentre();
    editor.getScribbleComponent (1)->performMenuResult (2);
    const auto& ids = core.getQuibsSetup()->getScribbleIds();
    ASSERT_EQ (ids.size(), 2u);
    const auto& copy = note (ids[1]);
    EXPECT_EQ (juce::Point<int> (copy.x, copy.y), centre + juce::Point<int> (5, 5));
    EXPECT_EQ (copy.text, "note");
    EXPECT_EQ (copy.height, 50.0f) << "the stored height, not the one shown";

    editor.getScribbleComponent (1)->performMenuResult (0);
    EXPECT_EQ (editor.getNumScribbleComponents(), 2);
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
    ASSERT_EQ (c.getWidth(), width) << "drawn at one pixel per point";

    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    {
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
    }
    // The top row holds no text.
    const auto at = [&image] (int x) { return image.getPixelAt (x, 0); };
    using namespace familytest;
    EXPECT_EQ (at (0), tapeStartColour);
    EXPECT_EQ (at (8), tapeStartColour);
    EXPECT_EQ (at (9), middleFirstColumn) << "the first piece covers the start's last column";
    for (int x = 9; x < width - 6; ++x)
        EXPECT_EQ (at (x), (x - 9) % 3 == 0 ? middleFirstColumn : middleColour) << "x " << x;
    for (int x = width - 6; x < width; ++x)
        EXPECT_EQ (at (x), tapeEndColour) << "x " << x;
}
