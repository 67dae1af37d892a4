/*
 * Exercises the slot that holds the current setup, swaps in a new one and keeps old ones sounding
 * as spillovers until their tails end. A test hands a setup over with setPendingSetup and calls
 * swap, either directly or through the handover callback, then renders blocks. Each fake setup
 * adds its own constant to the input, so the rendered sum tells which setups took part. A shared
 * census counts the living setups and records the order and the thread of their deletion. Tests
 * with an audio thread hold the processor's callback lock around collect and render, as a host
 * callback would.
 */
#include "framework/plugin/SetupSlotRunner.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/StubAudioProcessor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 64;
// Half a unit stands apart from the whole numbers the setups write, so a sum shows how often the
// input went in: 6.5 holds it once, 7.0 twice.
constexpr float inputLevel = 0.5f;

// Who is alive and where each one died.
struct Census
{
    // Atomic because tests read it while setups may be deleted on another thread.
    std::atomic<int> alive{0};
    // Has no lock, so it relies on deletions not overlapping and on tests reading it when none can
    // be running.
    std::vector<int> deleted; // values, in order of deletion
    std::atomic<bool> allDeletedOnMessageThread{true};
};

// A setup whose engine writes its value plus its first input to every output.
class ConstantSetup : public zq::PluginSetup, public zq::PluginSetup::Engine
{
public:
    ConstantSetup (float valueToWrite, Census& censusToTell, bool tailEndsAtOnce = false)
        : value (valueToWrite)
        , census (censusToTell)
        , tailFinished (tailEndsAtOnce)
    {
        ++census.alive;
    }

    ~ConstantSetup() override
    {
        --census.alive;
        // This query does not create a message manager as a side effect. Once the flag is false it
        // stays false for the rest of the test.
        if (!juce::MessageManager::existsAndIsCurrentThread())
            census.allDeletedOnMessageThread = false;
        census.deleted.push_back (static_cast<int> (value));
    }

    // Keeps the time the runner passed in, so that a test can check it is a finite number.
    bool isTailFinished (float seconds) override
    {
        lastTailSeconds = seconds;
        return tailFinished;
    }
    zq::Parameter* getParameter (const zq::ParameterId&) override { return nullptr; }
    std::unique_ptr<juce::XmlElement> createXml (int) override { return nullptr; }
    juce::String loadXml (const juce::XmlElement*, int) override { return {}; }
    zq::PluginSetup::Engine* getEngine() override { return this; }

    void process (float** outputs, const float* const* inputs, int numSamples) override
    {
        // Both outputs read input channel 0, so this engine needs outputs that do not share memory
        // with its input. With value 2 and input 0.5, writing in place would leave 2.5 in channel
        // 0 and then 4.5 in channel 1. Block::render returns a sample of channel 1, where that
        // would show.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                outputs[ch][i] = value + inputs[0][i];
    }
    void prepare (int, int, float) override {}
    void setSideChainChannels (int) override {}
    void setBpm (float) override {}
    int getLatency (int) override { return 0; }
    float setParameter (const zq::ParameterId&, int, float v) override { return v; }
    void decayMeters (int) override {}

    const float value;
    // Setups write here from their destructor, so the census has to outlive them. The tests
    // declare it before the runner for that reason.
    Census& census;
    bool tailFinished;
    // Stays at -1 until the runner asks about the tail for the first time.
    float lastTailSeconds = -1.0f;
};

juce::AudioProcessor::BusesLayout stereo()
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    return layout;
}

// Buses and rate are set before the runner sees the setup. The rate matters later: a spillover
// whose rate differs from the block's is dropped.
std::unique_ptr<ConstantSetup> makeSetup (float value, Census& census, float sampleRate = 44100.0f,
                                          bool tailEndsAtOnce = false)
{
    auto setup = std::make_unique<ConstantSetup> (value, census, tailEndsAtOnce);
    setup->setBuses (stereo().inputBuses, stereo().outputBuses);
    setup->setSampleRate (sampleRate);
    return setup;
}

// The block the core hands over: the same channels are inputs and outputs.
struct Block
{
    void fillWith (float v)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), v, blockSize);
    }
    float render (zq::SetupSlotRunner& runner, float sampleRate = 44100.0f)
    {
        // Rendering overwrites the input with the output, so the level has to be written again for
        // each block.
        fillWith (inputLevel);
        auto** channels = const_cast<float**> (buffer.getArrayOfWritePointers());
        runner.render (channels, channels, blockSize, layout, sampleRate);
        // The last sample of the second channel is reached only if the whole block and both
        // channels were rendered.
        return buffer.getSample (1, blockSize - 1);
    }
    juce::AudioBuffer<float> buffer{2, blockSize};
    const juce::AudioProcessor::BusesLayout layout = stereo();
};

