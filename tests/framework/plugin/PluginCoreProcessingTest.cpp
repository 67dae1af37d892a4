// The audio side of the core: preparation, the block with its tempo and position rules, latency,
// MIDI handed to the message thread, host state from other threads, and no allocation.
#include "tests/support/AllocationCounter.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/MessageLoop.h"

#include <thread>

namespace
{
using coretest::CoreTest;

// A play head that reports what the test scripts.
struct ScriptedPlayHead : public juce::AudioPlayHead
{
    // The core asks for this on whichever thread runs the block, so position may change only
    // between blocks.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    // An empty Optional stands for a host that offers no position at all, which differs from a
    // position that lacks a tempo or a beat.
    juce::Optional<PositionInfo> position;

    // An empty argument leaves its field unset in the PositionInfo, so a test can tell a missing
    // tempo or beat from one that is zero.
    static PositionInfo at (std::optional<double> bpm, bool playing, std::optional<double> ppq)
    {
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        info.setIsPlaying (playing);
        if (ppq)
            info.setPpqPosition (*ppq);
        return info;
    }
};

// Fixture with a stereo core laid out for 48000 Hz and 256 samples, the scripted play head
// attached and one buffer and MIDI buffer reused by the blocks. It does not prepare the core: each
// test sets the fake's latency first if it matters and then calls prepareToPlay itself.
class CoreProcessingTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Without a core there is nothing to lay out, and the calls below would dereference null.
        if (core == nullptr)
            return;
        // This acts as the host's layout change. The first test expects the listener to have heard
        // of it before anything is prepared.
        core->setPlayConfigDetails (2, 2, 48000.0, 256);
        core->setPlayHead (&playHead);
    }

    void TearDown() override
    {
        // The play head is a member of this class and is destroyed before the members of the base
        // class, so the core has to drop its pointer while both still exist.
        if (core != nullptr)
            core->setPlayHead (nullptr);
        CoreTest::TearDown();
    }

    void fill (float value)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value,
                                               buffer.getNumSamples());
    }

    // Runs one block on a thread of its own, as an audio device would, counting its allocations.
    std::size_t processOnAudioThread (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
    {
        // A plain integer is enough: the audio thread writes it before it ends, and join orders
        // that write before the read below.
        std::size_t allocations = 0;
        std::thread audio (
            [&]
            {
                // Counting begins inside the new thread, so what std::thread allocates to start it
                // is left out, and it is read before the thread ends.
                qmtest::AllocationCounter counter;
                core->processBlock (block, midi);
                allocations = counter.heapCalls();
            });
        // Joining makes the helper synchronous. After it returns, a test may touch the block, the
        // MIDI and the play head without a lock.
        audio.join();
        return allocations;
    }

    ScriptedPlayHead playHead;
    juce::AudioBuffer<float> buffer{2, 256};
    juce::MidiBuffer midi;
};
} // namespace

TEST_F (CoreProcessingTest, PreparingTellsTheSetupTheLayoutRateAndLatency)
{
    EXPECT_GE (listener.buses, 1) << "the host's layout change was heard at once";
    // Cleared so that the check after preparing sees only what prepareToPlay itself causes.
    listener.buses = 0;
    // Set before preparing, because prepareToPlay is expected to ask the setup for its latency and
    // pass the 96 on to the host.
    fake::control().latency = 96;
    auto& record = core->setup().record;
    core->prepareToPlay (48000.0, 256);
    EXPECT_EQ (record.preparedInputs.load(), 2);
    EXPECT_EQ (record.preparedOutputs.load(), 2);
    EXPECT_EQ (record.preparedRate.load(), 48000.0f);
    EXPECT_EQ (core->getCoreSampleRate(), 48000.0f);
    EXPECT_EQ (record.lastLatencyBlockSize.load(), 256);
    EXPECT_EQ (core->getLatencySamples(), 96);
    EXPECT_EQ (listener.buses, 0) << "the layout was known already";
    EXPECT_EQ (listener.sampleRate, 1);

    const auto prepares = record.prepares.load();
    core->prepareToPlay (48000.0, 256);
    EXPECT_EQ (record.prepares.load(), prepares) << "the same layout and rate prepare nothing again";
    EXPECT_EQ (listener.buses, 0);
    EXPECT_EQ (listener.sampleRate, 1);

    // Changed only after both preparations, so the 12 can reach the core by the block alone. The
    // block runs on the test's own thread and the value is expected at once; the audio thread's
    // case has its own test below.
    fake::control().latency = 12;
    fill (1.0f);
    core->processBlock (buffer, midi);
    EXPECT_EQ (core->getLatencySamples(), 12) << "a block reports a changed latency too";
}

