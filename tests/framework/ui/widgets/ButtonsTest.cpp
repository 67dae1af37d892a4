/*
 * These tests cover three small widgets: the area an image button leaves for its image, the dot
 * that marks a changed preset, and a text button with options, hit areas and its own mouse rules.
 * Layout and drawing are checked on components that are never put on the desktop. Clicks go
 * through a desktop harness that sends presses and releases to a window holding the button, except
 * in the last test, which calls the button's handlers itself. There the fixture's click counter
 * and the button's toggle state together show whether a click took place.
 */
#include "framework/ui/widgets/DrawableButton.h"
#include "framework/ui/widgets/PresetDirtyIndicator.h"
#include "framework/ui/widgets/RichTextButton.h"
#include "tests/support/DesktopHarness.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PixelProbe.h"

#include <gtest/gtest.h>

namespace
{
using widgettest::covered;

TEST (DrawableButtonTest, ImageFillsTheButtonMinusTheEdgeIndentWhateverTheStyle)
{
    // The expected area is the button with the indent taken off each side, and a size that would
    // be negative becomes 0. A button of 20 by 4 with indent 3 gives 20 - 6 = 14 wide and 4 - 6,
    // so 0, high. The position is still the indent itself, even at (5, 5) in a button of 4 by 4.
    struct Case
    {
        int width, height, indent;
        juce::DrawableButton::ButtonStyle style;
        juce::Rectangle<float> expected;
    } cases[] = {
        {20, 4, 3, juce::DrawableButton::ImageFitted, {3, 3, 14, 0}},
        {40, 30, 3, juce::DrawableButton::ImageOnButtonBackground, {3, 3, 34, 24}},
        {40, 30, 0, juce::DrawableButton::ImageAboveTextLabel, {0, 0, 40, 30}},
        {4, 4, 5, juce::DrawableButton::ImageStretched, {5, 5, 0, 0}},
    };
    for (const auto& c : cases)
    {
        zq::DrawableButton button ("close", c.style);
        button.setEdgeIndent (c.indent);
        button.setSize (c.width, c.height);
        EXPECT_EQ (button.getImageBounds(), c.expected)
            << c.width << "x" << c.height << " indent " << c.indent;
    }
}

TEST (PresetDirtyIndicatorTest, DrawsOneDotPlacedByItsFlagsInTheInheritedColour)
{
    // Flags are JUCE justification bits: 9 is left and top, 36 is centred both ways. The dot is as
    // wide as the shorter side, here 10, so along a side of 40 its centre is at 5, 20 or 35. The
    // points in empty are the places it did not take.
    struct Case
    {
        int width, height, flags;
        juce::Point<int> dotCentre;
        std::vector<juce::Point<int>> empty;
    } cases[] = {
        {40, 10, 9, {5, 5}, {{20, 5}, {35, 5}}},      {40, 10, 36, {20, 5}, {{5, 5}, {35, 5}}},
        {40, 10, 2 | 8, {35, 5}, {{5, 5}, {20, 5}}},  {10, 40, 1 | 16, {5, 35}, {{5, 5}, {5, 20}}},
        {10, 40, 4 | 32, {5, 20}, {{5, 5}, {5, 35}}},
    };
    for (const auto& c : cases)
    {
        juce::Component parent;
        // The colour is set on the parent alone, so the dot has to find it through its parent and
        // must be added as a child before it is painted.
        parent.setColour (zq::PresetDirtyIndicator::dotColourId, juce::Colours::orange);
        zq::PresetDirtyIndicator dot ("presetDirtyIndicator");
        parent.addAndMakeVisible (dot);
        dot.setSize (c.width, c.height);
        // The case with flags 9 sets nothing and so checks that top left is the default.
        if (c.flags != 9)
            dot.setJustification (c.flags);
        const auto image = widgettest::paintComponent (dot);
        EXPECT_EQ (image.getPixelAt (c.dotCentre.x, c.dotCentre.y), juce::Colours::orange) << c.flags;
        for (auto p : c.empty)
            EXPECT_FALSE (covered (image, p.x, p.y)) << c.flags << " at " << p.toString();
        // A circle, not a square: the dot's bounding corner stays clear.
        const auto d = std::min (c.width, c.height);
        // With d = 10 and the centre at (35, 5) this is pixel (30, 0), which a square would fill
        // and a circle does not reach.
        EXPECT_FALSE (covered (image, c.dotCentre.x - d / 2, c.dotCentre.y - d / 2)) << c.flags;
    }
}

//==============================================================================
TEST (RichTextButtonTest, DefaultRecordGivesAPlainFocusableButtonWithoutText)
{
    zq::RichTextButton button ("switch", {});
    EXPECT_EQ (button.getButtonText(), "");
    EXPECT_FALSE (button.getClickingTogglesState());
    EXPECT_EQ (button.getRadioGroupId(), 0);
    EXPECT_TRUE (button.getWantsKeyboardFocus());
    EXPECT_EQ (button.getHitAreaMode(), zq::SettableHitArea::askLookAndFeel);
}

TEST (RichTextButtonTest, OptionsAreApplied)
{
    // Declared before the button, so the look outlives the button that refers to it.
    juce::LookAndFeel_V4 look;
    zq::RichTextButton::Options options;
    options.clickingTogglesState = true;
    options.lookAndFeel = &look;
    options.radioGroupId = 7;
    options.colours[juce::TextButton::buttonColourId] = juce::Colours::green;
    options.properties.set ("role", "switch");
    options.wantsKeyboardFocus = false;
    zq::RichTextButton button ("switch", options);
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_EQ (&button.getLookAndFeel(), &look);
    EXPECT_EQ (button.getRadioGroupId(), 7);
    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), juce::Colours::green);
    EXPECT_EQ (button.getProperties()["role"].toString(), "switch");
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    button.setLookAndFeel (nullptr);
}

