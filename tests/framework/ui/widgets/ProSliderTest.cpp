/*
 * These tests drive a slider with simulated presses, drags, wheel moves and held keys, and check
 * the value it ends with. Most of them call make() first, which builds the slider from its
 * options, puts it in the fixture's window and then starts the desktop harness; dragUp() and the
 * other input calls need all of that in place. Value changes that are notified are collected in a
 * list. Expected values follow from the drag sensitivity, the number of pixels for the full range,
 * so on a range of 0 to 1 a drag of 50 at 250 adds 0.2.
 */
#include "framework/ui/widgets/ProSlider.h"

#include "tests/support/DesktopHarness.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using juce::ModifierKeys;
using Options = zq::ProSlider::Options;

constexpr auto left = ModifierKeys::leftButtonModifier;

// A slider on the desktop, filling a window of its own, 100 by 100 at (300, 600) on the screen.
class ProSliderTest : public ::testing::Test
{
protected:
    // May be called again within a test to start with a fresh slider. Tests that do so reset the
    // harness first, so that none is running while the old slider is replaced. The list of changes
    // is not cleared here.
    void make (const Options& options)
    {
        slider = std::make_unique<zq::ProSlider> ("knob", options);
        window.setSize (100, 100);
        slider->setBounds (window.getLocalBounds());
        window.addAndMakeVisible (*slider);
        slider->onValueChange = [this] { changes.push_back (slider->getValue()); };
        desktop = std::make_unique<widgettest::DesktopHarness> (window, juce::Point<int> (300, 600));
    }

    // Drags vertically by the given steps (positive is up), starting at the centre.
    void dragUp (std::initializer_list<float> steps, ModifierKeys buttons = left)
    {
        // Screen y grows downwards, so a step up is subtracted. Each step starts where the last
        // one ended, and the pointer may leave the window: one step of 120 ends at y = -70.
        juce::Point<float> at (50.0f, 50.0f);
        desktop->press (at, buttons);
        for (auto step : steps)
            desktop->drag (at = at.translated (0.0f, -step));
        desktop->release (at);
    }

    // Reads JUCE's unbounded movement mode as the sign of a hidden pointer; the cursor itself is
    // not examined.
    static bool pointerHidden()
    {
        return juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled();
    }

    // Ends the harness first, then the slider it was sending input to. The slider also goes while
    // the list its callback writes to still exists; left to the members' own order, the list would
    // be destroyed before it.
    void TearDown() override
    {
        desktop.reset();
        slider.reset();
    }

    juce::Component window;
    std::unique_ptr<zq::ProSlider> slider;
    std::unique_ptr<widgettest::DesktopHarness> desktop;
    std::vector<double> changes;
};

TEST_F (ProSliderTest, OptionsSetUpTheSlider)
{
    Options options;
    options.rangeMinimum = -1.0;
    options.rangeMaximum = 3.0;
    options.rangeInterval = 0.5;
    options.sliderStyle = juce::Slider::LinearHorizontal;
    options.properties.set ("role", "fader");
    options.colours[juce::Slider::thumbColourId] = juce::Colours::red;
    // This local slider hides the fixture's member of the same name, which stays null because
    // make() is not called. No window is needed to read settings back.
    zq::ProSlider slider ("fader", options);
    EXPECT_EQ (slider.getRange(), juce::Range<double> (-1.0, 3.0));
    EXPECT_EQ (slider.getInterval(), 0.5);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (slider.getProperties()["role"].toString(), "fader");
    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), juce::Colours::red);
    EXPECT_FALSE (slider.getVelocityModeIsSwappable());
    EXPECT_FALSE (slider.isResetEnabled());
    EXPECT_EQ (slider.getMouseDragSensitivity(), 250) << "the slider's own";
    EXPECT_EQ (slider.getHitAreaMode(), zq::SettableHitArea::askLookAndFeel);
}

// One click or drag with keys held. The slider starts at 0.25 and resets to 0.5, so an expected
// 0.5 means that the reset took place. A dragBy of 0 stands for a click without movement.
struct ResetCase
{
    const char* name;
    ModifierKeys keys;
    ModifierKeys buttons;
    float dragBy;
    bool resetOn;
    double expected;
};