// Each case sets the tempo source, runs one block on an audio thread and checks three things
// apart: the remembered host tempo, the calls to the engine and the notice to listeners.
TEST_F (CoreProcessingTest, TheHostTempoReachesTheEngineOnlyFromTheHostSource)
{
    struct Case
    {
        const char* description;
        int bpmSource;
        std::optional<ScriptedPlayHead::PositionInfo> position;
        float expectedHostBpm;
        bool engineTold, listenersTold;
    };
    using P = ScriptedPlayHead;
    // The order matters, since a case is judged against the tempo the one before it left. 90 is
    // news after the initial 120 but not the second time, and a position without tempo falls back
    // to 120, which is a change from 90. With source 1 or 2 the 140 and the 100 are still
    // remembered and announced, but the engine is not told.
    const Case cases[] = {
        {"no position", 0, std::nullopt, 120.0f, false, false},
        {"host tempo", 0, P::at (90.0, false, std::nullopt), 90.0f, true, true},
        {"same tempo again", 0, P::at (90.0, false, std::nullopt), 90.0f, false, false},
        {"a position without tempo", 0, P::at (std::nullopt, false, std::nullopt), 120.0f, true, true},
        {"core tempo source", 1, P::at (140.0, false, std::nullopt), 140.0f, false, true},
        {"setup tempo source", 2, P::at (100.0, false, std::nullopt), 100.0f, false, true},
    };
    core->prepareToPlay (48000.0, 256);
    auto& record = core->setup().record;
    for (const auto& c : cases)
    {
        // The source is set by loading the core's own undo state with one attribute altered. A
        // preset state would not do, as it is written without tempo attributes.
        auto state = core->createStateXml (2);
        state->setAttribute ("bpm_source", c.bpmSource);
        ASSERT_EQ (core->loadState (state.get(), 2), "");
        playHead.position =
            c.position ? juce::Optional<P::PositionInfo> (*c.position) : juce::Optional<P::PositionInfo>();
        // Taken after the load, so that tempo calls made by loading are not counted as the
        // block's.
        const auto bpmCalls = record.bpmCalls.load();
        listener.bpm = 0;

        EXPECT_EQ (processOnAudioThread (buffer, midi), 0u) << c.description;
        EXPECT_EQ (core->getHostBpm(), c.expectedHostBpm) << c.description;
        EXPECT_EQ (record.bpmCalls.load() - bpmCalls, c.engineTold ? 1 : 0) << c.description;
        if (c.engineTold)
        {
            EXPECT_EQ (record.lastBpm.load(), c.expectedHostBpm) << c.description;
        }
        // No message loop has run since the block, so a count here could only come from a direct
        // call during processing.
        EXPECT_EQ (listener.bpm, 0) << c.description << ": never from the audio thread";
        if (c.listenersTold)
        {
            EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return listener.bpm == 1; })) << c.description;
        }
    }
}

TEST_F (CoreProcessingTest, ThePositionIsForwardedWhilePlaying)
{
    core->prepareToPlay (48000.0, 256);
    auto& record = core->setup().record;
    using P = ScriptedPlayHead;
    // The cases build on each other: 8.0 from the host gives 2.0, the stopped host's 40.0 is
    // ignored so 2.0 stays, and playing without a beat sends the engine back to 0.0.
    const struct
    {
        const char* description;
        P::PositionInfo position;
        double expected;
        bool engineTold;
    } cases[] = {
        {"playing at beat 8", P::at (120.0, true, 8.0), 2.0, true},
        {"stopped elsewhere", P::at (120.0, false, 40.0), 2.0, false},
        {"playing without a position", P::at (120.0, true, std::nullopt), 0.0, true},
    };
    for (const auto& c : cases)
    {
        playHead.position = c.position;
        const auto calls = record.ppqCalls.load();
        core->processBlock (buffer, midi);
        EXPECT_EQ (core->getPpqPosition(), c.expected) << c.description;
        EXPECT_EQ (record.ppqCalls.load() - calls, c.engineTold ? 1 : 0) << c.description;
    }

    fake::FakeCore notForwarding (zq::PluginCore::Settings().withPpqForwarding (false));
    notForwarding.setPlayConfigDetails (2, 2, 48000.0, 256);
    notForwarding.prepareToPlay (48000.0, 256);
    notForwarding.setPlayHead (&playHead);
    // The same position gave 2.0 above, so the 0.0 expected below is due to the setting alone.
    playHead.position = P::at (120.0, true, 8.0);
    notForwarding.processBlock (buffer, midi);
    EXPECT_EQ (notForwarding.getPpqPosition(), 0.0);
    notForwarding.setPlayHead (nullptr);
}