// A look-and-feel that limits the hit area of the widgets it draws.
struct HitAreaLook : public juce::LookAndFeel_V4, public zq::SettableHitArea
{
};

TEST (RichTextButtonTest, HitAreaModesDecideWhereClicksLand)
{
    zq::RichTextButton button ("b", {});
    button.setSize (40, 20);
    HitAreaLook look;

    // Mode 0 accepts the whole button, 1 asks the look, 2 uses the rectangle and 3 the circle; an
    // unknown mode accepts everything, as mode 0 does. A look that has no hit area of its own
    // leaves mode 1 with the whole button too. The circle has its centre at (20, 10) and radius 5,
    // so (20, 14) is 4 away and inside while (20, 16) is 6 away and outside.
    struct Case
    {
        const char* name;
        int mode;
        bool useLook;
        juce::Point<int> point;
        bool expected;
    } cases[] = {
        {"mode 1 without a shaping look", 1, false, {39, 19}, true},
        {"mode 0 everywhere", 0, false, {0, 0}, true},
        {"rectangle inside", 2, false, {10, 5}, true},
        {"rectangle right edge is x + width, exclusive", 2, false, {30, 5}, false},
        {"rectangle last column", 2, false, {29, 5}, true},
        {"rectangle bottom edge is y + height, exclusive", 2, false, {10, 15}, false},
        {"rectangle left of x", 2, false, {9, 5}, false},
        {"circle inside", 3, false, {20, 14}, true},
        {"circle outside", 3, false, {20, 16}, false},
        {"mode 1 asks a shaping look", 1, true, {9, 5}, false},
        {"unknown mode", 9, false, {0, 0}, true},
    };
    for (const auto& c : cases)
    {
        button.setHitAreaMode (c.mode);
        // Both shapes are set on every pass, so the mode alone decides which one counts.
        button.setHitAreaRectangle ({10, 5, 20, 10}); // right 30, bottom 15
        button.setHitAreaCircle ({20.0f, 10.0f}, 5.0f);
        // The look gets the same rectangle, so in mode 1 the point (9, 5) is refused for being
        // left of x = 10.
        look.setHitAreaMode (zq::SettableHitArea::rectangle);
        look.setHitAreaRectangle ({10, 5, 20, 10});
        button.setLookAndFeel (c.useLook ? &look : nullptr);
        EXPECT_EQ (button.hitTest (c.point.x, c.point.y), c.expected) << c.name;
    }
    // The look is declared after the button and so is destroyed first; the button must have let go
    // of it by then.
    button.setLookAndFeel (nullptr);
    // Mode 0 would accept this point, so the refusal can only come from Component::hitTest, which
    // gives false once clicks are not intercepted.
    button.setInterceptsMouseClicks (false, false);
    button.setHitAreaMode (0);
    EXPECT_FALSE (button.hitTest (5, 5)) << "the component's own test comes first";
}

