/*
 * Drives sliders with simulated mouse, wheel, key and accessibility input and compares the lines
 * the recorder writes with the expected ones. addKnob ties a knob to a parameter through a carer,
 * preset gives the starting value, and showWindow has to come before the input because the desktop
 * does not exist until then. LinkerTest joins two knobs with a linker and checks what the follower
 * does in each mode. The linker is given the carers and the carers are given the knobs, so they
 * are released in that order.
 */
#include "framework/ui/carers/CaredSlidersLinker.h"
#include "framework/ui/carers/ParameterSliderCarer.h"
#include "framework/ui/widgets/ProSlider.h"
#include "tests/framework/ui/carers/CarerFixture.h"
#include "tests/support/MessageLoop.h"

namespace
{
using Trace = std::vector<std::string>;
using juce::ModifierKeys;

// Knobs 100 by 100 side by side in the window; the first's centre is (60, 60). A drag of 50 px
// up moves a knob by 0.2 (250 px for the whole range).
class SliderCarerTest : public widgettest::CarerFixture
{
protected:
    // The knob joins the window, and its carer is updated at once so that it shows the parameter's
    // present value. The second knob starts at x = 10 + 110 = 120, which puts its centre at (170,
    // 60).
    zq::ProSlider& addKnob (const juce::String& id)
    {
        knobs.push_back (std::make_unique<zq::ProSlider> (id, zq::ProSlider::Options()));
        auto& knob = *knobs.back();
        knob.setBounds (10 + 110 * ((int)knobs.size() - 1), 10, 100, 100);
        window.addAndMakeVisible (knob);
        carers.push_back (std::make_unique<zq::ParameterSliderCarer> (*core, zq::ParameterId (id), knob));
        carers.back()->update();
        return knob;
    }

    // Sets a value quietly, as a state load would, and shows it.
    void preset (const juce::String& id, float value)
    {
        // The gesture recorder must not hear of this: a value announced outside a gesture would
        // fail the test. The carers are not told either, hence the updates that follow.
        core->setParameterNormalisedValue (id, value, false, nullptr);
        for (auto& carer : carers)
            carer->update();
    }

    // Each step is a distance from the position before it, not from the press: {50} goes from (60,
    // 60) to (60, 10), and a further 25 would go on to (60, -15). The release happens where the
    // last step ended.
    void dragUp (std::initializer_list<float> steps, juce::Point<float> at = {60.0f, 60.0f})
    {
        desktop->press (at);
        for (auto step : steps)
            desktop->drag (at = at.translated (0.0f, -step));
        desktop->release (at);
    }

    void TearDown() override
    {
        // Users go before what they use: the linker before the carers, the carers before the knobs
        // and the core. The base TearDown repeats the desktop and window steps, which does no harm
        // on a null pointer and an empty window.
        linker.reset();
        carers.clear();
        desktop.reset();
        window.removeAllChildren();
        knobs.clear();
        CarerFixture::TearDown();
    }