TEST_F (ProSliderTest, OnlyAStillLeftClickWithExactlyTheResetKeysResets)
{
    const auto ctrl = ModifierKeys::commandModifier; // Ctrl here
    // The Ctrl drag moves 25 of 250 pixels, so it adds 0.1 to 0.25 and gives 0.35: once the
    // pointer moves, it is an ordinary drag and not a reset.
    const ResetCase cases[] = {
        {"Ctrl-click", ctrl, left, 0.0f, true, 0.5},
        {"plain click", {}, left, 0.0f, true, 0.25},
        {"Ctrl-Shift-click", ctrl | ModifierKeys::shiftModifier, left, 0.0f, true, 0.25},
        {"Ctrl-Alt-click", ctrl | ModifierKeys::altModifier, left, 0.0f, true, 0.25},
        {"Ctrl right click", ctrl, ModifierKeys::rightButtonModifier, 0.0f, true, 0.25},
        {"Ctrl drag", ctrl, left, 25.0f, true, 0.35},
        {"reset switched off", ctrl, left, 0.0f, false, 0.25},
    };
    make ({});
    for (const auto& c : cases)
    {
        slider->setValue (0.25, juce::dontSendNotification);
        // Setting a reset value also switches resetting on, which is off in a new slider; the case
        // that wants it off has to do so afterwards.
        slider->setResetValue (0.5);
        if (!c.resetOn)
            slider->setResetEnabled (false);
        changes.clear();
        // Keys go down before the press and come up after the release, so the slider sees them for
        // the whole gesture.
        desktop->holdKeys (c.keys);
        if (c.dragBy > 0.0f)
            dragUp ({c.dragBy}, c.buttons);
        else
            desktop->click ({50, 50}, c.buttons);
        desktop->holdKeys ({});
        EXPECT_NEAR (slider->getValue(), c.expected, 1e-9) << c.name;
        if (c.expected == 0.5)
        {
            // Told at once, inside the click.
            EXPECT_EQ (changes, std::vector<double> ({0.5})) << c.name;
        }
    }
    // The last case switched resetting off, and the value must have survived that.
    EXPECT_EQ (slider->getResetValue(), 0.5);
}

// One move towards a snap zone. A dragUp of 0 selects the wheel, whose delta is then used.
struct SnapCase
{
    const char* name;
    double start;
    float dragUp;      // pixels at 1000 for the full range; 0: a wheel move instead
    float wheelDeltaY; // 0.15 of the range per 1.0
    ModifierKeys keys;
    double expected;
};

TEST_F (ProSliderTest, SnapZonesCatchDragsUnlessBypassedAndAlwaysCatchTheWheel)
{
    const auto alt = ModifierKeys::altModifier;
    // Drags add pixels / 1000 to the start: 0.4 + 0.09 = 0.49 is caught and becomes 0.5, 0.4 +
    // 0.087 = 0.487 is exactly the low end and stays, and 0.4 + 0.12 = 0.52 is beyond 0.513. The
    // wheel adds 0.6 * 0.15 = 0.09, and its 0.49 becomes 0.5 in spite of Alt.
    const SnapCase cases[] = {
        {"drag into the zone", 0.4, 90.0f, 0.0f, {}, 0.5},
        {"drag onto the excluded low end", 0.4, 87.0f, 0.0f, {}, 0.487},
        {"drag with Alt", 0.4, 90.0f, 0.0f, alt, 0.49},
        {"drag past the zone", 0.4, 120.0f, 0.0f, {}, 0.52},
        {"first of two overlapping zones", 0.7, 100.0f, 0.0f, {}, 0.75},
        {"wheel into the zone with Alt", 0.4, 0.0f, 0.6f, alt, 0.5},
    };
    Options options;
    options.mouseDragSensitivity = 1000;
    make (options);
    // The order of these calls matters where zones overlap. A drag from 0.7 by 100 pixels reaches
    // 0.8, which lies in both of the last two, and the one added first wins with 0.75.
    slider->addSnapZone (false, false, 0.5, 0.487, 0.513);
    slider->addSnapZone (true, true, 0.75, 0.7, 0.9);
    slider->addSnapZone (true, true, 0.85, 0.78, 0.9);
    for (const auto& c : cases)
    {
        slider->setValue (c.start, juce::dontSendNotification);
        desktop->holdKeys (c.keys);
        if (c.dragUp > 0.0f)
            dragUp ({c.dragUp});
        else
            desktop->wheel ({50, 50}, c.wheelDeltaY);
        desktop->holdKeys ({});
        EXPECT_NEAR (slider->getValue(), c.expected, 1e-6) << c.name;
    }
}