TEST_F (CoreProcessingTest, BlocksRenderThroughTheSetupWithoutAllocating)
{
    fake::control().latency = 32;
    core->prepareToPlay (48000.0, 256);
    // A tempo other than 120 and a running position make the first block carry both changes, so
    // their handling is part of the allocation count.
    playHead.position = ScriptedPlayHead::at (133.0, true, 4.0);
    auto& record = core->setup().record;
    EXPECT_FALSE (core->hasProcessedWithin (500)) << "no block yet";

    fill (0.5f);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
    EXPECT_EQ (processOnAudioThread (buffer, midi), 0u);
    EXPECT_EQ (record.processes.load(), 1);
    // The fake engine halves its input: 0.5 becomes 0.25. The next line checks the last sample of
    // the other channel, so a block rendered only in part would show.
    EXPECT_EQ (buffer.getSample (0, 0), 0.25f) << "rendered by the setup's engine";
    EXPECT_EQ (buffer.getSample (1, 255), 0.25f);
    EXPECT_FALSE (buffer.hasBeenCleared());
    EXPECT_TRUE (midi.isEmpty()) << "the host's MIDI is taken";
    EXPECT_TRUE (core->hasProcessedWithin (500));

    EXPECT_EQ (core->midiMessagesHandled, 0) << "MIDI is handled on the message thread";
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return core->midiMessagesHandled == 2; }));

    // Later blocks, refilled with MIDI, stay free of allocation too.
    for (int block = 0; block < 8; ++block)
    {
        // The core has emptied the buffer by now. Refilling happens on the test's thread, outside
        // the counter.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, block), 0);
        EXPECT_EQ (processOnAudioThread (buffer, midi), 0u) << "block " << block;
    }
}

TEST_F (CoreProcessingTest, WideAndLongBlocksRenderWithoutAllocating)
{
    // More channels and samples than the buffers start with, as announced by the host, then a
    // block longer than announced.
    constexpr int channels = 20, announced = 20000;
    core->setPlayConfigDetails (channels, channels, 48000.0, announced);
    core->prepareToPlay (48000.0, announced);
    // The second length is 40007, so rendering in pieces of the announced 20000 would leave a
    // remainder of 7.
    for (const int samples : {announced, 2 * announced + 7})
    {
        juce::AudioBuffer<float> wide (channels, samples);
        // Values differ by channel and repeat only every 100 samples, so swapped channels or
        // shifted pieces show. Channel 3 at sample 250 holds 4.5 and must come out as 2.25.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                wide.setSample (ch, i, (float)(ch + 1) + (float)(i % 100) * 0.01f);
        EXPECT_EQ (processOnAudioThread (wide, midi), 0u) << samples;
        // Mismatches are summed rather than expected one by one, as the longer block has 800140
        // samples. Comparing floats exactly works because halving these values loses no bits.
        int wrong = 0;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                wrong += wide.getSample (ch, i) != 0.5f * ((float)(ch + 1) + (float)(i % 100) * 0.01f);
        EXPECT_EQ (wrong, 0) << samples << ": every sample of every channel rendered";
    }
}

