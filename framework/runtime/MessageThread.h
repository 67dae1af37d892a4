#pragma once

#include <juce_events/juce_events.h>

namespace zq
{
/** Whether a message manager exists and the caller runs on its thread, as JUCE's
    MessageManager::existsAndIsCurrentThread answers, but without the lock JUCE takes for it: each
    thread works the answer out once per message manager and then only compares a pointer. So
    the audio thread may ask it. Any thread.
*/
inline bool isMessageThread() noexcept
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return false;

    thread_local const juce::MessageManager* answeredFor = nullptr;
    thread_local bool answer = false;
    if (answeredFor != manager)
    {
        answer = manager->isThisTheMessageThread();
        answeredFor = manager;
    }
    return answer;
}
} // namespace zq
