#include "framework/runtime/AudioThreadHandover.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/StubAudioProcessor.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{
// Stands in for the processor player: calls collect for one processor, block after block.
class FakeAudioThread
{
public:
    FakeAudioThread (zq::AudioThreadHandover& handover, juce::AudioProcessor& processor)
        : thread (
              [&handover, &processor, this]
              {
                  while (!stopping)
                  {
                      {
                          const juce::ScopedLock block (processor.getCallbackLock());
                          handover.collect (processor, true);
                          ++blocks;
                      }
                      std::this_thread::yield();
                  }
              })
    {
        while (blocks == 0)
            std::this_thread::yield();
    }

    ~FakeAudioThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    std::thread::id id() const { return thread.get_id(); }

private:
    std::atomic<bool> stopping{false};
    std::atomic<int> blocks{0};
    std::thread thread;
};

struct Recorder
{
    void install (zq::AudioThreadHandover& handover, juce::AudioProcessor& processor)
    {
        handover.setCallback (
            [this, &processor]
            {
                ++runs;
                ranOn = std::this_thread::get_id();
                // The audio path runs inside a block and the fallback under the lock: either way
                // another thread cannot take the callback lock now.
                std::thread probe (
                    [&]
                    {
                        lockWasFree = processor.getCallbackLock().tryEnter();
                        if (lockWasFree)
                            processor.getCallbackLock().exit();
                    });
                probe.join();
            });
    }

    int runs = 0;
    std::thread::id ranOn;
    bool lockWasFree = true;
};
} // namespace

TEST (AudioThreadHandover, WithoutAudioTheMessageThreadTakesOverUntilAudioComesBack)
{
    qmtest::StubAudioProcessor processor;
    zq::AudioThreadHandover handover;
    Recorder recorder;
    recorder.install (handover, processor);
    const auto messageThread = std::this_thread::get_id();

    // No blocks arrive: after the time-out the message thread runs it under the callback lock.
    handover.publishAndWait (processor);
    EXPECT_EQ (recorder.runs, 1);
    EXPECT_EQ (recorder.ranOn, messageThread);
    EXPECT_FALSE (recorder.lockWasFree);
    EXPECT_FALSE (handover.isAudioRunning());
    EXPECT_TRUE (handover.isDone());

    // Audio is known to be stopped: the next one is taken over without waiting.
    handover.publishAndWait (processor);
    EXPECT_EQ (recorder.runs, 2);
    EXPECT_EQ (recorder.ranOn, messageThread);
    EXPECT_FALSE (handover.isAudioRunning());

    // Blocks again: the audio thread runs it, between blocks.
    FakeAudioThread audio (handover, processor);
    EXPECT_TRUE (handover.isAudioRunning());
    handover.publishAndWait (processor);
    EXPECT_EQ (recorder.runs, 3);
    EXPECT_EQ (recorder.ranOn, audio.id());
    EXPECT_FALSE (recorder.lockWasFree);
    audio.stop();

    // A block with nothing asked allocates nothing.
    std::size_t allocations = 1;
    std::thread block (
        [&]
        {
            qmtest::AllocationCounter counter;
            for (int i = 0; i < 100; ++i)
                handover.collect (processor, true);
            allocations = counter.heapCalls();
        });
    block.join();
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (recorder.runs, 3);
}

TEST (AudioThreadHandover, BlocksOfAnotherProcessorNeverRunItButCannotDelayItForever)
{
    qmtest::StubAudioProcessor published, other;
    zq::AudioThreadHandover handover;
    Recorder recorder;
    recorder.install (handover, published);

    FakeAudioThread audio (handover, other);
    handover.publishAndWait (published);
    EXPECT_EQ (recorder.runs, 1);
    EXPECT_EQ (recorder.ranOn, std::this_thread::get_id());
    EXPECT_FALSE (recorder.lockWasFree);

    // Only the running flag follows the other processor's blocks.
    while (!handover.isAudioRunning())
        std::this_thread::yield();
    EXPECT_TRUE (handover.isDone());
}