    std::vector<std::unique_ptr<zq::ProSlider>> knobs;
    std::vector<std::unique_ptr<zq::ParameterSliderCarer>> carers;
    std::unique_ptr<zq::CaredSlidersLinker> linker;
    const juce::Point<float> centre{60.0f, 60.0f};
};

TEST_F (SliderCarerTest, StepAndResetValueFollowTheParameter)
{
    struct Case
    {
        const char* id;
        // The step is 1 / (values - 1) in normalised terms: 1 for two values, 0.5 for three, 1/3
        // for the four of "speed". A continuous parameter has 0, which means no steps.
        double interval;
    } cases[] = {
        {"gain", 0.0},        {"power", 1.0},  {"model", 0.5},
        {"speed", 1.0 / 3.0}, {"single", 0.0}, // one value: nothing to step between
    };
    for (const auto& c : cases)
    {
        auto& knob = addKnob (c.id);
        EXPECT_NEAR (knob.getInterval(), c.interval, 1e-9) << c.id;
        EXPECT_TRUE (knob.isResetEnabled()) << c.id;
        EXPECT_NEAR (knob.getResetValue(), core->getSetup()->getParameterDefaultNormalisedValue (c.id), 1e-6)
            << c.id;
        EXPECT_NEAR (knob.getValue(), normalised (c.id), 1e-6) << c.id << " shown after update";
    }

    // With an empty id there is no parameter to follow, so the knob has neither a step nor a value
    // to reset to.
    auto& loose = addKnob ({});
    EXPECT_EQ (loose.getInterval(), 0.0);
    EXPECT_FALSE (loose.isResetEnabled());
}

// All cases share one knob, so each starts from a preset value and an empty trace. A click that
// moves nothing still makes a gesture and a step, but no "set" line.
TEST_F (SliderCarerTest, DragClickAndResetClickEachMakeOneGestureAndOneStep)
{
    auto& knob = addKnob ("gain");
    showWindow();
    struct Case
    {
        const char* name;
        std::function<void()> work;
        Trace expected;
    } cases[] = {
        {"drag", [this] { dragUp ({50.0f}); }, {"begin gain", "set gain 0.7", "end gain", "step Gain"}},
        {"click without movement",
         [this] { desktop->click (centre); },
         {"begin gain", "end gain", "step Gain"}},
        {"Ctrl-click resets",
         [this]
         {
             // JUCE's command modifier is Ctrl on Windows and Linux and Cmd on macOS. The keys are
             // let go afterwards so that the right drag in the next case is not taken for a
             // modified one.
             desktop->holdKeys (ModifierKeys::commandModifier);
             desktop->click (centre);
             desktop->holdKeys ({});
         },
         {"begin gain", "set gain 0.5", "end gain", "step Gain"}},
        {"right drag",
         [this]
         {
             desktop->press (centre, ModifierKeys::rightButtonModifier);
             desktop->drag (centre.translated (0, -50));
             desktop->release (centre.translated (0, -50));
         },
         {"begin gain", "set gain 0.7", "end gain", "step Gain"}},
    };
    for (const auto& c : cases)
    {
        preset ("gain", 0.5f);
        // The default of gain is 0.5, so the reset has to start elsewhere for a "set" line to
        // appear.
        if (std::string (c.name) == "Ctrl-click resets")
            preset ("gain", 0.25f);
        recorder->clear();
        c.work();
        EXPECT_EQ (recorder->trace, c.expected) << c.name;
        EXPECT_NEAR (knob.getValue(), normalised ("gain"), 1e-6) << c.name;
    }
}

// Sends the key through the window's peer, which exists only once the window is shown. A failed
// ASSERT here leaves only this helper; the calling test goes on.
void pressUpKey (juce::Component& knob)
{
    knob.setWantsKeyboardFocus (true);
    ASSERT_TRUE (widgettest::DesktopHarness::focus (knob));
    knob.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
}

TEST_F (SliderCarerTest, KeysAndAccessibilityChangeTheValueInsideGesturesWithOneStep)
{
    auto& knob = addKnob ("gain");
    showWindow();
    pressUpKey (knob);
    EXPECT_EQ (recorder->trace, (Trace{"begin gain", "set gain 0.51", "end gain", "step Gain"}));

    // JUCE frames an accessibility change as a drag without a press: a burst, like the wheel.
    recorder->clear();
    // Both changes below make a whole gesture each, but the step is held back until the burst
    // ends.
    auto* value = knob.getAccessibilityHandler()->getValueInterface();
    ASSERT_NE (value, nullptr);
    value->setValue (0.75);
    value->setValue (0.8);
    EXPECT_EQ (recorder->trace,
               (Trace{"begin gain", "set gain 0.75", "end gain", "begin gain", "set gain 0.8", "end gain"}));
    // Called directly, so the test need not wait for the real timer. Two gestures end up in one
    // step.
    carers.back()->timerCallback();
    EXPECT_EQ (recorder->steps(), 1);

    // The same value again changes nothing and records nothing.
    recorder->clear();
    value->setValue (knob.getValue());
    carers.back()->timerCallback();
    EXPECT_EQ (recorder->steps(), 0);
}

// A wheel burst is a run of notches, each with its own complete gesture, followed by a single step
// for all of them. The cases end the burst in three different ways, and each must record that step
// exactly once.
TEST_F (SliderCarerTest, AWheelBurstMakesOneStepWhenItEnds)
{
    auto& knob = addKnob ("gain");
    showWindow();
    auto& carer = *carers.back();
    const auto notches = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
            desktop->wheel (centre, 0.2f);
    };
    // Reads the trace in groups of three and counts those that are a complete begin, set and end.
    // Ten notches make 30 lines and so ten groups; a stray line among them would shift the later
    // groups and lower the count.
    const auto wheelTriplets = [] (const Trace& trace)
    {
        int begins = 0;
        for (size_t i = 0; i + 2 < trace.size(); i += 3)
            if (trace[i] == "begin gain" && trace[i + 1].rfind ("set gain", 0) == 0 &&
                trace[i + 2] == "end gain")
                ++begins;
        return begins;
    };

