#pragma once

#include "framework/runtime/LambdaThread.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

namespace zq
{
/** Fire-and-forget worker threads. Each launch makes a named thread that runs its body once,
    then removes and deletes itself on the message thread. The launcher owns the threads that
    are still alive and, when destroyed, asks each to exit and waits for it (its own time-out).

    launch: any thread. Removal: message thread.
*/
class LambdaThreadLauncher
{
public:
    struct LaunchOptions
    {
        std::function<void()> body;
        juce::String name;
        int stopTimeoutMs = -1; // how long a stop waits for the thread; -1 without limit
    };

    class LaunchedThread : public LambdaThread, private juce::AsyncUpdater
    {
    public:
        LaunchedThread (LambdaThreadLauncher& owner, const LaunchOptions& options);
        ~LaunchedThread() override;

        void run() override;
        int getStopTimeoutMs() const noexcept { return stopTimeoutMs; }

    private:
        void handleAsyncUpdate() override;

        const int stopTimeoutMs;
        LambdaThreadLauncher& launcher;
    };

    LambdaThreadLauncher() = default;
    ~LambdaThreadLauncher();

    LambdaThreadLauncher (const LambdaThreadLauncher&) = delete;
    LambdaThreadLauncher& operator= (const LambdaThreadLauncher&) = delete;

    /** The process-wide launcher, made on first use, destroyed at process exit. */
    static LambdaThreadLauncher& getDefault();

    void launch (const LaunchOptions& options);

    /** Message thread: unlinks, stops and deletes a listed thread; nothing for any other. */
    void remove (LaunchedThread* thread);

    int getNumThreads() const;

private:
    // A thread that outlives its time-out is never killed and never deleted while it runs: it
    // is abandoned, ends on its own without touching the launcher, and is deleted once it has
    // (at the latest when JUCE shuts down).
    static void stopAndDelete_ (std::unique_ptr<LaunchedThread> thread);

    std::vector<std::unique_ptr<LaunchedThread>> threads; // in the order of launch
    juce::CriticalSection lock;
};
} // namespace zq
