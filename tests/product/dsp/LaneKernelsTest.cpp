/*
 * Feeds the same signals through the scalar filters, oversampler and clipper and through their
 * lane versions, then compares the samples. Filter coefficients are designed by the scalar classes
 * and copied into lanes, so only the processing is under comparison. Filters and oversamplers
 * carry state between frames, so both sides must see the same frames in the same order.
 */
#include "product/dsp/Biquad.h"
#include "product/dsp/Clipper.h"
#include "product/dsp/FirstOrderFilter.h"
#include "product/dsp/Oversampler.h"
#include "product/dsp/StereoLanes.h"
#include "product/dsp/StereoOversampler.h"
#include "tests/product/dsp/Signals.h"

#include <cmath>
#include <gtest/gtest.h>

// The desk runs its stereo chains through the lane kernels; the building blocks are the reference
// arithmetic. Both must give the same samples (the sine knee's polynomials may differ by rounding).
namespace
{
using lanes::Lanes;

Lanes both (float left, float right)
{
    return lanes::stereo (left, right);
}

TEST (LaneKernels, FiltersMatchTheBuildingBlocksToTheBit)
{
    // Left and right get different designs, so swapped lanes or one channel's coefficients used
    // for both would show up as a mismatch.
    Biquad left, right;
    left.sampleRate = right.sampleRate = 48000;
    left.setPeak (0.7f, 4000, 0.4f);
    right.setDualShelf (150, 1.035142183f, 3000, 0.9332543f);
    lanes::Biquad laneBiquad;
    laneBiquad.b0 = both (left.b0, right.b0);
    laneBiquad.b1 = both (left.b1, right.b1);
    laneBiquad.b2 = both (left.b2, right.b2);
    laneBiquad.a1 = both (left.a1, right.a1);
    laneBiquad.a2 = both (left.a2, right.a2);

    FirstOrderFilter firstLeft, firstRight;
    firstLeft.sampleRate = firstRight.sampleRate = 48000;
    firstLeft.setShelf (2700, 2);
    firstRight.setHighPass (13);
    lanes::FirstOrder laneFirst;
    laneFirst.b0 = both (firstLeft.b0, firstRight.b0);
    laneFirst.b1 = both (firstLeft.b1, firstRight.b1);
    laneFirst.a1 = both (firstLeft.a1, firstRight.a1);

    for (int k = 0; k < 40; ++k)
    {
        FrameBuffer l = dsptest::sineFrame (k, 440, 48000), r = dsptest::sineFrame (k, 7000, 48000, 0.5);
        // The lanes send each sample through both filters before taking the next, while the scalar
        // filters below each take a whole frame. The results agree because a filter's output
        // depends only on its present and past input.
        Lanes v[frameSize];
        for (int i = 0; i < frameSize; ++i)
            v[i] = laneFirst.process (laneBiquad.process (both (l.data[i], r.data[i])));
        // These calls overwrite l and r in place, so the lane results must be computed before
        // them.
        left.processFrame (l);
        right.processFrame (r);
        firstLeft.processFrame (l);
        firstRight.processFrame (r);
        for (int i = 0; i < frameSize; ++i)
        {
            ASSERT_EQ (v[i][0], l.data[i]) << "frame " << k << " sample " << i;
            ASSERT_EQ (v[i][1], r.data[i]) << "frame " << k << " sample " << i;
        }
    }
}

TEST (LaneKernels, StereoOversamplerMatchesTwoOversamplers)
{
    StereoOversampler stereo;
    Oversampler left, right;
    for (int k = 0; k < 30; ++k)
    {
        const FrameBuffer l = dsptest::sineFrame (k, 440, 44100),
                          r = dsptest::sineFrame (k, 9000, 44100, 0.7);
        // Each work vector holds two successive oversampled positions of both channels: lanes 0
        // and 1 are left and right at position 2j, lanes 2 and 3 the same at 2j + 1. Vector 3, for
        // example, holds positions 6 and 7.
        Lanes in[frameSize], work[StereoOversampler::workSize], out[frameSize];
        for (int i = 0; i < frameSize; ++i)
            in[i] = both (l.data[i], r.data[i]);
        float workLeft[4 * frameSize], workRight[4 * frameSize];
        stereo.upsample (in, work);
        left.upsample (l.data, workLeft);
        right.upsample (r.data, workRight);
        for (int j = 0; j < StereoOversampler::workSize; ++j)
        {
            ASSERT_EQ (work[j][0], workLeft[2 * j]) << "frame " << k << " up " << j;
            ASSERT_EQ (work[j][1], workRight[2 * j]) << "frame " << k << " up " << j;
            ASSERT_EQ (work[j][2], workLeft[2 * j + 1]) << "frame " << k << " up " << j;
            ASSERT_EQ (work[j][3], workRight[2 * j + 1]) << "frame " << k << " up " << j;
        }
        for (int j = 0; j < StereoOversampler::workSize; ++j) // something non-linear in between
            for (int lane = 0; lane < 4; ++lane)
                work[j][lane] = std::tanh (2.0f * work[j][lane]);
        // The same curve goes over the scalar buffers, so both downsamplers start from identical
        // values and a difference below can only come from downsample().
        for (int n = 0; n < 4 * frameSize; ++n)
        {
            workLeft[n] = std::tanh (2.0f * workLeft[n]);
            workRight[n] = std::tanh (2.0f * workRight[n]);
        }
        FrameBuffer outLeft, outRight;
        stereo.downsample (out, work);
        left.downsample (outLeft.data, workLeft);
        right.downsample (outRight.data, workRight);
        for (int i = 0; i < frameSize; ++i)
        {
            ASSERT_EQ (out[i][0], outLeft.data[i]) << "frame " << k << " down " << i;
            ASSERT_EQ (out[i][1], outRight.data[i]) << "frame " << k << " down " << i;
        }
    }
}

TEST (LaneKernels, ClipsMatchTheClipper)
{
    Clipper hard, sine;
    hard.setup (Clipper::hardClip, 1.52f, -1.52f, 0, 0);
    // The arguments are not symmetric, 2 against -1.9 and 0 against -0.2, so a kernel that
    // mirrored one polarity onto the other would fail.
    sine.setup (Clipper::sineKnee, 2, -1.9f, 0, -0.2f);
    lanes::HardClip laneHard;
    laneHard.positive = lanes::splat (1.52f);
    laneHard.negative = lanes::splat (-1.52f);
    lanes::SineKnee laneSine;
    laneSine.setup (2, -1.9f, 0, -0.2f);
    // Covers -6 to 6 in steps of 0.001, well past both limits. Deriving x from an integer keeps
    // rounding errors from adding up along the sweep.
    for (int i = -6000; i <= 6000; ++i)
    {
        const float x = static_cast<float> (i) * 0.001f;
        ASSERT_EQ (laneHard.process (lanes::splat (x))[0], hard.processSample (x)) << x;
        ASSERT_NEAR (laneSine.process (lanes::splat (x))[0], sine.processSample (x), 1e-6f) << x;
        // This variant must be right for negative input too, so it runs over the whole sweep and
        // not only its positive half.
        ASSERT_NEAR (laneSine.processRarelyNegative (lanes::splat (x))[0], sine.processSample (x), 1e-6f)
            << x;
    }
}
} // namespace
