#pragma once

#include <atomic>
#include <functional>

namespace zq
{
/** A notification that any thread may raise, the audio thread included.

    Raised on the message thread (or when no message manager exists) it is handled at once, on
    the calling thread. Raised elsewhere it costs two atomic exchanges: the notifier is marked
    pending and the shared DispatcherThread hands it to the message thread at its next poll
    (every 20 ms), where it is handled once however often it was raised in between.

    Construct and destroy notifiers on the message thread: the dispatcher's registry has no lock.
*/
class RealtimeSafeNotifier
{
public:
    RealtimeSafeNotifier();
    virtual ~RealtimeSafeNotifier();

    RealtimeSafeNotifier (const RealtimeSafeNotifier&) = delete;
    RealtimeSafeNotifier& operator= (const RealtimeSafeNotifier&) = delete;

    /** Any thread. Off the message thread: no allocation, lock or system call. */
    void notify();

    /** Clears the pending mark and answers whether it was set. A caller that has just done the
        notifier's work by other means uses it to cancel the pending run. */
    bool consumePending() noexcept { return pending.exchange (false); }

    bool isPending() const noexcept { return pending.load(); }

    /** Message thread (or the caller's thread without a message manager). Calls `function`. */
    virtual void handleNotification();

    /** What the default handleNotification runs; empty unless the owner assigns it. */
    std::function<void()> function;

private:
    std::atomic<bool> pending{false};
};
} // namespace zq
