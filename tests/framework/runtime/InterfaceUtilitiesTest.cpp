/*
 * Checks the free helpers that build labels, size components to their children, classify mouse
 * clicks, end modal states and draw rectangles with chosen corners rounded. Each test builds its
 * own components on the stack and compares what the helper left behind with fixed numbers, often
 * row by row from a table. The modal test also needs the message loop, since results reach the
 * callbacks later than the call that ends the state. The drawing tests look first at the geometry
 * of the path and then at rendered pixels.
 */
#include "framework/runtime/InterfaceUtilities.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
TEST (Labels, OptionsAreApplied)
{
    juce::LookAndFeel_V4 lookAndFeel;
    zq::LabelOptions options;
    // Read before any field is set, so this pins the default that callers get when they leave the
    // justification alone.
    EXPECT_EQ (options.justification.getFlags(), 33);

    options.justification = juce::Justification::centredTop;
    options.font = juce::Font (18.0f);
    options.minimumHorizontalScale = 0.5f;
    options.interceptsMouseClicks = true;
    options.border = juce::BorderSize<int> (1, 2, 3, 4);
    options.colours[juce::Label::textColourId] = juce::Colours::red;
    options.lookAndFeel = &lookAndFeel;

    const auto label = zq::createLabel ("textLabel", options);
    EXPECT_EQ (label->getName(), "textLabel");
    EXPECT_TRUE (label->getText().isEmpty());
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredTop);
    EXPECT_EQ (label->getFont().getHeight(), 18.0f);
    EXPECT_EQ (label->getMinimumHorizontalScale(), 0.5f);
    EXPECT_EQ (label->getBorderSize(), juce::BorderSize<int> (1, 2, 3, 4));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::red);
    bool self = false, children = false;
    label->getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self && children);
    EXPECT_EQ (&label->getLookAndFeel(), &lookAndFeel);
    // A component does not own its look and feel, so the label lets go of the stack object before
    // the two are destroyed.
    label->setLookAndFeel (nullptr);

    // A JUCE component takes clicks by default, so default options must switch both flags off for
    // this to hold. The two variables were true just before, so stale values cannot pass.
    const auto plain = zq::createLabel ("plain", {});
    plain->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
}

TEST (ChildrenBounds, FitsVisibleChildrenWithOptionalMargins)
{
    juce::Component parent, visible, hidden, empty;
    visible.setBounds (10, 20, 100, 50);
    hidden.setBounds (0, 0, 300, 10);
    // A visible child without width must not count. If it did, the bounds would reach out to x 500
    // and y 540.
    empty.setBounds (500, 500, 0, 40);
    parent.addAndMakeVisible (visible);
    parent.addChildComponent (hidden);
    parent.addAndMakeVisible (empty);

    EXPECT_EQ (zq::getChildrenBounds (parent, false), juce::Rectangle<int> (10, 20, 100, 50));
    // With the hidden child the union starts at 0, 0 and reaches right to 300 and down to 70, the
    // bottom edge of the visible child (20 + 50).
    EXPECT_EQ (zq::getChildrenBounds (parent, true), juce::Rectangle<int> (0, 0, 300, 70));

    // A margin repeats the free space on the opposite side. The visible child starts at 10, 20 and
    // ends at 110, 70, so the right margin gives 110 + 10 = 120 and the bottom margin 70 + 20 =
    // 90. In the last row the hidden child starts at 0, 0, so both margins are zero although they
    // are asked for.
    const struct
    {
        bool hidden, right, bottom;
        int width, height;
    } cases[] = {
        {false, true, true, 120, 90},
        {false, false, false, 110, 70},
        {false, true, false, 120, 70},
        {true, true, true, 300, 70},
    };
    for (const auto& c : cases)
    {
        // Resizing the parent does not move its children, so the rows can share one parent and do
        // not depend on each other.
        zq::fitToChildren (parent, c.hidden, c.right, c.bottom);
        EXPECT_EQ (parent.getWidth(), c.width);
        EXPECT_EQ (parent.getHeight(), c.height);
    }

    juce::Component lonely;
    EXPECT_EQ (zq::getChildrenBounds (lonely, true), juce::Rectangle<int>());
}

TEST (ChildrenBounds, NegativeOffsetsAddNoMargin)
{
    juce::Component parent, child;
    // The child ends at -10 + 50 = 40 and -5 + 30 = 25. Taking the negative offsets as margins
    // would shrink the parent to 30 by 20 and cut the child off.
    child.setBounds (-10, -5, 50, 30);
    parent.addAndMakeVisible (child);
    zq::fitToChildren (parent, false, true, true);
    EXPECT_EQ (parent.getWidth(), 40);
    EXPECT_EQ (parent.getHeight(), 25);
}