TEST_F (ProSliderTest, AnAltPressOnASnappingSliderBypassesAtThePress)
{
    Options options;
    options.sliderStyle = juce::Slider::LinearHorizontal;
    // With this set, the press alone moves the value to the pointer, so the zone and the Alt key
    // must already be considered there and not only on a drag.
    options.snapsToMousePosition = true;
    options.hideCursorWhileDragging = false;
    make (options);
    slider->addSnapZone (false, false, 0.5, 0.4, 0.6);
    for (auto [keys, expected] :
         {std::pair<ModifierKeys, double> (ModifierKeys::altModifier, 0.45), {{}, 0.5}})
    {
        slider->setValue (0.0, juce::dontSendNotification);
        // The slider is asked where 0.45 lies, so the press lands inside the zone whatever margins
        // the track has. With Alt the value stays there; without it the zone pulls it to 0.5.
        const auto x = (float)slider->getPositionOfValue (0.45);
        desktop->holdKeys (keys);
        desktop->press ({x, 50.0f});
        // One pixel of a slider 100 wide is worth about 0.01, hence the tolerance. It is still far
        // smaller than the 0.05 between the two results.
        EXPECT_NEAR (slider->getValue(), expected, 0.011) << "at the press, keys " << keys.getRawFlags();
        desktop->release ({x, 50.0f});
        desktop->holdKeys ({});
    }
}

// A drag made of several moves with Shift up or down for each. A sensitivity of 0 leaves the
// slider its own 250.
struct FineCase
{
    const char* name;
    int sensitivity;
    std::vector<std::pair<bool, float>> moves; // Shift held, pixels up
    double expected;
};

TEST_F (ProSliderTest, ShiftMidDragChangesTheRateFromThereOnWithoutAJumpOrThePointer)
{
    // Shift makes the drag ten times finer. Pressed mid-drag, it gives 50 / 250 = 0.2 and then 50
    // / 2500 = 0.02, so 0.22; the part already dragged is not worked out again at the new rate.
    // With 400 it is 40 / 400 + 40 / 4000 = 0.11.
    const FineCase cases[] = {
        {"plain", 0, {{false, 50}}, 0.2},
        {"Shift throughout", 0, {{true, 50}}, 0.02},
        {"Shift pressed mid-drag", 0, {{false, 50}, {true, 0}, {true, 50}}, 0.22},
        {"Shift pressed then let go", 0, {{false, 50}, {true, 50}, {false, 0}, {false, 50}}, 0.42},
        {"Shift let go mid-drag", 0, {{true, 50}, {false, 50}}, 0.22},
        {"own sensitivity 400", 400, {{false, 40}, {true, 40}}, 0.11},
    };
    for (const auto& c : cases)
    {
        Options options;
        options.mouseDragSensitivity = c.sensitivity;
        make (options);
        slider->setValue (0.0, juce::dontSendNotification);
        juce::Point<float> at (50.0f, 50.0f);
        desktop->press (at);
        double expected = 0.0;
        for (const auto& [shift, up] : c.moves)
        {
            // Taken before the keys change, so a jump caused by the change itself would show up in
            // the comparison below.
            const auto before = slider->getValue();
            desktop->holdKeys (shift ? ModifierKeys::shiftModifier : ModifierKeys());
            EXPECT_TRUE (pointerHidden()) << c.name << ": a key change shows no pointer";
            desktop->drag (at = at.translated (0.0f, -up));
            const auto base = c.sensitivity > 0 ? c.sensitivity : 250;
            // A move of 0 pixels expects the old value unchanged, which checks the key change on
            // its own.
            expected = before + up / (shift ? 10.0 * base : (double)base);
            EXPECT_NEAR (slider->getValue(), expected, 1e-6) << c.name << ": goes on from where it was";
            if (up > 0.0f)
            {
                // The slider's reported sensitivity follows the rate in use, so during a Shift
                // move it is ten times the base. It is read only after a real movement.
                EXPECT_EQ (slider->getMouseDragSensitivity(), shift ? 10 * base : base) << c.name;
            }
        }
        desktop->release (at);
        desktop->holdKeys ({});
        EXPECT_NEAR (slider->getValue(), c.expected, 1e-6) << c.name;
        desktop.reset();
    }
}

