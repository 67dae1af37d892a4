/*
 * Checks the ways work raised on one thread reaches the message thread. A notifier raised
 * elsewhere is only marked, and a shared dispatcher thread, which polls while notifiers exist, has
 * the marked ones handled on the message thread. Raised on the message thread, it is handled at
 * once. AsapUpdater follows the same pattern, but with a processor that renders offline it runs on
 * the calling thread. The tests run on the message thread themselves, so posted work happens only
 * while they pump the loop.
 */
#include "framework/runtime/AsapUpdater.h"
#include "framework/runtime/DispatcherThread.h"
#include "framework/runtime/RealtimeSafeNotifier.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/StubAudioProcessor.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace
{
// Polls of the dispatcher that are surely over after this long on the message loop.
constexpr int severalPollsMs = 5 * zq::DispatcherThread::pollIntervalMs;

struct CountingNotifier : zq::RealtimeSafeNotifier
{
    // The hook comes last because it may destroy this notifier; no member may be touched after it.
    // The count can be a plain int since handling stays on the message thread.
    void handleNotification() override
    {
        ++count;
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        if (whenHandled)
            whenHandled();
    }

    int count = 0;
    bool onMessageThread = false;
    std::function<void()> whenHandled;
};

bool dispatcherRunning()
{
    return zq::DispatcherThread::getInstance().isThreadRunning();
}
} // namespace

TEST (RealtimeSafeNotifier, RaisedOffThreadManyTimesIsHandledOnceOnTheMessageThread)
{
    CountingNotifier notifier;
    // The starting values would fail the checks, so a lambda that did not run cannot pass.
    std::size_t allocationsWhileRaising = 1, locksWhileRaising = 100;

    qmtest::runOnOtherThreadAndWait (
        [&]
        {
            qmtest::countThisThread (true);
            // Heap calls and locks are counted on the raising thread itself, so the reading has to
            // happen inside this lambda. Taking the difference leaves out what the thread
            // allocated before.
            const auto before = qmtest::threadHeapCalls();
            qmtest::LockCounter locks;
            for (int i = 0; i < 100; ++i)
                notifier.notify();
            allocationsWhileRaising = qmtest::threadHeapCalls() - before;
            locksWhileRaising = locks.count();
        });

    EXPECT_EQ (allocationsWhileRaising, 0u);
    // A thread asks JUCE once which thread it is; after that, raising takes no lock.
    EXPECT_LE (locksWhileRaising, 1u);
    EXPECT_TRUE (notifier.isPending());
    // The message thread was blocked waiting for the other one, so the mark is set but no handler
    // can have run yet.
    EXPECT_EQ (notifier.count, 0) << "nothing runs on the raising thread";

    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return notifier.count > 0; }));
    // Pumps on for several more polls: stopping at the first run would miss a second one, and a
    // hundred raises must give just one.
    qmtest::runMessageLoopFor (severalPollsMs);
    EXPECT_EQ (notifier.count, 1);
    EXPECT_TRUE (notifier.onMessageThread);
    EXPECT_FALSE (notifier.isPending());
}

TEST (RealtimeSafeNotifier, RaisedOnTheMessageThreadRunsAtOnceAndClearsAnEarlierMark)
{
    CountingNotifier notifier;
    qmtest::runOnOtherThreadAndWait ([&] { notifier.notify(); });
    ASSERT_TRUE (notifier.isPending());

    // Must run the handler inside this call and take back the mark left by the other thread. If
    // the mark stayed, the next poll would bring the count to 2.
    notifier.notify();
    EXPECT_EQ (notifier.count, 1);
    EXPECT_FALSE (notifier.isPending());

    qmtest::runMessageLoopFor (severalPollsMs);
    EXPECT_EQ (notifier.count, 1) << "the earlier mark must not run again";
}

TEST (RealtimeSafeNotifier, ConsumePendingCancelsTheRun)
{
    CountingNotifier notifier;
    qmtest::runOnOtherThreadAndWait ([&] { notifier.notify(); });

    // Returns whether a mark was set and clears it in the same step, so the second call finds
    // nothing and the dispatcher has nothing left to handle.
    EXPECT_TRUE (notifier.consumePending());
    EXPECT_FALSE (notifier.consumePending());
    qmtest::runMessageLoopFor (severalPollsMs);
    EXPECT_EQ (notifier.count, 0);
}

TEST (RealtimeSafeNotifier, HandlerMayDestroyNotifiersDuringThePass)
{
    // Each handler destroys the other notifier; whichever runs first, the pass must carry on
    // without touching the destroyed one.
    auto first = std::make_unique<CountingNotifier>();
    auto second = std::make_unique<CountingNotifier>();
    int handled = 0;
    // Counts before it destroys the other notifier, so the count shows whether the second handler
    // ran as well.
    first->whenHandled = [&] { ++handled, second.reset(); };
    second->whenHandled = [&] { ++handled, first.reset(); };

    qmtest::runOnOtherThreadAndWait (
        [&]
        {
            first->notify();
            second->notify();
        });

    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return handled > 0; }));
    qmtest::runMessageLoopFor (severalPollsMs);
    EXPECT_EQ (handled, 1);
    // Comparing two booleans for inequality means exactly one of them is true: one notifier was
    // destroyed and the other survived.
    EXPECT_NE (first == nullptr, second == nullptr);
}

