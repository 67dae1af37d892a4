/*
 * Checks the mapping from a meter table number and a level in dB to a needle frame. One test walks
 * hand-picked levels between, below and above the scale points. The other walks the printed points
 * themselves, so a failure there means a wrong table, while a failure only in the first points at
 * interpolation, rounding or limiting.
 */
#include "product/editor/MeterAnimation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// One level on one scale with the frame expected for it. The last member is printed when the check
// fails, so it names the rule the row stands for.
struct NeedleCase
{
    // 0 is tape, 1 n80, 2 S4000 and 3 T88, the same numbers as in the printed scales below.
    int table;
    float db;
    int frame;
    const char* why;
};

// Points and rounding cases worked out from the printed scales by hand.
constexpr NeedleCase needleCases[] = {
    {0, -20.0f, 63, "tape: first point"},
    {0, 0.0f, 190, "tape: 0 dB point"},
    {0, 3.0f, 256, "tape: last point"},
    {0, 4.0f, 256, "tape: extrapolated 278, limited"},
    {0, -30.0f, 46, "tape: extrapolated below the first point"},
    {0, -40.0f, 36, "tape: extrapolated 29, limited"},
    {0, -2.0f, 156, "tape: 155.5 rounds to even"},
    {0, 0.5f, 200, "tape: 200.5 rounds to even"},
    {1, -1.5f, 161, "n80: between -2 and -1"},
    {1, -30.0f, 40, "n80: extrapolated, above the limit"},
    {1, 3.0f, 249, "n80: last point"},
    {2, -1.0f, 172, "S4000: point"},
    {2, -4.0f, 126, "S4000: 126.0 between -5 and -3"},
    {3, 0.0f, 202, "T88: 201.5 rounds to even, no point at 0 dB"},
    {3, 6.0f, 256, "T88: above the last point, limited"},
    {3, -40.0f, 55, "T88: extrapolated"},
    {3, 5.0f, 247, "T88: last point"},
    {2, -10000.0f, 36, "silence rests on the lowest frame"},
    {1, -std::numeric_limits<float>::infinity(), 36, "minus infinity"},
    {0, std::numeric_limits<float>::infinity(), 256, "plus infinity"},
    {0, std::numeric_limits<float>::quiet_NaN(), 36, "not a number"},
};

// Between two points the frame is linear: tape at -2 dB is halfway from 140 to 171, so 155.5,
// which rounds to 156. Outside the scale the nearest segment's slope goes on: from -20 to -30 dB
// tape loses another 17 frames, 63 to 46. Results stay within 36 to 256.
TEST (NeedleFrame, FollowsEachDesignsScale)
{
    for (const auto& c : needleCases)
        EXPECT_EQ (desk::needleFrameFor (c.table, c.db), c.frame) << c.why;
}

// Every point printed on the four scales, in rising order: each shows its own frame exactly.
struct PrintedScale
{
    int table;
    const char* design;
    std::vector<std::pair<float, int>> points; // (dB, frame)
};

// The scales don't share their dB positions: T88 has no point at 0 dB and goes on to 5 dB, and
// only n80 has one at -2 dB.
const PrintedScale printedScales[] = {
    {0,
     "tape",
     {{-20, 63},
      {-10, 80},
      {-7, 99},
      {-5, 115},
      {-3, 140},
      {-1, 171},
      {0, 190},
      {1, 211},
      {2, 234},
      {3, 256}}},
    {1,
     "n80",
     {{-20, 61},
      {-10, 82},
      {-7, 100},
      {-5, 117},
      {-3, 140},
      {-2, 153},
      {-1, 169},
      {0, 186},
      {1, 204},
      {2, 226},
      {3, 249}}},
    {2,
     "S4000",
     {{-20, 62},
      {-10, 78},
      {-7, 96},
      {-5, 113},
      {-3, 139},
      {-1, 172},
      {0, 191},
      {1, 213},
      {2, 235},
      {3, 256}}},
    {3,
     "T88",
     {{-20, 91}, {-10, 109}, {-7, 125}, {-5, 143}, {-3, 167}, {-1, 191}, {1, 212}, {3, 230}, {5, 247}}},
};

TEST (NeedleFrame, EveryPrintedPointOfEveryScale)
{
    for (const auto& scale : printedScales)
        for (const auto& [db, frame] : scale.points)
            EXPECT_EQ (desk::needleFrameFor (scale.table, db), frame)
                << scale.design << " at " << db << " dB";
}
} // namespace
