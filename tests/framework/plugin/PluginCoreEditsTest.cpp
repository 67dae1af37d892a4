// Parameter edits through the core: change flags, the dirty rule, gestures with host automation,
// values the host sends from other threads, and the undo history.
#include "tests/support/CoreTestSupport.h"
#include "tests/support/MessageLoop.h"

#include <thread>

namespace
{
using coretest::CoreTest;

// What the host hears of a parameter.
struct HostSide : public juce::AudioProcessorParameter::Listener
{
    // The parameter index is ignored, so one HostSide should listen to one parameter only. Values
    // are kept in order of arrival, which lets a test look at the last one.
    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }
    std::vector<float> values;
    std::vector<bool> gestures;
};
} // namespace

TEST_F (CoreTest, SettersReportRealChangesAndDirtyOnlySavedIncludedParameters)
{
    struct Case
    {
        const char* description;
        std::function<void (zq::PluginCore&)> edit;
        int expectedFlags;
        bool dirties;
    };
    // The cases run in order on one core and depend on it: the first leaves gain at 0.8, which is
    // what makes the second an edit to the same value.
    const Case cases[] = {
        {"gain to a new value", [] (auto& c) { c.setParameterNormalisedValue ("gain", 0.8f, true, nullptr); },
         0x101, true},
        {"gain to the same value",
         [] (auto& c) { c.setParameterNormalisedValue ("gain", 0.8f, true, nullptr); }, 0, false},
        {"model index", [] (auto& c) { c.setParameterIndex ("model", 2, true, nullptr); }, 0x101, true},
        {"power, excluded from presets",
         [] (auto& c) { c.setParameterBoolValue ("power", false, true, nullptr); }, 0x101, false},
        {"meter mode, not saved",
         [] (auto& c) { c.setParameterBoolValue ("meter_mode", true, true, nullptr); }, 0x1, false},
        {"stepped, which these parameters do not have",
         [] (auto& c) { c.setParameterStepped ("gain", true, true, nullptr); }, 0, false},
    };
    for (const auto& c : cases)
    {
        // The dirty state is reset before the listener's counters are cleared, so a notification
        // caused by the reset itself cannot be counted against the edit.
        core->setDirty (false, false);
        auto& flags = core->setup().record.changeFlags;
        flags.clear();
        listener.changed.clear();
        listener.dirty = 0;

        c.edit (*core);
        // This has to be an ASSERT, since front() on an empty vector is undefined. An edit that
        // changes nothing still leaves one entry, with flags 0.
        ASSERT_EQ (flags.size(), 1u) << c.description << ": the setup hears of every value";
        EXPECT_EQ (flags.front(), c.expectedFlags) << c.description;
        EXPECT_EQ (core->isDirty(), c.dirties) << c.description;
        EXPECT_EQ (listener.dirty, c.dirties ? 1 : 0) << c.description;
        // The lowest flag bit decides whether the listener hears of a change: 0x101 and 0x1 both
        // give one entry, 0 gives none.
        EXPECT_EQ (listener.changed.size(), (c.expectedFlags & 1) != 0 ? 1u : 0u) << c.description;
    }
}

TEST_F (CoreTest, WithoutNotifyTheModelChangesSilently)
{
    // The third argument turns off listener calls only; the value is still set and the core still
    // becomes dirty.
    core->setParameterNormalisedValue ("gain", 0.9f, false, nullptr);
    EXPECT_TRUE (core->isDirty());
    EXPECT_EQ (listener.dirty, 0);
    EXPECT_TRUE (listener.changed.empty());
}

