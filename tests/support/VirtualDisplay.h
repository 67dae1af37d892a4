#pragma once

namespace qmtest
{
// Starts one Xvfb server for this test program (on a display number it picks itself) and points
// DISPLAY at it, before the first window opens. The server is ended by its pid at program exit,
// after JUCE has closed its connection. Returns false when Xvfb could not be started.
bool ensureVirtualDisplay();

// The same display with openbox running on it, for tests where focus, stacking or the window
// manager's atoms matter. Openbox is ended by its pid at program exit, before the display.
// Returns false when either could not be started.
bool ensureVirtualDisplayWithWindowManager();
} // namespace qmtest
