#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
/** Asks the window manager what frame it will put around a native window that is not mapped yet,
    and waits for the answer to be written on the window (at most `timeoutMilliseconds`).

    JUCE places a window with a native title bar by subtracting the frame from the position it is
    given, but learns the frame only once the window manager has framed a mapped window: a window
    placed before its first map lands off by the title bar. With the answer on the window, the peer
    reads it at its next change of bounds. Returns whether the frame's size is on the window; false
    without a window manager or with one that does not answer such requests. Message thread. */
bool waitForFrameExtents (const juce::ComponentPeer& peer, int timeoutMilliseconds);
} // namespace zq