TEST_F (CoreTest, UndoHistoryDropsRedoStepsAndStepsThroughStates)
{
    core->setParameterNormalisedValue ("gain", 0.6f, false, nullptr);
    core->addUndoStep ("A");
    core->setParameterNormalisedValue ("gain", 0.7f, false, nullptr);
    core->addUndoStep ("B");
    // Held by reference, so the checks further down read the live history after each undo, redo
    // and reset.
    const auto& history = core->getUndoHistory();
    // The history starts with one step of its own, so A and B make three. Positions count from
    // zero, which puts B at 2.
    ASSERT_EQ (history.getNumSteps(), 3);
    EXPECT_EQ (history.getPosition(), 2);
    EXPECT_FALSE (core->redo()) << "nothing to redo at the last step";

    core->setDirty (false, false);
    listener.undoHistory = 0;
    // Undo moves from B at 2 to A at 1 and restores the state recorded with A, where gain was 0.6.
    EXPECT_TRUE (core->undo());
    EXPECT_EQ (history.getPosition(), 1);
    EXPECT_NEAR (normalised ("gain"), 0.6f, 1e-6f);
    EXPECT_TRUE (core->isDirty()) << "an undo step dirties";
    EXPECT_EQ (listener.undoHistory, 0) << "stepping records nothing";
    EXPECT_EQ (listener.loadedKinds, std::vector<int>{2});

    // Adding at position 1 first drops B, leaving the starting step, A and C; D then makes four
    // steps, with the position on the last, 3.
    core->addUndoStep ("C");
    core->addUndoStep ("D");
    ASSERT_EQ (history.getNumSteps(), 4) << "the redo step is gone; two after the one undone to";
    EXPECT_EQ (history.getPosition(), 3);
    EXPECT_EQ (history.getStepName (1), "A");
    EXPECT_EQ (history.getStepName (2), "C");
    EXPECT_FALSE (core->redo());

    // Undo returns false once it stands on the first step, which ends the loop. Gain is then back
    // at 0.5, its value before any edit here.
    while (core->undo())
    {
    }
    EXPECT_EQ (history.getPosition(), 0);
    EXPECT_NEAR (normalised ("gain"), 0.5f, 1e-6f);
    EXPECT_TRUE (core->redo());
    EXPECT_NEAR (normalised ("gain"), 0.6f, 1e-6f);

    // A reset discards all the steps and leaves a single one with the given name, so there is
    // nothing to undo or redo afterwards.
    core->resetUndoHistory ("Fresh");
    EXPECT_EQ (history.getNumSteps(), 1);
    EXPECT_EQ (history.getPosition(), 0);
    EXPECT_EQ (history.getStepName (0), "Fresh");
}

TEST_F (CoreTest, AGestureReportsWidgetEditsToTheHostAndIgnoresTheHostMeanwhile)
{
    auto& gain = core->automation ("gain");
    HostSide host;
    gain.addListener (&host);

    core->beginParameterGesture ("gain", true);
    EXPECT_EQ (gain.getGestureCount(), 1);
    EXPECT_EQ (host.gestures, std::vector<bool>{true});
    // The open gesture is what carries this edit to the host; the same call outside a gesture
    // reaches only the core's own listener, as a later test shows.
    core->setParameterNormalisedValue ("gain", 0.8f, true, nullptr);
    EXPECT_NEAR (gain.getValue(), 0.8f, 1e-6f) << "the host parameter keeps what it reported";
    ASSERT_FALSE (host.values.empty());
    EXPECT_NEAR (host.values.back(), 0.8f, 1e-6f);

    // The host parameter takes in 0.2, but the model stays at the widget's 0.8. The count of zero
    // also shows that the widget's own edit did not come back as a host value.
    gain.setValue (0.2f);
    EXPECT_EQ (gain.applyCalls.load(), 0) << "ignored while the widget's gesture is open";
    EXPECT_NEAR (normalised ("gain"), 0.8f, 1e-6f);

    core->endParameterGesture ("gain", true);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ (host.gestures, (std::vector<bool>{true, false}));
    EXPECT_EQ (listener.began, std::vector<juce::String>{"gain"});
    EXPECT_EQ (listener.ended, std::vector<juce::String>{"gain"});
    ASSERT_EQ (core->getUndoHistory().getNumSteps(), 2) << "undo at gesture end is on by default";
    EXPECT_EQ (core->getUndoHistory().getStepName (1), "Gain");

    // The host value stored during the gesture is applied, equal or not, right after it.
    gain.setValue (0.2f);
    // This 0.2 equals the value sent during the gesture, so a plain comparison with the last host
    // value would drop it and leave the model at 0.8 while the host says 0.2.
    EXPECT_EQ (gain.applyCalls.load(), 1);
    EXPECT_NEAR (normalised ("gain"), 0.2f, 1e-6f);
    gain.setValue (0.2f);
    EXPECT_EQ (gain.applyCalls.load(), 1) << "an unchanged value outside that case does nothing";
    // The listener is a local of this test while the core belongs to the fixture, so it is
    // detached before it goes out of scope.
    gain.removeListener (&host);
}

TEST_F (CoreTest, AfterALoadTheHostCanSendItsOldValueAgain)
{
    auto& gain = core->automation ("gain");
    gain.setValue (0.3f);
    core->setParameterNormalisedValue ("gain", 0.9f, false, nullptr);
    // The state is captured with gain at 0.9, and gain is then moved back to 0.3 so that the load
    // has a real change to make.
    auto state = core->createStateXml (0);
    core->setParameterNormalisedValue ("gain", 0.3f, false, nullptr);
    ASSERT_EQ (core->loadState (state.get(), 0), "");
    EXPECT_NEAR (gain.getValue(), 0.9f, 1e-6f) << "the host parameter holds what it reported";

    // The host already sent 0.3 at the start. It counts as new because the load left the host
    // parameter at 0.9, and the comparison must be with that, not with the last value received.
    gain.setValue (0.3f); // the host's automation still says 0.3
    EXPECT_NEAR (normalised ("gain"), 0.3f, 1e-6f);
}