    struct Case
    {
        const char* name;
        // For the press, the pending step has to come before the click's own "begin gain". The
        // burst and the click therefore stay two separate undo steps.
        std::function<void()> endBurst; // none: the burst is still pending
        Trace afterTheNotches;
    } cases[] = {
        {"the timer", [&carer] { carer.timerCallback(); }, {"step Gain"}},
        {"a press",
         [this] { desktop->click (centre); },
         {"step Gain", "begin gain", "end gain", "step Gain"}},
        {"the pointer leaving",
         [this] {
             desktop->move ({280.0f, 180.0f});
         },
         {"step Gain"}},
    };
    for (const auto& c : cases)
    {
        preset ("gain", 0.5f);
        recorder->clear();
        // Ten notches of 0.2 raise the knob from 0.5 to 0.8, about 0.03 for each.
        notches (10);
        EXPECT_EQ (wheelTriplets (recorder->trace), 10) << c.name << ": one gesture per notch";
        EXPECT_EQ (recorder->steps(), 0) << c.name;
        EXPECT_TRUE (carer.isWheelBurstPending());
        EXPECT_TRUE (carer.isTimerRunning());
        EXPECT_NEAR (knob.getValue(), 0.8, 1e-6) << c.name;

        // Drops the notches' lines, so that the next comparison sees only what ending the burst
        // adds.
        recorder->clear();
        c.endBurst();
        EXPECT_EQ (recorder->trace, c.afterTheNotches) << c.name;
        EXPECT_FALSE (carer.isTimerRunning()) << c.name;
        // A timer callback that comes after the burst has already been closed must not add a
        // second step.
        carer.timerCallback();
        EXPECT_EQ (recorder->trace, c.afterTheNotches) << c.name << ": one step only";
    }
}

TEST_F (SliderCarerTest, WheelAndPressesThatChangeNothingRecordNothing)
{
    auto& knob = addKnob ("gain");
    showWindow();
    auto& carer = *carers.back();

    // At the top of the range a notch upwards cannot change the value, so there must be no
    // gesture, and no step once the timer has run.
    preset ("gain", 1.0f);
    desktop->wheel (centre, 0.2f);
    carer.timerCallback();
    EXPECT_EQ (recorder->trace, Trace{}) << "past the end of the range";

    // The value goes back to the middle, so that only the disabled state can be what stops the
    // wheel and the drag.
    knob.setEnabled (false);
    preset ("gain", 0.5f);
    desktop->wheel (centre, 0.2f);
    carer.timerCallback();
    dragUp ({50.0f});
    EXPECT_EQ (recorder->trace, Trace{}) << "disabled";
    EXPECT_FALSE (carer.isWheelBurstPending());
}

// The objects that opened the gestures go away while the button is still down, so they have to end
// them on their way out. No step may be recorded, as the drag never finished for them.
TEST_F (SliderCarerTest, ACarerOrLinkerDestroyedMidDragEndsItsGestures)
{
    addKnob ("gain");
    addKnob ("trim");
    linker = std::make_unique<zq::CaredSlidersLinker>();
    linker->setLinkParameter (*core, "link");
    for (auto& carer : carers)
        linker->addSliderCarer (*carer);
    showWindow();

    desktop->press (centre);
    desktop->drag (centre.translated (0, -25));
    linker.reset();
    // This leaves a null entry in the list, so preset(), which updates every carer, must not be
    // called after it. The knob itself lives on and still receives the rest of the drag.
    carers.front().reset();
    desktop->drag (centre.translated (0, -50));
    desktop->release (centre.translated (0, -50));
    EXPECT_FALSE (recorder->anyGestureOpen());
    EXPECT_EQ (recorder->steps(), 0);
}

//==============================================================================
class LinkerTest : public SliderCarerTest
{
protected:
    // Adds the knobs, links them in the given mode and shows the window. The link parameter is
    // created switched on, so tests that need it off must turn it off themselves.
    void link (int mode, std::initializer_list<const char*> ids = {"gain", "trim"})
    {
        for (const auto* id : ids)
            addKnob (id);
        linker = std::make_unique<zq::CaredSlidersLinker>();
        linker->setLinkParameter (*core, "link");
        linker->setLinkMode (mode);
        for (auto& carer : carers)
            linker->addSliderCarer (*carer);
        // If the repeated carer counted as another entry, the traces would show extra gestures for
        // it.
        linker->addSliderCarer (*carers.front()); // once only
        showWindow();
    }
};

