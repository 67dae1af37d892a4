/*
 * Checks the two halves of the tape reels' movement: the decision whether they should turn, and
 * the animation that turns elapsed milliseconds into frames. The decision keeps the time the
 * window was last active in a variable owned by the caller, and the animation changes reels that
 * the caller owns. Both take the time as a 32-bit millisecond counter, so the tests pass made-up
 * times and cover the counter's wrap.
 */
#include "product/editor/ReelAnimation.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace
{
// The calls build on each other: the last argument is read and written, so the time stored by an
// active call decides the later inactive ones.
TEST (ReelsShouldTurn, ModesAndTheGraceAfterTheWindowWasActive)
{
    uint32_t lastActive = 0;
    EXPECT_FALSE (desk::reelsShouldTurn (false, 2, true, 10000, lastActive)) << "tape not running";
    EXPECT_FALSE (desk::reelsShouldTurn (true, 0, true, 10000, lastActive)) << "mode 0";
    EXPECT_TRUE (desk::reelsShouldTurn (true, 2, false, 10000, lastActive)) << "mode 2 ignores the window";
    EXPECT_TRUE (desk::reelsShouldTurn (true, -3, false, 10000, lastActive)) << "any other mode too";

    lastActive = 0;
    EXPECT_FALSE (desk::reelsShouldTurn (true, 1, false, 10000, lastActive)) << "never active";
    EXPECT_TRUE (desk::reelsShouldTurn (true, 1, true, 10000, lastActive));
    EXPECT_EQ (lastActive, 10000u);
    // 11500 - 10000 is exactly 1500 ms and still counts; one millisecond more doesn't.
    EXPECT_TRUE (desk::reelsShouldTurn (true, 1, false, 11500, lastActive)) << "within the 1.5 s";
    EXPECT_FALSE (desk::reelsShouldTurn (true, 1, false, 11501, lastActive)) << "after the 1.5 s";
    EXPECT_TRUE (desk::reelsShouldTurn (true, 1, true, 20000, lastActive)) << "active again";

    // Across the counter's wrap.
    lastActive = 0xffffff00u;
    // Unsigned subtraction carries over the wrap: 0x100 - 0xffffff00 is 0x200, or 512 ms, within
    // the grace. The next call gives 0x700, or 1792 ms, which is past it.
    EXPECT_TRUE (desk::reelsShouldTurn (true, 1, false, 0x00000100u, lastActive));
    EXPECT_FALSE (desk::reelsShouldTurn (true, 1, false, 0x00000600u, lastActive));
}

// The asking variant takes a function in place of the window's state. Counting its calls shows
// that it runs once in mode 1 with the tape running, and not at all where the answer can't change
// the result.
TEST (ReelsShouldTurn, TheWindowIsAskedOnlyWhereItsAnswerCounts)
{
    struct Case
    {
        const char* what;
        bool tapeRunning;
        int mode;
        bool active, asked, turns;
    };
    const Case cases[] = {{"mode 1, active", true, 1, true, true, true},
                          {"mode 1, never active", true, 1, false, true, false},
                          {"tape not running", false, 1, true, false, false},
                          {"mode 0", true, 0, true, false, false},
                          {"mode 2", true, 2, false, false, true}};
    for (const auto& c : cases)
    {
        uint32_t lastActive = 0;
        int asked = 0;
        const auto turns = desk::reelsShouldTurnAsking (
            c.tapeRunning, c.mode, [&] { return ++asked, c.active; }, 10000, lastActive);
        EXPECT_EQ (turns, c.turns) << c.what;
        EXPECT_EQ (asked, c.asked ? 1 : 0) << c.what;
        // The time is stored only when mode 1 finds the window active; in mode 2 the reels turn
        // but the variable stays 0.
        EXPECT_EQ (lastActive, c.turns && c.mode == 1 ? 10000u : 0u) << c.what;
    }
}

// An animation with two reels of 36 frames that start at different frames, so that one of them
// wraps early in a test.
struct ReelRig
{
    desk::ReelAnimation animation;
    desk::ReelAnimation::Reel left{5, 36}, right{30, 36};
    void tick (bool turn, uint32_t now) { animation.tick (turn, now, left, right); }
};

// Frames come from the time since the start, one for each full 50 ms: 49 ms gives none, 50 ms one
// and 500 ms ten. Ticks may therefore come late or be skipped without the reels losing speed.
TEST (ReelAnimation, StartsOnTheNextTickAdvancesEvery50MsWrapsAndKeepsItsFramesWhenStopped)
{
    ReelRig rig;
    rig.tick (true, 1000);
    EXPECT_TRUE (rig.animation.isRunning());
    EXPECT_EQ (rig.left.frame, 5) << "the first tick only records the start";
    rig.tick (true, 1049);
    EXPECT_EQ (rig.left.frame, 5);
    rig.tick (true, 1050);
    EXPECT_EQ (rig.left.frame, 6);
    rig.tick (true, 1000 + 50 * 10);
    EXPECT_EQ (rig.left.frame, 15);
    EXPECT_EQ (rig.right.frame, 4) << "30 + 10 wraps at 36";

    rig.tick (false, 1000 + 50 * 11);
    EXPECT_FALSE (rig.animation.isRunning());
    EXPECT_EQ (rig.left.frame, 16) << "the stopping tick sets the frames once more";
    rig.tick (false, 90000);
    EXPECT_EQ (rig.left.frame, 16) << "stopped reels stay";

    // The start time and the starting frame are taken anew here: 100 ms later the left reel is at
    // 16 + 2 = 18, and the long stop adds nothing.
    rig.tick (true, 100000);
    rig.tick (true, 100100);
    EXPECT_EQ (rig.left.frame, 18) << "a new start goes on from where they stood";
}

// The starts lie just below 2^31, just above it, just below 2^32 and at 0. The last one shows that
// a start time of 0 isn't taken for "not started".
TEST (ReelAnimation, TurnsAtAnyUptimeOfTheMillisecondCounter)
{
    for (const uint32_t start : {0x7fffffe0u, 0x80000010u, 0xffffffc0u, 0u})
    {
        ReelRig rig;
        rig.tick (true, start);
        rig.tick (true, start + 100u); // may wrap past 2^31 or 2^32
        EXPECT_TRUE (rig.animation.isRunning()) << start;
        EXPECT_EQ (rig.left.frame, 7) << start;
        EXPECT_EQ (rig.right.frame, 32) << start;
    }
}

// A frame count of 0 must not reach the wrap, which would divide by zero. The other reel still
// advances, 500 / 50 = 10 frames.
TEST (ReelAnimation, ABoxWithoutFramesLeavesItsReelAlone)
{
    desk::ReelAnimation animation;
    desk::ReelAnimation::Reel left{3, 0}, right{0, 36};
    animation.tick (true, 0, left, right);
    animation.tick (true, 500, left, right);
    EXPECT_EQ (left.frame, 3);
    EXPECT_EQ (right.frame, 10);
}
} // namespace
