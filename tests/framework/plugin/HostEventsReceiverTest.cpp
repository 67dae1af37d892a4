/*
 * Checks how state blocks and MIDI from the host reach a delegate. A state posted on the message
 * thread, or from another thread during an offline render, is delivered before the call returns.
 * Other posts wait in a fixed set of slots until the message loop runs, and arrive in the order
 * they were posted. The recording delegate notes contents and threads, and the tests run the loop
 * themselves, so they decide when waiting events are delivered.
 */
#include "framework/plugin/HostEventsReceiver.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/StubAudioProcessor.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
// There is no lock: the tests post from another thread and wait for it to end before they read the
// vectors.
struct RecordingDelegate : zq::HostEventsReceiver::Delegate
{
    void handleHostMidiMessage (const juce::MidiMessage& message) override
    {
        notes.push_back (message.getNoteNumber());
        // Once false it stays false, so a single message on the wrong thread is enough to fail the
        // test.
        allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
    }

    void handleHostSetStateInformation (const juce::MemoryBlock& block) override
    {
        // The first byte alone serves as the tag, so a posted block may not be empty.
        states.push_back (static_cast<int> (block[0]));
        stateThreads.push_back (std::this_thread::get_id());
    }

    std::vector<int> notes, states;
    std::vector<std::thread::id> stateThreads;
    bool allOnMessageThread = true;
};

bool postState (zq::HostEventsReceiver& receiver, int tag)
{
    // This byte is gone when the function returns, while delivery may come later, so the receiver
    // has to keep a copy.
    const auto byte = static_cast<char> (tag);
    return receiver.postSetState (&byte, 1);
}

struct Fixture : ::testing::Test
{
    Fixture()
    {
        receiver.setDelegate (&delegate);
        receiver.setProcessor (&processor);
    }

    qmtest::StubAudioProcessor processor;
    RecordingDelegate delegate;
    // Declared last and so destroyed first, while the delegate and processor it was given still
    // exist.
    zq::HostEventsReceiver receiver;
};

using HostEventsReceiverTest = Fixture;
} // namespace

TEST_F (HostEventsReceiverTest, AStateIsDeliveredBeforePostReturnsWhereItCanBe)
{
    struct Case
    {
        const char* name;
        bool fromOtherThread, nonRealtime;
    };
    for (const Case& c : {Case{"message thread", false, false}, Case{"offline render", true, true}})
    {
        SCOPED_TRACE (c.name);
        delegate.states.clear();
        delegate.stateThreads.clear();
        processor.setNonRealtime (c.nonRealtime);

        std::thread::id poster;
        auto postAndCheck = [&]
        {
            poster = std::this_thread::get_id();
            EXPECT_TRUE (postState (receiver, 7));
            // Checked on the posting thread, right after the call and before a message loop could
            // have run.
            EXPECT_EQ (delegate.states, std::vector<int>{7});
        };
        if (c.fromOtherThread)
            qmtest::runOnOtherThreadAndWait (postAndCheck);
        else
            postAndCheck();

        ASSERT_EQ (delegate.stateThreads.size(), 1u);
        EXPECT_EQ (delegate.stateThreads[0], poster);
    }
}

TEST_F (HostEventsReceiverTest, StatesFromAnotherThreadWhileTheMessageThreadIsBusyKeepSixteenInOrder)
{
    // The message thread is blocked in the wait, so nothing empties the slots: tags 1 to 16 fill
    // them and 17 is refused, not queued.
    std::vector<bool> accepted;
    qmtest::runOnOtherThreadAndWait (
        [&]
        {
            for (int tag = 1; tag <= 17; ++tag)
                accepted.push_back (postState (receiver, tag));
        });

    EXPECT_TRUE (delegate.states.empty()) << "nothing is delivered on the host's thread";
    EXPECT_EQ (std::count (accepted.begin(), accepted.end(), true), 16);
    EXPECT_FALSE (accepted.back());

    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return delegate.states.size() == 16; }));
    // Running on after the sixteenth lets a second delivery of some state show up.
    qmtest::runMessageLoopFor (60);
    std::vector<int> expected;
    for (int tag = 1; tag <= 16; ++tag)
        expected.push_back (tag);
    EXPECT_EQ (delegate.states, expected) << "each delivered once, in order";
    for (const auto& id : delegate.stateThreads)
        EXPECT_EQ (id, std::this_thread::get_id());

    // Every slot was released on delivery.
    EXPECT_TRUE (postState (receiver, 18));
}