TEST (DispatcherThread, StopsWithTheLastNotifierAndStartsAgainWithANewOne)
{
    struct Case
    {
        const char* name;
        bool destroyInsideItsOwnPass;
    };

    // The last notifier can go while the dispatcher is idle or from inside a handler that the
    // dispatcher caused. In the second case, stopping the thread must not wait for the pass that
    // is doing the stopping.
    for (const Case& c : {Case{"destroyed between passes", false}, Case{"destroyed inside a pass", true}})
    {
        SCOPED_TRACE (c.name);
        auto last = std::make_unique<CountingNotifier>();
        // One living notifier is enough to keep the thread running. The later check that it has
        // stopped needs this to be the only notifier in the process.
        ASSERT_TRUE (dispatcherRunning());

        if (c.destroyInsideItsOwnPass)
        {
            bool destroyed = false;
            // Kept outside the notifier: its own members are gone once it is destroyed.
            std::function<void()> destroyLast = [&]
            {
                last.reset();
                destroyed = true;
                // The message thread stopped the dispatcher from inside the pass that it posted.
                EXPECT_FALSE (dispatcherRunning());
            };
            last->whenHandled = [&destroyLast] { destroyLast(); };
            qmtest::runOnOtherThreadAndWait ([&] { last->notify(); });
            ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return destroyed; }));
        }
        else
        {
            last.reset();
        }
        EXPECT_FALSE (dispatcherRunning());

        // Destroyed at the end of the round, so the next case again begins without a notifier.
        CountingNotifier next;
        EXPECT_TRUE (dispatcherRunning());
        qmtest::runOnOtherThreadAndWait ([&] { next.notify(); });
        EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return next.count == 1; }));
    }
}

namespace
{
// Counts its runs and keeps the highest number that were inside at the same time; a peak of 1
// means that no two updates overlapped.
struct CountingUpdater : zq::AsapUpdater
{
    void handleAsapUpdate() override
    {
        const int inside = ++running;
        mostAtOnce = std::max (mostAtOnce.load(), inside);
        ++count;
        onThread = std::this_thread::get_id();
        // A longer stay inside widens the window in which a second thread would be caught.
        if (pauseMs > 0)
            juce::Thread::sleep (pauseMs);
        --running;
    }

    std::atomic<int> count{0}, running{0}, mostAtOnce{0};
    std::thread::id onThread;
    int pauseMs = 0;
};
} // namespace

TEST (AsapUpdater, OffTheMessageThreadPostsUnlessTheProcessorRendersOffline)
{
    struct Case
    {
        const char* name;
        bool withProcessor, nonRealtime, runsOnCallingThread;
    };
    // Only a processor that is attached and not realtime lets the caller's thread do the work;
    // having no processor counts as realtime.
    const Case cases[] = {
        {"no processor", false, false, false},
        {"realtime processor", true, false, false},
        {"non-realtime processor", true, true, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        qmtest::StubAudioProcessor processor;
        processor.setNonRealtime (c.nonRealtime);
        CountingUpdater updater;
        if (c.withProcessor)
            updater.setProcessor (&processor);

        std::thread::id caller;
        qmtest::runOnOtherThreadAndWait (
            [&]
            {
                caller = std::this_thread::get_id();
                updater.triggerAsapUpdate();
                updater.triggerAsapUpdate();
            });

        // Two triggers run twice at once when rendering offline. In the other cases nothing has
        // run yet, and pumping the loop then gives a single update for both.
        EXPECT_EQ (updater.count, c.runsOnCallingThread ? 2 : 0);
        qmtest::runMessageLoopFor (severalPollsMs);
        EXPECT_EQ (updater.count, c.runsOnCallingThread ? 2 : 1) << "posted updates coalesce";
        EXPECT_EQ (updater.onThread == caller, c.runsOnCallingThread);
    }
}

TEST (AsapUpdater, OnTheMessageThreadCancelsThePostedUpdateAndRunsNow)
{
    CountingUpdater updater;
    qmtest::runOnOtherThreadAndWait ([&] { updater.triggerAsapUpdate(); });
    ASSERT_TRUE (updater.isUpdatePending());

    // Runs inside the call and withdraws the posted update, so pumping afterwards must not raise
    // the count to 2.
    updater.triggerAsapUpdate();
    EXPECT_EQ (updater.count, 1);
    EXPECT_FALSE (updater.isUpdatePending());
    qmtest::runMessageLoopFor (severalPollsMs);
    EXPECT_EQ (updater.count, 1);
}

TEST (AsapUpdater, UpdatesOnTheRenderingThreadAndTheMessageThreadNeverOverlap)
{
    qmtest::StubAudioProcessor processor;
    processor.setNonRealtime (true);
    CountingUpdater updater;
    updater.setProcessor (&processor);
    updater.pauseMs = 1;

    std::atomic<bool> finished{false};
    // Three sources compete for one updater: this thread runs updates directly because the
    // processor is offline, the poster queues them, and the test's thread triggers its own while
    // it pumps the queue.
    std::thread rendering (
        [&]
        {
            for (int i = 0; i < 40; ++i)
                updater.triggerAsapUpdate();
            finished = true;
        });
    // Posted updates from a third thread run on the message thread while the loop is pumped.
    std::thread poster (
        [&]
        {
            // Ends by the flag and not by a count, so posting goes on for as long as the rendering
            // thread is at work.
            while (!finished)
                updater.triggerAsyncUpdate();
        });
    while (!finished)
    {
        updater.triggerAsapUpdate();
        qmtest::runMessageLoopFor (1);
    }
    rendering.join();
    poster.join();
    // Lets an update that was still posted when the threads ended run before the peak is read.
    qmtest::runMessageLoopFor (severalPollsMs);

    // The rendering thread alone accounts for 40 runs. How many the other two add depends on
    // timing, so there is only a lower bound.
    EXPECT_GE (updater.count, 40);
    EXPECT_EQ (updater.mostAtOnce, 1);
}