// Notes what the runner reported around a swap. The pointers are kept for comparing addresses and
// are not owned; -1 means the callback has not come.
struct RecordingListener : zq::SetupSlotRunner::Listener
{
    void handleSetupAboutToChange (int kind, zq::PluginSetup* incoming) override
    {
        aboutToChangeKind = kind;
        this->incoming = incoming;
    }
    void handleSetupChanged (int kind, zq::PluginSetup* previous) override
    {
        changedKind = kind;
        this->previous = previous;
    }
    int aboutToChangeKind = -1, changedKind = -1;
    zq::PluginSetup *incoming = nullptr, *previous = nullptr;
};
} // namespace

TEST (SetupSlotRunner, OnTheAudioThreadASwapRetiresTheOldSetupToTheMessageThread)
{
    Census census;
    qmtest::StubAudioProcessor processor;
    RecordingListener listener;
    std::atomic<std::size_t> audioAllocations{0};
    {
        zq::SetupSlotRunner runner (0);
        runner.setPendingSetup (makeSetup (1, census), 1);
        // The first setup goes in directly on this thread, before the audio thread exists. Later
        // swaps run inside the handover callback.
        runner.swap (nullptr);
        runner.getHandover().setCallback ([&] { runner.swap (&listener); });

        std::atomic<bool> stopping{false};
        std::thread audio (
            [&]
            {
                Block block;
                // Created after the block, so the buffer's own allocation is not counted.
                qmtest::AllocationCounter counter;
                while (!stopping)
                {
                    const juce::ScopedLock inBlock (processor.getCallbackLock());
                    runner.getHandover().collect (processor, true);
                    block.render (runner);
                }
                audioAllocations = counter.heapCalls();
            });

        auto replacement = makeSetup (2, census);
        auto* replacementPointer = replacement.get();
        // Taken before the handover, since afterwards the runner returns the replacement. It is
        // used for its address alone, as the object may be deleted.
        auto* old = runner.getSetup();
        runner.setPendingSetup (std::move (replacement), 0);
        // Returns once the callback has run, so the checks below already see the swap and the
        // listener's notes.
        runner.getHandover().publishAndWait (processor);

        EXPECT_EQ (runner.getSetup(), replacementPointer);
        EXPECT_EQ (listener.incoming, replacementPointer);
        EXPECT_EQ (listener.previous, old);
        EXPECT_EQ (listener.aboutToChangeKind, 0);
        EXPECT_EQ (listener.changedKind, 0);

        // The old setup is deleted when the message loop runs, which takes the count from 2 to 1.
        // The audio thread keeps rendering meanwhile.
        EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return census.alive == 1; }));
        stopping = true;
        audio.join();
    }

    EXPECT_EQ (audioAllocations, 0u)
        << "render, collect and the swap on the audio thread allocate and free nothing";
    // Setup 1 went through the message loop, and setup 2 went with the runner at the end of the
    // scope above.
    EXPECT_EQ (census.deleted, (std::vector<int>{1, 2}));
    EXPECT_TRUE (census.allDeletedOnMessageThread);
}

TEST (SetupSlotRunner, BlocksLongerThanTheBuffersRenderWholeWithoutAllocating)
{
    // The cases cover a runner that was never prepared, blocks longer than announced, and one
    // exactly as long as announced.
    const struct
    {
        int announcedBlockSize; // 0: never prepared
        int blockSize;
    } cases[] = {{0, 40000}, {512, 16385}, {50000, 50000}, {50000, 120001}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.announcedBlockSize) + " announced, " + std::to_string (c.blockSize));
        Census census;
        zq::SetupSlotRunner runner (1);
        const auto layout = stereo();
        if (c.announcedBlockSize > 0)
            runner.prepare (layout, c.announcedBlockSize);
        runner.setPendingSetup (makeSetup (1, census), 1);
        runner.swap (nullptr);
        runner.setPendingSetup (makeSetup (2, census, 44100.0f), 1);
        runner.swap (nullptr); // a tail plays on silence beside it

        juce::AudioBuffer<float> block (2, c.blockSize);
        // A ramp that repeats after 1000 samples gives neighbours different values. A stretch
        // rendered from the wrong offset is therefore noticed unless it is off by a multiple of
        // 1000.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.blockSize; ++i)
                block.setSample (ch, i, (float)(i % 1000) * 0.001f);
        auto** channels = const_cast<float**> (block.getArrayOfWritePointers());
        {
            // The counter lives in its own scope around render, so the allocations of the set-up
            // above stay out of the count.
            qmtest::AllocationCounter counter;
            runner.render (channels, channels, c.blockSize, layout, 44100.0f);
            EXPECT_EQ (counter.heapCalls(), 0u);
        }
        int wrong = 0;
        // Sums in the order current setup, input, tail, so the exact comparison holds despite
        // rounding. At i = 500 the input is 0.5 and the result 2 + 0.5 + 1 = 3.5. Counting the
        // misses gives one failure instead of one per sample.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.blockSize; ++i)
                wrong += block.getSample (ch, i) != 2.0f + (float)(i % 1000) * 0.001f + 1.0f;
        EXPECT_EQ (wrong, 0) << "every sample is its own input plus both setups";
    }
}