// Gain goes from 0.5 to 0.7 while trim starts at 0.4. Mode 0 copies the value (0.7), mode 1
// mirrors it (1 - 0.7 = 0.3), mode 2 adds the same change (0.4 + 0.2 = 0.6) and mode 3 subtracts
// it (0.4 - 0.2 = 0.2). Mode 7 is none of these: trim stays put, though its gesture is still
// opened and closed.
TEST_F (LinkerTest, EveryModeMovesTheOtherInsideItsOwnGesture)
{
    struct Case
    {
        int mode;
        const char* trimSet;
        float trimAfter;
    } cases[] = {{0, "set trim 0.7", 0.7f},
                 {1, "set trim 0.3", 0.3f},
                 {2, "set trim 0.6", 0.6f},
                 {3, "set trim 0.2", 0.2f},
                 {7, nullptr, 0.4f}};
    for (const auto& c : cases)
    {
        link (c.mode);
        preset ("gain", 0.5f);
        preset ("trim", 0.4f);
        recorder->clear();
        dragUp ({50.0f});
        // The follower comes first at each stage: its gesture opens, its value is set and its
        // gesture ends before the leader's. Only the leader's name appears in the step, since one
        // step covers both changes.
        Trace expected{"begin trim", "begin gain"};
        if (c.trimSet != nullptr)
            expected.push_back (c.trimSet);
        for (const auto* line : {"set gain 0.7", "end trim", "end gain", "step Gain"})
            expected.push_back (line);
        EXPECT_EQ (recorder->trace, expected) << "mode " << c.mode;
        EXPECT_NEAR (normalised ("trim"), c.trimAfter, 1e-6) << "mode " << c.mode;
        EXPECT_NEAR (knobs[1]->getValue(), c.trimAfter, 1e-6)
            << "mode " << c.mode << ": the other knob shows it";
        EXPECT_FALSE (linker->isLinkDragActive());
        // Each case needs a new core, knobs and linker. Ending on SetUp leaves a complete fixture
        // for the TearDown that GoogleTest runs after the test.
        TearDown();
        SetUp();
    }
}

// The second knob leads as the first does, and a drag led by one knob leaves the linker ready for
// the other: each follower goes from where it stood when the new drag began.
TEST_F (LinkerTest, EitherKnobLeadsAndTheOtherFollowsByTheMode)
{
    const juce::Point<float> secondCentre{170.0f, 60.0f};
    struct Case
    {
        int mode;
        const char* gainSet; // while trim goes from 0.4 to 0.6
        float gainAfter;
        // In mode 3, for example, trim's rise of 0.2 takes gain from 0.5 to 0.3. Gain then rises
        // to 0.5 and takes trim from 0.6 down to 0.4.
        float trimAfterGainLeads; // while gain then goes up by 0.2 from there
    } cases[] = {{0, "set gain 0.6", 0.6f, 0.8f},
                 {1, "set gain 0.4", 0.4f, 0.4f},
                 {2, "set gain 0.7", 0.7f, 0.8f},
                 {3, "set gain 0.3", 0.3f, 0.4f},
                 {7, nullptr, 0.5f, 0.6f}};
    for (const auto& c : cases)
    {
        link (c.mode);
        preset ("gain", 0.5f);
        preset ("trim", 0.4f);
        recorder->clear();
        dragUp ({50.0f}, secondCentre);
        Trace expected{"begin gain", "begin trim"};
        if (c.gainSet != nullptr)
            expected.push_back (c.gainSet);
        for (const auto* line : {"set trim 0.6", "end gain", "end trim", "step Trim"})
            expected.push_back (line);
        EXPECT_EQ (recorder->trace, expected) << "mode " << c.mode;
        EXPECT_NEAR (normalised ("trim"), 0.6f, 1e-6) << "mode " << c.mode;
        EXPECT_NEAR (normalised ("gain"), c.gainAfter, 1e-6) << "mode " << c.mode;
        EXPECT_NEAR (knobs[0]->getValue(), c.gainAfter, 1e-6)
            << "mode " << c.mode << ": the first knob shows it";
        EXPECT_FALSE (linker->isLinkDragActive());

        // No preset comes in between: this drag starts from the values the first one left, so a
        // starting point kept from the first drag would show up as a wrong follower value.
        dragUp ({50.0f});
        EXPECT_NEAR (normalised ("gain"), c.gainAfter + 0.2f, 1e-6)
            << "mode " << c.mode << ", first knob leads";
        EXPECT_NEAR (normalised ("trim"), c.trimAfterGainLeads, 1e-6)
            << "mode " << c.mode << ", first knob leads";
        EXPECT_FALSE (recorder->anyGestureOpen());
        TearDown();
        SetUp();
    }
}

