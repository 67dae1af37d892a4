/*
 * Fills a garbage queue from another thread and checks that retiring makes no heap calls, that a
 * full queue refuses, and that the accepted objects are destroyed later on the message thread.
 * Each object notes in a shared list which thread destroyed it.
 */
#include "framework/runtime/LockFreeGarbageCollection.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/StubAudioProcessor.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
struct Tracked
{
    explicit Tracked (std::vector<bool>& deletedOnMessageThreadList)
        : deletedOnMessageThread (deletedOnMessageThreadList)
    {
    }
    ~Tracked() { deletedOnMessageThread.push_back (juce::MessageManager::existsAndIsCurrentThread()); }
    // A reference to the test's list, which is declared before the queue and the objects and so
    // outlives both.
    std::vector<bool>& deletedOnMessageThread;
};
} // namespace

TEST (LockFreeGarbageCollection, RetiredOnAnotherThreadDeletedOnTheMessageThreadAndFullLeavesTheObject)
{
    std::vector<bool> deletedOnMessageThread;
    // A size of 8 takes seven waiting objects: the eighth retire below answers false.
    zq::LockFreeGarbageCollection<Tracked, 8> queue;
    std::vector<std::unique_ptr<Tracked>> objects;
    for (int i = 0; i < 8; ++i)
        objects.push_back (std::make_unique<Tracked> (deletedOnMessageThread));

    std::vector<bool> accepted;
    // Starts at 1 so that the expected 0 can only come from the other thread's count.
    std::size_t allocations = 1;
    qmtest::runOnOtherThreadAndWait (
        [&]
        {
            // Reserved before counting starts, so that growing the result list is not counted as a
            // heap call of retire.
            accepted.reserve (objects.size());
            qmtest::AllocationCounter counter;
            for (auto& object : objects)
                accepted.push_back (queue.retire (object));
            allocations = counter.heapCalls();
        });

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (accepted, (std::vector<bool>{true, true, true, true, true, true, true, false}));
    EXPECT_NE (objects.back(), nullptr) << "a refused object stays with the caller";
    EXPECT_TRUE (deletedOnMessageThread.empty());

    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return deletedOnMessageThread.size() == 7; }));
    EXPECT_EQ (queue.getNumWaiting(), 0);
    EXPECT_TRUE (queue.retire (objects.back())) << "room again once emptied";
    EXPECT_EQ (deletedOnMessageThread.size(), 8u) << "retired on the message thread: deleted at once";
    for (bool onMessageThread : deletedOnMessageThread)
        EXPECT_TRUE (onMessageThread);
}