// The runner has room for four tails, so the sixth swap is the first to push one out. That block
// gives 6 + 0.5 + 2 + 3 + 4 + 5 = 20.5, without setup 1. Here the swaps run on the message thread,
// and the displaced setup is gone without running the message loop.
TEST (SetupSlotRunner, SpilloversMixByPlainSumAndTheOldestIsDisplaced)
{
    Census census;
    zq::SetupSlotRunner runner (4);
    Block block;

    struct Step
    {
        int swappedIn;
        float expectedOutput; // current with input, plus every tail on silence
        std::vector<int> deletedSoFar;
    };
    const Step steps[] = {
        {1, 1 + inputLevel, {}},
        {2, 2 + inputLevel + 1, {}},
        {3, 3 + inputLevel + 1 + 2, {}},
        {4, 4 + inputLevel + 1 + 2 + 3, {}},
        {5, 5 + inputLevel + 1 + 2 + 3 + 4, {}},
        {6, 6 + inputLevel + 2 + 3 + 4 + 5, {1}},
        {7, 7 + inputLevel + 3 + 4 + 5 + 6, {1, 2}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE ("swapped in " + std::to_string (step.swappedIn));
        runner.setPendingSetup (makeSetup (static_cast<float> (step.swappedIn), census), 1);
        runner.swap (nullptr);
        EXPECT_FLOAT_EQ (block.render (runner), step.expectedOutput);
        EXPECT_EQ (census.deleted, step.deletedSoFar);
    }

    // Tails recorded at a different rate than the block's are dropped at the next block.
    EXPECT_FLOAT_EQ (block.render (runner, 48000.0f), 7 + inputLevel);
    // All the tails leave in the same block and their order is not part of this check, so the list
    // is sorted first.
    std::sort (census.deleted.begin(), census.deleted.end());
    EXPECT_EQ (census.deleted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ (census.alive, 1);
}

TEST (SetupSlotRunner, TailsEndWhenTheirSetupSaysSoOrAfterTenSeconds)
{
    Census census;
    zq::SetupSlotRunner runner (2);
    Block block;

    runner.setPendingSetup (makeSetup (1, census, 44100.0f, true), 1);
    runner.swap (nullptr);
    runner.setPendingSetup (makeSetup (2, census), 1);
    runner.swap (nullptr);
    // The first block checks at once: the finished tail is gone in the block it joined.
    EXPECT_FLOAT_EQ (block.render (runner), 2 + inputLevel + 1);
    EXPECT_EQ (census.deleted, (std::vector<int>{1}));

    runner.setPendingSetup (makeSetup (3, census), 1);
    runner.swap (nullptr);
    // Setup 1 is gone, so the first spillover is setup 2, whose tail never reports an end. The
    // loop asks the runner again each time and leaves this pointer alone, since the setup gets
    // deleted along the way.
    auto* endless = dynamic_cast<ConstantSetup*> (runner.getSpilloverSetup (0));
    ASSERT_NE (endless, nullptr);
    int blocks = 0;
    // Ten seconds are 441000 samples, reached after 6891 blocks of 64. The cap of 20000 blocks,
    // about 29 seconds, stops the loop if the tail is never retired.
    while (runner.getSpilloverSetup (0) != nullptr && blocks < 20000)
        block.render (runner), ++blocks;
    const float secondsRendered = static_cast<float> (blocks * blockSize) / 44100.0f;
    EXPECT_GE (secondsRendered, 10.0f);
    EXPECT_LT (secondsRendered, 10.2f) << "retired within a tenth of a second of its limit";
}

// Setups and block share the rate 0, so the tail is not dropped for a differing rate. Dividing the
// 64 samples by that rate would give infinity, so the time passed to the tail has to come out
// finite and above zero.
TEST (SetupSlotRunner, ABlockBeforeTheRateIsKnownKeepsTailTimesFinite)
{
    Census census;
    zq::SetupSlotRunner runner (1);
    Block block;
    runner.setPendingSetup (makeSetup (1, census, 0.0f), 1);
    runner.swap (nullptr);
    runner.setPendingSetup (makeSetup (2, census, 0.0f), 1);
    runner.swap (nullptr);

    auto* tail = dynamic_cast<ConstantSetup*> (runner.getSpilloverSetup (0));
    ASSERT_NE (tail, nullptr);
    block.render (runner, 0.0f);
    EXPECT_TRUE (std::isfinite (tail->lastTailSeconds));
    EXPECT_GT (tail->lastTailSeconds, 0.0f);
    EXPECT_EQ (runner.getSpilloverSetup (0), tail) << "a tail is not cut short by an unknown rate";
}

TEST (SetupSlotRunner, ManySwapsWithoutTheMessageLoopLoseNoSetup)
{
    // The retirement queue holds 63; more swaps than that happen here before the message loop
    // runs its notifier once.
    Census census;
    qmtest::StubAudioProcessor processor;
    {
        zq::SetupSlotRunner runner (0);
        runner.setPendingSetup (makeSetup (0, census), 1);
        runner.swap (nullptr);
        runner.getHandover().setCallback ([&] { runner.swap (nullptr); });

        std::atomic<bool> stopping{false};
        std::thread audio (
            [&]
            {
                Block block;
                while (!stopping)
                {
                    const juce::ScopedLock inBlock (processor.getCallbackLock());
                    runner.getHandover().collect (processor, true);
                    block.render (runner);
                }
            });
        // This thread never runs the message loop here; publishAndWait is where it meets the audio
        // thread.
        for (int i = 1; i <= 80; ++i)
        {
            runner.setPendingSetup (makeSetup (static_cast<float> (i), census), 1);
            runner.getHandover().publishAndWait (processor);
        }
        stopping = true;
        audio.join();
        // Of 81 setups at least 78 must be deleted by now, so retired ones are cleared during the
        // swaps and do not pile up until the loop runs.
        EXPECT_LE (census.alive, 3);
    }

    // The runner is gone as well, so setups 0 to 80 must all have been counted out, each deleted
    // once.
    EXPECT_EQ (census.alive, 0);
    EXPECT_EQ (census.deleted.size(), 81u);
    EXPECT_TRUE (census.allDeletedOnMessageThread);
}

TEST (SetupSlotRunner, SetupsAFullQueueRefusesWaitAndAreDeletedOnTheMessageThread)
{
    // A change of rate retires every spillover at once: more than the retirement queue holds
    // (63) leave in one block. What the queue refuses waits in the runner and follows once the
    // queue has room; nothing is lost, nothing is deleted on the audio thread.
    constexpr int spillovers = 70;
    Census census;
    {
        zq::SetupSlotRunner runner (spillovers);
        for (int i = 0; i <= spillovers; ++i)
        {
            runner.setPendingSetup (makeSetup (static_cast<float> (i), census), 1);
            runner.swap (nullptr);
        }
        // Seventy tails and the current setup, 71 in all; no tail has been displaced yet.
        ASSERT_EQ (census.alive, spillovers + 1);

        // Renders one block at 48000 on a thread of its own, while the setups were made for 44100.
        // The join ends that thread before the test goes on, so the runner is never used by two
        // threads at once.
        const auto blockAtAnotherRate = [&]
        {
            std::thread audio (
                [&]
                {
                    Block block;
                    block.render (runner, 48000.0f);
                });
            audio.join();
        };
        blockAtAnotherRate();
        EXPECT_EQ (census.alive, spillovers + 1) << "nothing is deleted on the audio thread";
        // The queue passes on 63 of the 70 tails, which leaves 1 + 70 - 63 = 8 alive: the current
        // setup and seven that were refused.
        EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return census.alive == 1 + spillovers - 63; }));

        blockAtAnotherRate(); // queues what waited
        EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return census.alive == 1; }));
    }
    EXPECT_EQ (census.alive, 0);
    EXPECT_EQ (census.deleted.size(), static_cast<size_t> (spillovers + 1));
    EXPECT_TRUE (census.allDeletedOnMessageThread);
}

// Nothing collects here, so publishAndWait has to give up waiting and run the callback itself,
// exactly once. The lower bound leaves a millisecond for timer rounding, and the upper one is wide
// enough for a slow machine.
TEST (SetupSlotRunner, ItsHandoverTakesOverAfterAQuarterOfASecondWithoutBlocks)
{
    // Long enough for a block of any real device to come, short enough that a stopped device
    // keeps the message thread waiting only briefly.
    qmtest::StubAudioProcessor processor;
    zq::SetupSlotRunner runner (0);
    int runs = 0;
    runner.getHandover().setCallback ([&] { ++runs; });
    const auto start = std::chrono::steady_clock::now();
    runner.getHandover().publishAndWait (processor);
    const auto waitedMs =
        std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ (runs, 1);
    EXPECT_GE (waitedMs, 249.0) << "not before 250 ms";
    EXPECT_LT (waitedMs, 3000.0) << "not seconds later";
}
