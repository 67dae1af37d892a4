#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace qmtest
{
// Only in test programs built with JUCE_MAIN: the test body runs on the message thread.
void runMessageLoopFor (int milliseconds);

// Pumps the message loop until `done` answers true; false when the time-out passed first. The
// default bound is for what the X server and the window manager do (a menu window mapped, a
// window activated): on a machine running several test runs at once that took more than 5 s.
bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMilliseconds = 20000);
} // namespace qmtest