//==============================================================================
class RichTextButtonMouseTest : public ::testing::Test
{
protected:
    // Static, because it runs in the initialiser of the button member. With toggling on, a click
    // leaves a trace in the toggle state as well as in the counter.
    static zq::RichTextButton::Options toggling()
    {
        zq::RichTextButton::Options options;
        options.clickingTogglesState = true;
        return options;
    }

    RichTextButtonMouseTest()
    {
        window.setSize (100, 60);
        button.setBounds (10, 10, 60, 30);
        window.addAndMakeVisible (button);
        button.onClick = [this] { ++clicks; };
    }

    // Declared before the button, so the button is destroyed first and leaves a parent that still
    // exists.
    juce::Component window;
    zq::RichTextButton button{"switch", toggling()};
    int clicks = 0;
    // The middle of the button in window coordinates: 10 + 60 / 2 and 10 + 30 / 2.
    const juce::Point<float> inside{40.0f, 25.0f};
};

TEST_F (RichTextButtonMouseTest, OnlyTheLeftButtonArmsAndClicks)
{
    widgettest::DesktopHarness desktop (window);
    for (auto other : {juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier})
    {
        // A press by another button must not even show the button as down, besides giving no click
        // on release.
        desktop.press (inside, other);
        EXPECT_FALSE (button.isDown());
        desktop.release (inside);
    }
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());

    desktop.press (inside);
    EXPECT_TRUE (button.isDown());
    desktop.release (inside);
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (button.getToggleState());
}

TEST_F (RichTextButtonMouseTest, TwoButtonsAtOnceClickOnlyWhenTheLeftCameFirst)
{
    widgettest::DesktopHarness desktop (window);
    // JUCE reports the release of a press by the button that began it.
    desktop.press (inside, juce::ModifierKeys::rightButtonModifier);
    desktop.press (inside);
    desktop.releaseSome (inside, juce::ModifierKeys::rightButtonModifier);
    desktop.release (inside);
    EXPECT_FALSE (button.isDown());
    EXPECT_EQ (clicks, 0);

    // Now the left button began the press, so the right one joining in does not spoil it and
    // exactly one click is counted.
    desktop.press (inside);
    desktop.press (inside, juce::ModifierKeys::rightButtonModifier);
    desktop.releaseSome (inside, juce::ModifierKeys::leftButtonModifier);
    desktop.release (inside);
    EXPECT_FALSE (button.isDown());
    EXPECT_EQ (clicks, 1);
}

TEST_F (RichTextButtonMouseTest, AReleaseReportedAsAnotherButtonDisarmsWithoutAClick)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Builds the event by hand so that a release can carry other modifiers than its press. The
    // point is taken relative to the button here, and (40, 25) still lies within its 60 by 30
    // area, so the missing click is not due to a release outside.
    const auto event = [&] (juce::ModifierKeys mods)
    {
        return juce::MouseEvent (source, inside, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button,
                                 juce::Time::getCurrentTime(), inside, juce::Time::getCurrentTime(), 1,
                                 false);
    };
    button.mouseDown (event (juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (button.isDown());
    button.mouseUp (event (juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (button.isDown());
    EXPECT_EQ (clicks, 0);
}
} // namespace