// The follower is worked out from where the drag began, not from its last position. Gain's rises
// of 0.2, 0.5 and 0.3 put trim at 0.2, at -0.1 held to 0, and at 0.1. Counting from the clamped 0
// instead, the way back from 0.5 to 0.3 would give 0.2.
TEST_F (LinkerTest, AClampedFollowerComesBackWhenTheDragReverses)
{
    link (3);
    preset ("gain", 0.5f);
    preset ("trim", 0.4f);
    desktop->press (centre);
    std::vector<float> trims;
    for (float up : {50.0f, 125.0f, 75.0f})
    {
        desktop->drag (centre.translated (0.0f, -up));
        trims.push_back (normalised ("trim"));
    }
    desktop->release (centre.translated (0.0f, -75.0f));
    ASSERT_EQ (trims.size(), 3u);
    EXPECT_NEAR (trims[0], 0.2f, 1e-6);
    EXPECT_NEAR (trims[1], 0.0f, 1e-6) << "clamped from -0.1";
    EXPECT_NEAR (trims[2], 0.1f, 1e-6);
}

// A key press has no drag to keep the follower's gesture open, so trim's whole gesture is made and
// closed before gain's begins. Mode 0 gives both the value 0.51, and one step covers the pair.
TEST_F (LinkerTest, AChangeWithoutADragIsLinkedAndClosedInTheSameChange)
{
    link (0);
    preset ("gain", 0.5f);
    preset ("trim", 0.4f);
    recorder->clear();
    pressUpKey (*knobs[0]);
    EXPECT_EQ (recorder->trace, (Trace{"begin trim", "set trim 0.51", "end trim", "begin gain",
                                       "set gain 0.51", "end gain", "step Gain"}));
    EXPECT_FALSE (linker->isLinkDragActive());
    EXPECT_FALSE (recorder->anyGestureOpen());
}

// The first 25 px add 0.1 to both knobs, giving trim 0.5 and gain 0.6. After the switch, the next
// movement ends trim's gesture without setting it, and gain goes on alone to 0.7.
TEST_F (LinkerTest, SwitchingTheLinkOffMidDragEndsTheOthersGesturesAtTheNextChange)
{
    link (2);
    preset ("gain", 0.5f);
    preset ("trim", 0.4f);
    recorder->clear();
    desktop->press (centre);
    desktop->drag (centre.translated (0, -25));
    // Set quietly, so the linker can only find out when it next looks at the parameter, which is
    // at the following drag.
    core->setParameterBoolValue ("link", false, false, nullptr);
    desktop->drag (centre.translated (0, -50));
    desktop->release (centre.translated (0, -50));
    EXPECT_EQ (recorder->trace, (Trace{"begin trim", "begin gain", "set trim 0.5", "set gain 0.6", "end trim",
                                       "set gain 0.7", "end gain", "step Gain"}));
    EXPECT_NEAR (normalised ("trim"), 0.5f, 1e-6);
}

TEST_F (LinkerTest, WithTheLinkOffOrWithoutALinkParameterNothingFollows)
{
    link (0);
    core->setParameterBoolValue ("link", false, false, nullptr);
    preset ("trim", 0.4f);
    dragUp ({50.0f});
    EXPECT_NEAR (normalised ("trim"), 0.4f, 1e-6);

    // Having a carer is not enough: without a link parameter the linker counts as off.
    zq::CaredSlidersLinker unlinked;
    unlinked.addSliderCarer (*carers.front());
    EXPECT_FALSE (unlinked.isLinkOn());
}

// Both knobs show gain. The linker must not treat the second as a follower, or the trace would
// hold a second "begin gain" and "end gain" for the same parameter.
TEST_F (LinkerTest, AnEntrySharingTheDraggedParameterGetsNoSecondGesture)
{
    link (0, {"gain", "gain"});
    preset ("gain", 0.5f);
    recorder->clear();
    dragUp ({50.0f});
    EXPECT_EQ (recorder->trace, (Trace{"begin gain", "set gain 0.7", "end gain", "step Gain"}));
}
} // namespace
