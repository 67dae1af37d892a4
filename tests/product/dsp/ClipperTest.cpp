/*
 * Checks the clipper's transfer curves against values worked out by hand and against a sine
 * formula, through both the single-sample and the block path. A Curve holds the arguments for
 * setup, a Point ties one input and its expected output to a Curve, and clipperFor builds the
 * configured clipper from it. Both paths must agree bit for bit, while the curve itself only has
 * to be near the reference.
 */
#include "product/dsp/Clipper.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
struct Curve
{
    const char* name;
    int type;
    float posLimit, negLimit, posKnee, negKnee;
};

const Curve tape{"tape sine knee", Clipper::sineKnee, 2, -1.9f, 0, -0.2f};
const Curve console{"console hard clip", Clipper::hardClip, 0.35f, -0.35f, 0, 0};
const Curve quadratic{"quadratic knee", Clipper::quadraticKnee, 1, -1, 0.5f, -0.5f};
const Curve quadraticGain{"quadratic knee as gain", Clipper::quadraticKneeGain, 1, -1, 0.5f, -0.5f};
const Curve threshold{"soft threshold", Clipper::softThreshold, 2, 0, 1, 0};
const Curve unknown{"unknown type", 7, 1, -1, 0.5f, -0.5f};

struct Point
{
    const Curve* curve;
    float x, expected;
};

// The gain variant answers output divided by input: at x = 2 the quadratic knee gives 1, so the
// gain is 0.5, and -2 gives the same because the signs cancel. The soft threshold values follow (x
// - 1)^2 / 4 up to x = 3 and x - 2 beyond, both giving 1 where they meet.
const Point points[] = {
    {&tape, 1, 2 * std::sin (0.5f)}, // 0.958851
    {&tape, 3.2f, 2},                // beyond c + m*pi/2 = pi
    {&tape, 0, 0},                   // x = c is unchanged
    {&tape, -0.1f, -0.1f},           // between the knees
    {&tape, -0.2f, -0.2f},
    {&tape, -1, -0.2f - 1.7f * std::sin (0.8f / 1.7f)},
    {&tape, -5, -1.9f},
    {&console, 0.5f, 0.35f},
    {&console, -0.35f, -0.35f},
    {&console, -1, -0.35f},
    {&console, 0.2f, 0.2f},
    {&quadratic, 1, 0.875f}, // c + (x - c) - (x - c)^2/(4(e - c))
    {&quadratic, 1.5f, 1},
    {&quadratic, 2, 1},
    {&quadratic, -1, -0.875f},
    {&quadratic, 0.5f, 0.5f},
    {&quadraticGain, 1, 0.875f},
    {&quadraticGain, 2, 0.5f},
    {&quadraticGain, -2, 0.5f},
    {&quadraticGain, 0.2f, 1},
    {&threshold, 0.5f, 0},
    {&threshold, 2, 0.25f},
    {&threshold, 3, 1},
    {&threshold, 4, 2},
    {&unknown, 5, 5},
    {&unknown, -0.7f, -0.7f},
};

Clipper clipperFor (const Curve& c)
{
    Clipper clipper;
    clipper.setup (c.type, c.posLimit, c.negLimit, c.posKnee, c.negKnee);
    return clipper;
}

TEST (Clipper, CurvesAtChosenPoints)
{
    for (const auto& p : points)
    {
        const Clipper clipper = clipperFor (*p.curve);
        EXPECT_NEAR (clipper.processSample (p.x), p.expected, 5e-7f) << p.curve->name << " at " << p.x;
        // The block path takes groups of four; put the point in a group and in the tail.
        float block[6] = {p.x, p.x, p.x, p.x, p.x, p.x};
        clipper.process (block, 6);
        for (float y : block)
            EXPECT_EQ (y, clipper.processSample (p.x)) << p.curve->name << " at " << p.x << " in a block";
    }
}

// The sine knee follows sinf closely over the whole knee and is continuous where it reaches its limits.
TEST (Clipper, SineKneeFollowsTheSineAcrossTheKnee)
{
    // The pointer only selects one of two parameter sets here. Both run the sine knee; the fields
    // of `console` are not used.
    for (const Curve* c : {&tape, &console})
    {
        Clipper clipper;
        clipper.setup (Clipper::sineKnee, c == &tape ? 2.0f : 1.52f, -1.9f, c == &tape ? 0.0f : 0.3f, -0.2f);
        const float e = c == &tape ? 2.0f : 1.52f, knee = c == &tape ? 0.0f : 0.3f;
        const float m = e - knee;
        std::vector<float> xs;
        // From -3 to 6 in steps of 0.001 passes both ends of each knee: the lower limit is reached
        // at about -2.87, the upper at about 3.14 or 2.22.
        for (int i = -3000; i <= 6000; ++i)
            xs.push_back (static_cast<float> (i) * 0.001f);
        std::vector<float> ys = xs;
        clipper.process (ys.data() + 1, static_cast<int> (ys.size()) - 1); // unaligned on purpose
        ys[0] = clipper.processSample (xs[0]);
        for (std::size_t i = 0; i < xs.size(); ++i)
        {
            const float x = xs[i];
            float reference = x;
            if (x > knee)
                reference = x < knee + m * 1.5707964f ? knee + m * std::sin ((x - knee) / m) : e;
            else if (x < -0.2f)
                reference =
                    x > -0.2f - 1.7f * 1.5707964f ? -0.2f - 1.7f * std::sin ((x + 0.2f) / -1.7f) : -1.9f;
            ASSERT_NEAR (ys[i], reference, 4e-7f * 2.0f) << "x = " << x;
            ASSERT_EQ (ys[i], clipper.processSample (x)) << "block and sample paths agree at " << x;
        }
    }
}
} // namespace
