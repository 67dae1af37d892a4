#pragma once

#include <cstdint>

// The tape reels' start-and-stop rule, apart from the sprites they turn. Message thread.
namespace desk
{
/** Whether the reels may turn this tick. Mode 0 never; mode 1 while the window is active and
    for 1.5 s after (lastActiveTime is kept here, in the approximate millisecond counter); any
    other mode whenever the tape runs. Counter arithmetic is unsigned, so it holds across the
    counter's wrap. */
bool reelsShouldTurn (bool tapeRunning, int animationMode, bool windowActive, uint32_t approximateNow,
                      uint32_t& lastActiveTime) noexcept;

/** The same rule, asking the window's state (a callable giving bool) only where it counts: mode 1
    with the tape running. Every tick asks, and the window system need not answer for nothing. */
template <typename IsWindowActive>
bool reelsShouldTurnAsking (bool tapeRunning, int animationMode, IsWindowActive&& isWindowActive,
                            uint32_t approximateNow, uint32_t& lastActiveTime)
{
    const bool asks = tapeRunning && animationMode == 1;
    return reelsShouldTurn (tapeRunning, animationMode, asks && isWindowActive(), approximateNow,
                            lastActiveTime);
}

/** The reels' animation: one frame every 50 ms from where they stood, each reel wrapping at its
    own frame count. The first tick that may turn only records the start. The running state is
    its own flag and the elapsed time is an unsigned difference, so the reels turn at any uptime
    of the millisecond counter. */
class ReelAnimation
{
public:
    struct Reel
    {
        int frame = 0;     // the frame shown now
        int numFrames = 0; // the box's frame count
    };

    /** Advances both reels for a tick at `now` (millisecond counter). */
    void tick (bool shouldTurn, uint32_t now, Reel& left, Reel& right) noexcept;

    bool isRunning() const noexcept { return running; }

private:
    bool running = false;
    uint32_t startTime = 0;
    int leftStartFrame = -1, rightStartFrame = -1;
};
} // namespace desk
