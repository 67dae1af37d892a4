#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <set>

namespace zq
{
class RealtimeSafeNotifier;

/** The one process-wide thread ("RealtimeSafeNotifier dispatcher") that polls every 20 ms for
    notifiers raised off the message thread and posts one dispatch pass to the message thread.

    It never waits for the message thread: the pass is posted (at most one queued at a time) and
    the poll sleeps on the thread's event, so a stop ends it at once, even from inside a pass. It
    runs while at least one notifier is registered; it is also stopped, before JUCE's message
    manager goes, by JUCE's shutdown (and may be stopped earlier with stop()).

    Registry and dispatch pass: message thread only.
*/
class DispatcherThread : public juce::Thread
{
public:
    static DispatcherThread& getInstance();

    ~DispatcherThread() override;

    void registerNotifier (RealtimeSafeNotifier*);
    void unregisterNotifier (RealtimeSafeNotifier*);

    /** Message thread: handles every registered notifier whose pending mark was set. */
    void dispatchPending();

    /** Any thread but the dispatcher's: some notifier was raised off the message thread. */
    void notePending() noexcept { anyPending.exchange (true); }

    /** Stops the thread; the next registration starts it again. */
    void stop();

    static constexpr int pollIntervalMs = 20;
    static constexpr int stopTimeoutMs = 5000;
    static constexpr int exitStopTimeoutMs = 10000;

private:
    DispatcherThread();
    void run() override;
    void start_();
    void stopWithin_ (int timeoutMs);

    class ShutdownGuard;

    std::atomic<bool> anyPending{false};
    std::atomic<bool> passQueued{false};
    std::set<RealtimeSafeNotifier*> notifiers;
    ShutdownGuard* shutdownGuard = nullptr; // owned by JUCE's DeletedAtShutdown list
};
} // namespace zq
