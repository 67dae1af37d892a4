#pragma once

namespace qmtest
{
// Starts one Xvfb server for this test program (on a display number it picks itself) and points
// DISPLAY at it, before the first window opens. The server is ended by its pid at program exit,
// after JUCE has closed its connection. Returns false when Xvfb could not be started.
bool ensureVirtualDisplay();
} // namespace qmtest
