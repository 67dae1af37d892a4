#include "framework/runtime/DispatcherThread.h"

#include "framework/runtime/RealtimeSafeNotifier.h"

#include <juce_events/juce_events.h>

namespace zq
{
// JUCE deletes these objects just before its message manager: the dispatcher must not be
// posting to a message manager that is going away.
class DispatcherThread::ShutdownGuard : public juce::DeletedAtShutdown
{
public:
    explicit ShutdownGuard (DispatcherThread& ownerToStop)
        : owner (&ownerToStop)
    {
    }

    ~ShutdownGuard() override
    {
        if (owner != nullptr)
        {
            owner->shutdownGuard = nullptr;
            owner->stop();
        }
    }

    DispatcherThread* owner;
};

DispatcherThread& DispatcherThread::getInstance()
{
    static DispatcherThread instance;
    return instance;
}

DispatcherThread::DispatcherThread()
    : juce::Thread ("RealtimeSafeNotifier dispatcher")
{
}

DispatcherThread::~DispatcherThread()
{
    stopWithin_ (exitStopTimeoutMs);
    // JUCE never shut down: its shutdown list may be gone already, so the guard is left in it.
    if (shutdownGuard != nullptr)
        shutdownGuard->owner = nullptr;
}

void DispatcherThread::registerNotifier (RealtimeSafeNotifier* notifier)
{
    notifiers.insert (notifier);
    start_();
}

void DispatcherThread::unregisterNotifier (RealtimeSafeNotifier* notifier)
{
    notifiers.erase (notifier);
    if (notifiers.empty())
        stop();
}

void DispatcherThread::stop()
{
    stopWithin_ (stopTimeoutMs);
}

void DispatcherThread::start_()
{
    if (isThreadRunning())
        return;

    // A pass queued before an earlier stop may have been dropped with its message manager.
    passQueued.exchange (false);
    startThread();

    if (shutdownGuard == nullptr)
        shutdownGuard = new ShutdownGuard (*this); // JUCE's shutdown list owns it
}

void DispatcherThread::stopWithin_ (int timeoutMs)
{
    // The loop below waits on the thread's event, which notify() sets, so it ends at once.
    // Never juce::Thread::stopThread: on a time-out that would kill the thread.
    signalThreadShouldExit();
    juce::Thread::notify();
    const bool ended = waitForThreadToExit (timeoutMs);
    jassert (ended);
    juce::ignoreUnused (ended);
}

void DispatcherThread::run()
{
    while (!threadShouldExit())
    {
        wait (pollIntervalMs);

        if (threadShouldExit() || !anyPending.exchange (false))
            continue;
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            continue;

        // One pass in the queue sees every mark set before it starts, so a second is not needed.
        if (passQueued.exchange (true))
            continue;

        if (!juce::MessageManager::callAsync (
                [this]
                {
                    passQueued.exchange (false);
                    dispatchPending();
                }))
            passQueued.exchange (false);
    }
}

void DispatcherThread::dispatchPending()
{
    // A handler may destroy notifiers (itself included) or make new ones: after each handler,
    // continue from the position the handled pointer had rather than from a stale iterator.
    auto it = notifiers.begin();
    while (it != notifiers.end())
    {
        auto* notifier = *it;
        if (notifier->consumePending())
        {
            notifier->handleNotification();
            it = notifiers.upper_bound (notifier);
        }
        else
        {
            ++it;
        }
    }
}
} // namespace zq