TEST_F (CoreProcessingTest, ALatencyChangedInABlockReachesTheHostOnTheMessageThread)
{
    // What a host hears: JUCE calls its processor listeners wherever setLatencySamples runs.
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
        {
            // JUCE uses this callback for other changes too, and only latency counts here.
            if (!details.latencyChanged)
                return;
            ++reports;
            heardLatency = processor->getLatencySamples();
            if (!juce::MessageManager::existsAndIsCurrentThread())
                allOnMessageThread = false;
        }
        // Atomic because a callback made from the block would arrive on the audio thread while the
        // test owns these values. The -1 is a latency no case expects.
        std::atomic<int> reports{0}, heardLatency{-1};
        std::atomic<bool> allOnMessageThread{true};
    } host;

    core->prepareToPlay (48000.0, 256);
    // The cast picks JUCE's own listener list, since the core has an addListener for its own kind
    // of listener. Adding it after prepareToPlay keeps that call's latency report out of the
    // counts.
    static_cast<juce::AudioProcessor&> (*core).addListener (&host);
    const struct
    {
        std::vector<int> latenciesOfBlocks; // between two runs of the message loop
        // With 5 and then 9 before the loop runs, the host must end up at 9. The last case checks
        // that a latency can also fall back to 0.
        int expected;
    } cases[] = {{{96}, 96}, {{5, 9}, 9}, {{0}, 0}};
    for (const auto& c : cases)
    {
        const int reportsBefore = host.reports;
        for (const int latency : c.latenciesOfBlocks)
        {
            fake::control().latency = latency;
            EXPECT_EQ (processOnAudioThread (buffer, midi), 0u) << c.expected;
        }
        EXPECT_EQ (host.reports, reportsBefore) << c.expected << ": nothing is reported from the block";
        ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return core->getLatencySamples() == c.expected; }))
            << c.expected;
        EXPECT_EQ (host.heardLatency, c.expected);
    }
    EXPECT_TRUE (host.allOnMessageThread);
    // The listener is local to the test while the core lives on until TearDown.
    static_cast<juce::AudioProcessor&> (*core).removeListener (&host);
}

TEST_F (CoreProcessingTest, AnEmptyBlockRunsEveryStepButTheRender)
{
    core->prepareToPlay (48000.0, 256);
    auto& record = core->setup().record;
    juce::AudioBuffer<float> empty (2, 0);
    playHead.position = ScriptedPlayHead::at (77.0, false, std::nullopt);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.5f), 0);
    // Taken after preparing, which asks for the latency as well, so the block must add exactly one
    // call.
    const auto latencyCalls = record.latencyCalls.load();

    EXPECT_EQ (processOnAudioThread (empty, midi), 0u);
    EXPECT_EQ (record.processes.load(), 0);
    EXPECT_EQ (core->getHostBpm(), 77.0f);
    EXPECT_EQ (record.latencyCalls.load(), latencyCalls + 1);
    EXPECT_EQ (record.lastLatencyBlockSize.load(), 0);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (core->hasProcessedWithin (500)) << "a block without samples is no processing";
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return core->midiMessagesHandled == 1; }));
}

TEST_F (CoreProcessingTest, HostStatesFromAnotherThreadLoadOnceOnTheMessageThread)
{
    // 0.9 goes into the saved state and 0.1 becomes the current value, so the gain alone tells
    // whether the load has happened.
    core->setParameterNormalisedValue ("gain", 0.9f, false, nullptr);
    juce::MemoryBlock state;
    core->getStateInformation (state);
    core->setParameterNormalisedValue ("gain", 0.1f, false, nullptr);

    // An empty state must leave no trace; a load from it would add a second entry to loadedKinds
    // below.
    core->setStateInformation (nullptr, 0);
    std::thread host ([&] { core->setStateInformation (state.getData(), (int)state.getSize()); });
    host.join();
    // The host's thread has ended, yet the old gain still holds because the message loop has not
    // run.
    EXPECT_NEAR (normalised ("gain"), 0.1f, 1e-6f);
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return !listener.loadedKinds.empty(); }));
    // The loop goes on after the first load so that a second one, if queued, would show in the
    // list.
    qmtest::runMessageLoopFor (50);
    EXPECT_EQ (listener.loadedKinds, std::vector<int>{0});
    EXPECT_NEAR (normalised ("gain"), 0.9f, 1e-6f);
}

TEST_F (CoreProcessingTest, BypassCopiesTheFirstChannelToOutputsWithoutInput)
{
    auto settings = zq::PluginCore::Settings();
    // One input and two outputs leave the second output channel with no input of its own, the case
    // bypass has to fill.
    settings.buses = zq::PluginCore::BusesProperties()
                         .withInput ("Input", juce::AudioChannelSet::mono(), true)
                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    fake::FakeCore monoIn (settings);
    juce::AudioBuffer<float> block (2, 16);
    block.clear();
    // A single marked sample shows that the copy lands at the same position, and that the first
    // channel is left as it was.
    block.setSample (0, 3, 0.5f);
    monoIn.processBlockBypassed (block, midi);
    EXPECT_EQ (block.getSample (1, 3), 0.5f);
    EXPECT_EQ (block.getSample (0, 3), 0.5f);
}
