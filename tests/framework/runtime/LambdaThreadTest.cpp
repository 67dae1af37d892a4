/*
 * Runs real threads and a real timer to check who runs a stored function, who releases it and how
 * it is stopped. The launcher owns many threads: a finished one is removed through the message
 * loop, while destroying the launcher stops those still running. LambdaThread reuses one thread
 * for one function after another, and LambdaTimer calls its function from the message loop.
 * Atomics and events hold the threads at known points, so the checks do not depend on scheduling.
 */
#include "framework/runtime/LambdaThreadLauncher.h"
#include "framework/runtime/LambdaTimer.h"
#include "tests/support/MessageLoop.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Records on which thread the last copy of a body's capture is destroyed.
struct CaptureWitness
{
    explicit CaptureWitness (std::atomic<bool>& releasedOnMessageThreadFlag)
        : releasedOnMessageThread (releasedOnMessageThreadFlag)
    {
    }
    // The witness is held by shared pointers, so this runs on whichever thread drops the last of
    // them.
    ~CaptureWitness() { releasedOnMessageThread = juce::MessageManager::existsAndIsCurrentThread(); }
    std::atomic<bool>& releasedOnMessageThread;
};
} // namespace

TEST (LambdaThreadLauncher, AFinishedThreadRemovesItselfOnTheMessageThread)
{
    zq::LambdaThreadLauncher launcher;
    // The two message thread flags start as true, the value that fails, so a body that never ran
    // or a capture that was never released cannot pass.
    std::atomic<bool> go{false}, ran{false}, ranOnMessageThread{true}, releasedOnMessageThread{true};
    auto witness = std::make_shared<CaptureWitness> (releasedOnMessageThread);

    zq::LambdaThreadLauncher::LaunchOptions options;
    options.name = "worker";
    options.stopTimeoutMs = 2000;
    options.body = [&, witness]
    {
        // Holds the body until the test has dropped its own copies of the capture. Otherwise the
        // worker might finish first and the last release would happen on the test's thread.
        while (!go)
            std::this_thread::yield();
        ranOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        ran = juce::Thread::getCurrentThread()->getThreadName() == "worker";
    };
    witness.reset();
    launcher.launch (options);
    options.body = nullptr; // the launcher keeps its own copy
    go = true;

    // The removal arrives through the message loop, so the count falls to zero only while the loop
    // is pumped.
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return launcher.getNumThreads() == 0; }));
    EXPECT_TRUE (ran);
    EXPECT_FALSE (ranOnMessageThread);
    EXPECT_FALSE (releasedOnMessageThread) << "captures are released on the worker thread";
}

TEST (LambdaThreadLauncher, DestroyingItStopsItsThreadsInLaunchOrderWithoutTheirRemoval)
{
    // These stand outside the launcher's scope because the bodies still write to them while its
    // destructor runs.
    std::mutex mutex;
    std::vector<int> endedInOrder;
    std::atomic<int> started{0};
    {
        zq::LambdaThreadLauncher launcher;
        for (int index = 0; index < 3; ++index)
        {
            zq::LambdaThreadLauncher::LaunchOptions options;
            options.name = "worker " + juce::String (index);
            options.stopTimeoutMs = 5000;
            options.body = [&, index]
            {
                ++started;
                // A body ends only once it is asked to. The order 0, 1, 2 therefore shows that the
                // launcher asks one thread and waits for its end before it asks the next.
                while (!juce::Thread::currentThreadShouldExit())
                    juce::Thread::sleep (1);
                const std::lock_guard<std::mutex> hold (mutex);
                endedInOrder.push_back (index);
            };
            launcher.launch (options);
        }
        // Every body must be in its loop before the launcher goes, so that each has an index to
        // record.
        while (started < 3)
            std::this_thread::yield();
        EXPECT_EQ (launcher.getNumThreads(), 3);
    }

    EXPECT_EQ (endedInOrder, (std::vector<int>{0, 1, 2}));
    // No removal was posted by the stopped threads: pumping now touches no dead launcher.
    qmtest::runMessageLoopFor (50);
}

TEST (LambdaThreadLauncher, AThreadThatOutlivesItsTimeOutIsLeftToEndNotKilled)
{
    // The body outlives the launcher and may still be running when the test returns, so it shares
    // ownership of what it touches late. The started flag can be a plain reference: it is written
    // once, and the test waits for that write.
    auto release = std::make_shared<juce::WaitableEvent>();
    auto bodyEnded = std::make_shared<std::atomic<bool>> (false);
    std::atomic<bool> started{false};
    {
        zq::LambdaThreadLauncher launcher;
        zq::LambdaThreadLauncher::LaunchOptions options;
        options.name = "stubborn";
        options.stopTimeoutMs = 20;
        options.body = [&started, release, bodyEnded]
        {
            started = true;
            release->wait (-1); // never looks at whether it should exit
            *bodyEnded = true;
        };
        launcher.launch (options);
        while (!started)
            std::this_thread::yield();
    }

    EXPECT_FALSE (*bodyEnded) << "the launcher returned after the time-out without ending the body";
    // Lets the abandoned body finish, so that no thread is left waiting after the test.
    release->signal();
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return bodyEnded->load(); }));
}

TEST (LambdaThread, StartWithWhileRunningKeepsTheRunningFunctionAndRestartsLater)
{
    zq::LambdaThread thread ("lambda");
    juce::WaitableEvent release;
    std::atomic<int> first{0}, second{0};

    thread.startWith (
        [&]
        {
            ++first;
            release.wait (-1);
        });
    // The thread must be inside its first function before the next call, or that call would not
    // meet a running thread.
    while (first == 0)
        std::this_thread::yield();

    // This function is dropped, not queued: after the thread exits, the second counter is still 0.
    thread.startWith ([&] { ++second; });
    release.signal();
    ASSERT_TRUE (thread.waitForThreadToExit (5000));
    EXPECT_EQ (first, 1);
    EXPECT_EQ (second, 0);

    thread.startWith ([&] { ++second; });
    // The stop follows the start at once, yet the function must still have run exactly once.
    ASSERT_TRUE (zq::stopThreadCleanly (thread, 5000));
    EXPECT_EQ (first, 1);
    EXPECT_EQ (second, 1);
}

TEST (LambdaTimer, RunsItsFunctionOnTheMessageThreadInsideTheCallback)
{
    zq::LambdaTimer timer;
    int runs = 0;
    bool sawInCallback = false;
    // A JUCE timer repeats until stopped, so the function stops it from inside the first call and
    // the count stays at 1.
    timer.function = [&]
    {
        ++runs;
        sawInCallback = timer.isInCallback();
        timer.stopTimer();
    };
    timer.startTimer (1);

    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return runs == 1; }));
    EXPECT_TRUE (sawInCallback);
    // The mark must be cleared once the callback returns, not merely set when it begins.
    EXPECT_FALSE (timer.isInCallback());
}
