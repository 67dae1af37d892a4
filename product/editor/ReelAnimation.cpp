/*
 * Decides whether the two reels may turn and computes each frame from the time elapsed since the
 * start, so late ticks cause no drift.
 */
#include "product/editor/ReelAnimation.h"

namespace desk
{
namespace
{
constexpr uint32_t activeGraceMs = 1500, msPerReelFrame = 50;
} // namespace

bool reelsShouldTurn (bool tapeRunning, int animationMode, bool windowActive, uint32_t approximateNow,
                      uint32_t& lastActiveTime) noexcept
{
    if (!tapeRunning || animationMode == 0)
        return false;
    if (animationMode != 1)
        return true;
    if (windowActive)
        lastActiveTime = approximateNow;
    // With lastActiveTime 4294967000 and a counter wrapped round to 704, the difference is 1000,
    // still within the grace period.
    return approximateNow - lastActiveTime <= activeGraceMs;
}

void ReelAnimation::tick (bool shouldTurn, uint32_t now, Reel& left, Reel& right) noexcept
{
    if (running)
    {
        // Whole steps only: 120 ms gives 2, taking frame 9 of 10 to frame 1.
        const auto steps = static_cast<int64_t> ((now - startTime) / msPerReelFrame);
        if (left.numFrames > 0)
            left.frame = static_cast<int> ((leftStartFrame + steps) % left.numFrames);
        if (right.numFrames > 0)
            right.frame = static_cast<int> ((rightStartFrame + steps) % right.numFrames);
        // Cleared after the frames advance, so the stopping tick still moves the reels.
        running = shouldTurn;
    }
    else if (shouldTurn)
    {
        running = true;
        startTime = now;
        leftStartFrame = left.frame;
        rightStartFrame = right.frame;
    }
}
} // namespace desk
