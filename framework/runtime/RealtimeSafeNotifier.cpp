/*
 * Runs a handler at once on the message thread, or marks the notifier pending and leaves the run
 * to the dispatcher, which knows it from construction to destruction.
 */
#include "framework/runtime/RealtimeSafeNotifier.h"

#include "framework/runtime/DispatcherThread.h"
#include "framework/runtime/MessageThread.h"

#include <juce_events/juce_events.h>

namespace zq
{
RealtimeSafeNotifier::RealtimeSafeNotifier()
{
    DispatcherThread::getInstance().registerNotifier (this);
}

RealtimeSafeNotifier::~RealtimeSafeNotifier()
{
    DispatcherThread::getInstance().unregisterNotifier (this);
}

void RealtimeSafeNotifier::notify()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || isMessageThread())
    {
        // Cleared before the handler runs, so a raise from another thread meanwhile marks it anew.
        pending.exchange (false);
        handleNotification();
        return;
    }

    pending.exchange (true);
    DispatcherThread::getInstance().notePending();
}

void RealtimeSafeNotifier::handleNotification()
{
    if (function)
        function();
}
} // namespace zq