TEST_F (CoreTest, NestedGesturesOnOneIdCloseTogether)
{
    auto& gain = core->automation ("gain");
    HostSide host;
    gain.addListener (&host);
    core->beginParameterGesture ("gain", false);
    core->beginParameterGesture ("gain", false);
    core->endParameterGesture ("gain", false);
    EXPECT_EQ (gain.getGestureCount(), 1) << "still open after one end";
    core->endParameterGesture ("gain", false);
    EXPECT_EQ (gain.getGestureCount(), 0);
    // Two begins and two ends reach the host as one pair: only the outermost begin and the last
    // end are reported.
    EXPECT_EQ (host.gestures, (std::vector<bool>{true, false}));

    gain.setValue (0.25f);
    EXPECT_NEAR (normalised ("gain"), 0.25f, 1e-6f) << "host automation works again";
    gain.removeListener (&host);
}

TEST_F (CoreTest, GesturesWithoutAutomationStillNotifyAndEditsOutsideOneReachNoHost)
{
    core->beginParameterGesture ("meter_mode", true);
    core->endParameterGesture ("meter_mode", true);
    EXPECT_EQ (listener.began, std::vector<juce::String>{"meter_mode"});
    EXPECT_EQ (listener.ended, std::vector<juce::String>{"meter_mode"});

    auto& gain = core->automation ("gain");
    HostSide host;
    gain.addListener (&host);
    // The true asks for listener notification, which is separate from reporting to the host; with
    // no gesture open the host hears nothing.
    core->setParameterNormalisedValue ("gain", 0.9f, true, nullptr);
    EXPECT_TRUE (host.values.empty());
    gain.removeListener (&host);
}

TEST_F (CoreTest, WithUndoAtGestureEndOffNoStepIsRecorded)
{
    // The setting is fixed at construction, so this test builds its own core instead of using the
    // fixture's.
    fake::FakeCore quiet (zq::PluginCore::Settings().withUndoOnGestureEnd (false));
    quiet.beginParameterGesture ("gain", false);
    quiet.setParameterNormalisedValue ("gain", 0.1f, false, nullptr);
    quiet.endParameterGesture ("gain", false);
    // The one step is the starting one; the edit to 0.1 inside the gesture added none.
    EXPECT_EQ (quiet.getUndoHistory().getNumSteps(), 1);
}

TEST_F (CoreTest, HostValuesFromAnotherThreadAreAppliedOnceWithTheLatest)
{
    auto& gain = core->automation ("gain");
    std::thread host (
        [&]
        {
            gain.setValue (0.25f);
            gain.setValue (0.75f);
        });
    // Joining before the message loop runs makes sure both values were sent first, so the deferred
    // call finds only the later one, 0.75.
    host.join();
    EXPECT_NEAR (normalised ("gain"), 0.5f, 1e-6f) << "nothing applied on the host's thread";

    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return gain.applyCalls.load() > 0; }));
    // The loop keeps running after the first apply so that a second deferred call, one for each
    // value sent, would show up in the count.
    qmtest::runMessageLoopFor (60);
    EXPECT_EQ (gain.applyCalls.load(), 1);
    EXPECT_EQ (gain.applyCallsOffMessageThread.load(), 0);
    EXPECT_TRUE (gain.lastChanged.load());
    EXPECT_NEAR (normalised ("gain"), 0.75f, 1e-6f);
    EXPECT_EQ (listener.changed, std::vector<juce::String>{"gain"}) << "notified on the message thread";
}

TEST_F (CoreTest, InOfflineRenderingHostValuesApplyOnTheHostsThread)
{
    auto& gain = core->automation ("gain");
    // Set before the thread starts, so the value is already sent under offline rules and applied
    // inside setValue, without waiting for the message loop.
    core->setNonRealtime (true);
    std::thread host ([&] { gain.setValue (0.4f); });
    host.join();
    EXPECT_EQ (gain.applyCallsOffMessageThread.load(), 1);
    EXPECT_NEAR (normalised ("gain"), 0.4f, 1e-6f);
    EXPECT_TRUE (listener.changed.empty()) << "no listener is called off the message thread";
    qmtest::runMessageLoopFor (60); // the deferred call still runs, finding nothing to change
    core->setNonRealtime (false);
}
