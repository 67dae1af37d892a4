#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace qmtest
{
// Only in test programs built with JUCE_MAIN: the test body runs on the message thread.
void runMessageLoopFor (int milliseconds);

// Pumps the message loop until `done` answers true; false when the time-out passed first.
bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMilliseconds = 5000);
} // namespace qmtest