TEST (Clicks, PlainLeftAndPopupClicks)
{
    using M = juce::ModifierKeys;
    // Ctrl turns a left click into a popup click, so it is no longer plain, while shift leaves it
    // plain. With no button down it is neither, so the two answers are not opposites.
    const struct
    {
        int flags;
        bool plainLeft, popup;
    } cases[] = {
        {M::leftButtonModifier, true, false},
        {M::rightButtonModifier, false, true},
        {M::leftButtonModifier | M::ctrlModifier, false, true},
        {M::leftButtonModifier | M::shiftModifier, true, false},
        {0, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (zq::isPlainLeftClick (M (c.flags)), c.plainLeft) << c.flags;
        EXPECT_EQ (zq::isPopupMenuClick (M (c.flags)), c.popup) << c.flags;
    }
}

TEST (ModalStates, EndTopmostOrAll)
{
    // Writes the result of one modal state through a plain pointer, so the int must outlive the
    // callback. The modal manager takes ownership of the callback, which is why each is made with
    // new and not deleted here.
    struct Recorder : juce::ModalComponentManager::Callback
    {
        int* result;
        explicit Recorder (int* r)
            : result (r)
        {
        }
        void modalStateFinished (int value) override { *result = value; }
    };

    juce::Component first, second, third;
    // -1 marks a result that has not arrived; the results used below are 0 and 3, so waiting for
    // values of at least 0 tells the two apart.
    int firstResult = -1, secondResult = -1, thirdResult = -1;
    zq::setModalId (first, 7);
    EXPECT_EQ ((int)first.getProperties()["zq_modalId"], 7);

    first.enterModalState (false, new Recorder (&firstResult));
    second.enterModalState (false, new Recorder (&secondResult));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 2);

    // Ends the state entered last, with result 3, and leaves the one beneath it modal.
    zq::exitCurrentModalState (3);
    EXPECT_FALSE (second.isCurrentlyModal (false));
    EXPECT_TRUE (first.isCurrentlyModal (false));

    third.enterModalState (false, new Recorder (&thirdResult));
    zq::exitAllModalStates (0);
    // The count falls to zero at once, before the loop has delivered a single result.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    zq::exitCurrentModalState (9); // nothing is modal: nothing happens

    // The results arrive through the message loop.
    EXPECT_TRUE (qmtest::runMessageLoopUntil (
        [&] { return firstResult >= 0 && secondResult >= 0 && thirdResult >= 0; }));
    EXPECT_EQ (secondResult, 3);
    // The state that was already ended keeps its 3; the 0 goes to the two that were still modal.
    EXPECT_EQ (firstResult, 0);
    EXPECT_EQ (thirdResult, 0);
}

TEST (EditorWindow, InactiveWhenNotOnScreen)
{
    juce::Component component;
    // The component was never put on the desktop or into a parent, so it has no window that could
    // be active.
    EXPECT_FALSE (zq::isEditorWindowActive (component));
}

TEST (PartlyRoundedRectangle, RoundsOnlyTheChosenCorners)
{
    // Each corner is rounded alone once, so two swapped flags would show. The last two rows cover
    // all corners and none.
    const struct
    {
        bool topLeft, topRight, bottomRight, bottomLeft;
    } cases[] = {
        {true, false, false, false}, {false, true, false, false}, {false, false, true, false},
        {false, false, false, true}, {true, true, true, true},    {false, false, false, false},
    };
    for (const auto& c : cases)
    {
        juce::Path path;
        zq::addPartlyRoundedRectangle (path, c.topLeft, c.topRight, c.bottomRight, c.bottomLeft, 10.0f, 20.0f,
                                       100.0f, 50.0f, 8.0f);
        // Rounding cuts corners but must not shrink the outline: 10 + 100 = 110 and 20 + 50 = 70
        // hold for every row.
        const auto bounds = path.getBounds();
        EXPECT_NEAR (bounds.getX(), 10.0f, 1.0e-3f);
        EXPECT_NEAR (bounds.getY(), 20.0f, 1.0e-3f);
        EXPECT_NEAR (bounds.getRight(), 110.0f, 1.0e-3f);
        EXPECT_NEAR (bounds.getBottom(), 70.0f, 1.0e-3f);

        // Just inside each corner: outside the path only where that corner is rounded.
        EXPECT_NE (path.contains (11.0f, 21.0f), c.topLeft);
        // The check is "not equal" because a rounded corner must leave the point out and a sharp
        // one must keep it in. With radius 8 the centre of this arc is at 102, 28, so the point
        // lies 7 away on each axis, about 9.9 in all, and falls outside.
        EXPECT_NE (path.contains (109.0f, 21.0f), c.topRight);
        EXPECT_NE (path.contains (109.0f, 69.0f), c.bottomRight);
        EXPECT_NE (path.contains (11.0f, 69.0f), c.bottomLeft);
        EXPECT_TRUE (path.contains (60.0f, 45.0f));
        // Points near the middle of the left and top edges stay inside in every row, so rounding
        // reaches no further than the corners.
        EXPECT_TRUE (path.contains (12.0f, 45.0f));
        EXPECT_TRUE (path.contains (60.0f, 21.0f));
    }
}

TEST (PartlyRoundedRectangle, FillsAndStrokesInTheCurrentColour)
{
    // The image starts out cleared, so an alpha of 0 below means that nothing was drawn there.
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        // The inner scope destroys the graphics context before the pixels are read.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        zq::fillPartlyRoundedRectangle (g, {0.0f, 0.0f, 20.0f, 20.0f}, true, false, false, false, 10.0f);
        zq::drawPartlyRoundedRectangle (g, {22.0f, 22.0f, 16.0f, 16.0f}, false, false, false, false, 4.0f,
                                        2.0f);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);    // rounded corner left empty
    EXPECT_EQ (image.getPixelAt (19, 0).getAlpha(), 255); // sharp corner filled
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (22, 30).getAlpha(), 255); // stroked edge
    EXPECT_EQ (image.getPixelAt (30, 30).getAlpha(), 0);   // not filled inside
}
} // namespace