TEST_F (ProSliderTest, InvertedRunsFromTheFarEnd)
{
    Options options;
    options.sliderStyle = juce::Slider::LinearVertical;
    options.inverted = true;
    make (options);
    // Positions grow downwards, so the smaller position of the minimum puts it at the top.
    EXPECT_LT (slider->getPositionOfValue (0.0), slider->getPositionOfValue (1.0)) << "minimum at the top";
    EXPECT_DOUBLE_EQ (slider->valueToProportionOfLength (0.25), 0.75);
    EXPECT_DOUBLE_EQ (slider->proportionOfLengthToValue (0.25), 0.75);
    slider->setValue (0.5, juce::dontSendNotification);
    // 50 of 250 pixels is 0.2, taken off 0.5 here instead of added.
    dragUp ({50.0f});
    EXPECT_NEAR (slider->getValue(), 0.3, 1e-6) << "dragging up lowers the value";
}

TEST_F (ProSliderTest, ThePointerHidesDuringADragAndComesBackWhereThePressWas)
{
    for (bool restore : {false, true})
    {
        Options options;
        options.restoreMousePositionAfterDrag = restore;
        make (options);
        // Away from the centre, so a pointer put back in the middle of the slider would not pass
        // for the press point.
        const juce::Point<float> at (30.0f, 40.0f);
        desktop->press (at);
        EXPECT_TRUE (pointerHidden());
        desktop->drag ({30.0f, 10.0f});
        desktop->drag ({90.0f, -20.0f});
        // The slider moves while it is dragged: the pointer comes back onto the press point.
        window.setTopLeftPosition (window.getPosition().translated (30, 20));
        desktop->release ({90.0f, -20.0f});
        EXPECT_FALSE (pointerHidden());
        // Worked out after the window has moved, so it is the press point's new place on the
        // screen, 30 to the right of and 20 below where the button went down.
        const auto pressPoint = slider->localPointToGlobal (at);
        const auto pointer = widgettest::DesktopHarness::pointerOnScreen();
        if (restore)
        {
            // One pixel is allowed for rounding. Without restoring, the drag's end is about 85
            // pixels from the press point inside the window, well beyond the limit of 10 used
            // below.
            EXPECT_LE (pointer.getDistanceFrom (pressPoint), 1.0f) << pointer.toString();
        }
        else
        {
            EXPECT_GT (pointer.getDistanceFrom (pressPoint), 10.0f) << "stays near where the drag ended";
        }
        desktop.reset();
    }
}

TEST_F (ProSliderTest, HitAreaAndDisabledSlider)
{
    make ({});
    slider->setHitAreaMode (zq::SettableHitArea::circle);
    // With radius 40 around (50, 50), the point (50, 15) is 35 away and inside, while (5, 5) is
    // about 64 away. A refused point falls through to the window behind, which getComponentAt
    // shows.
    slider->setHitAreaCircle ({50.0f, 50.0f}, 40.0f);
    EXPECT_TRUE (slider->hitTest (50, 15));
    EXPECT_FALSE (slider->hitTest (5, 5)) << "outside the circle";
    EXPECT_EQ (window.getComponentAt (55, 55), slider.get());
    EXPECT_EQ (window.getComponentAt (2, 2), &window) << "the corner belongs to the parent";

    // Accepting the whole area again leaves the disabled state as the only reason for the drag to
    // do nothing. An enabled slider would go from 0.3 to 0.5.
    slider->setHitAreaMode (zq::SettableHitArea::wholeComponent);
    slider->setEnabled (false);
    slider->setValue (0.3, juce::dontSendNotification);
    dragUp ({50.0f});
    EXPECT_EQ (slider->getValue(), 0.3);
    EXPECT_FALSE (pointerHidden());
}
} // namespace