TEST_F (HostEventsReceiverTest, MidiFromTheAudioThreadArrivesInOrderWithoutAllocating)
{
    constexpr int blocks = 200;
    // Starts at 1 so that the check for 0 fails if the thread does not get as far as storing its
    // count.
    std::size_t allocations = 1;
    bool hostBufferLeftEmpty = true;

    std::thread audio (
        [&]
        {
            juce::MidiBuffer hostMidi;
            hostMidi.ensureSize (zq::HostEventsReceiver::midiSlotBytes); // as the host's collector does

            qmtest::AllocationCounter counter;
            for (int block = 0; block < blocks; ++block)
            {
                for (int i = 0; i < 3; ++i)
                    hostMidi.addEvent (juce::MidiMessage::noteOn (1, (block * 3 + i) % 128, 0.5f), i);
                receiver.postMidi (hostMidi);
                hostBufferLeftEmpty = hostBufferLeftEmpty && hostMidi.isEmpty();
            }
            allocations = counter.heapCalls();
        });
    // The join makes the thread's results readable here. No message loop has run so far, so the
    // receiver is holding all 200 blocks, 600 notes.
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (hostBufferLeftEmpty);

    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return delegate.notes.size() == 3 * blocks; }));
    std::vector<int> expected;
    // Note numbers wrap at 128, so the 129th note is 0 again.
    for (int n = 0; n < 3 * blocks; ++n)
        expected.push_back (n % 128);
    EXPECT_EQ (delegate.notes, expected);
    EXPECT_TRUE (delegate.allOnMessageThread);
}

TEST_F (HostEventsReceiverTest, AClaimStartsAtTheSlotClaimedLast)
{
    auto* first = receiver.claimSetStateSlot();
    first->block.replaceAll ("\x01", 1);
    receiver.post (first); // delivered at once on the message thread
    EXPECT_FALSE (first->isBusy());

    auto* again = receiver.claimSetStateSlot();
    // The first slot was freed by its delivery, so the search finds it again. It is then still
    // busy, and the next claim moves on to its neighbour.
    EXPECT_EQ (again, first);
    auto* next = receiver.claimSetStateSlot();
    EXPECT_EQ (next, first + 1);
    EXPECT_TRUE (again->isBusy() && next->isBusy());
}

TEST (HostEventsReceiver, WithoutADelegateEventsAreDroppedAndTheirSlotsReleased)
{
    zq::HostEventsReceiver receiver;
    // The second round could not succeed if dropped events kept their slots.
    for (int round = 0; round < 2; ++round)
        for (int tag = 0; tag < zq::HostEventsReceiver::numSetStateSlots; ++tag)
            ASSERT_TRUE (postState (receiver, tag)) << "round " << round << ", slot " << tag;
}

TEST_F (HostEventsReceiverTest, AnEventPostedDuringADeliveryFollowsItInTheSameRun)
{
    struct Chaining : RecordingDelegate
    {
        void handleHostSetStateInformation (const juce::MemoryBlock& block) override
        {
            RecordingDelegate::handleHostSetStateInformation (block);
            // Only tag 1 posts again, which ends the chain. It is recorded before the post, so the
            // order is 1, 2 even if the second is delivered inside this call.
            if (block[0] == 1)
                postState (*receiver, 2);
        }
        zq::HostEventsReceiver* receiver = nullptr;
    } chaining;
    chaining.receiver = &receiver;
    receiver.setDelegate (&chaining);

    qmtest::runOnOtherThreadAndWait ([&] { postState (receiver, 1); });
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return chaining.states.size() == 2; }));
    EXPECT_EQ (chaining.states, (std::vector<int>{1, 2}));
    // The receiver belongs to the fixture and outlives this local delegate, so it must let go of
    // it first.
    receiver.setDelegate (nullptr);
}
