/*
 * Checks the noise generator's integer sequence and its conversion to float, then the frame
 * operations that fill and combine samples. Expected noise comes from a second copy of the
 * recurrence, which a test advances in step with the shared generator. That generator's state
 * outlives a test, so the tests that draw from it hold a NoiseState for their whole body.
 */
#include "product/dsp/FrameBuffer.h"
#include "product/dsp/NoiseGenerator.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace
{
// Sets the shared generator for one test and puts it back afterwards.
class NoiseState
{
public:
    // The old state is read in the initializer, before the body overwrites it. The destructor
    // restores it even when a failed ASSERT leaves the test early.
    explicit NoiseState (std::uint32_t state)
        : saved (NoiseGenerator::state())
    {
        NoiseGenerator::setState (state);
    }
    ~NoiseState() { NoiseGenerator::setState (saved); }

private:
    std::uint32_t saved;
};

// Advances the caller's state, so repeated calls walk the sequence. The low 30 bits are scaled so
// that 0 gives -1 and 0x20000000 gives 0.
float expectedDraw (std::uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return static_cast<float> (state & 0x3fffffffu) / 536870912.0f - 1.0f;
}

TEST (NoiseGenerator, FollowsThePublishedCongruentialSequence)
{
    NoiseState scope (1);
    // From state 1 the new state is 1103527590; its low 30 bits are 29785766, which gives about
    // -0.9445.
    EXPECT_FLOAT_EQ (NoiseGenerator::draw(),
                     static_cast<float> ((1103515245u + 12345u) & 0x3fffffffu) / 536870912.0f - 1.0f);
    EXPECT_EQ (NoiseGenerator::state(), 1103515245u + 12345u);

    std::uint32_t reference = NoiseGenerator::state();
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 10000; ++i)
    {
        const float value = NoiseGenerator::draw();
        ASSERT_EQ (value, expectedDraw (reference)) << "draw " << i;
        lowest = std::min (lowest, value);
        highest = std::max (highest, value);
    }
    EXPECT_GE (lowest, -1.0f);
    EXPECT_LT (highest, 1.0f);
    EXPECT_LT (lowest, -0.99f);
    EXPECT_GT (highest, 0.99f);
}

TEST (FrameBuffer, FillKinds)
{
    NoiseState scope (1);
    FrameBuffer frame;
    for (int kind : {0, 3, -1})
    {
        // The ones make the check meaningful: on a frame that is already zero, a fill that did
        // nothing would pass.
        frame.fill (FrameBuffer::fillOnes);
        frame.fill (kind);
        for (float s : frame.data)
            ASSERT_EQ (s, 0.0f) << "kind " << kind << " zeroes the frame";
    }
    frame.fill (FrameBuffer::fillOnes);
    for (float s : frame.data)
        ASSERT_EQ (s, 1.0f);

    // Starts at 1 like the generator, so the fills above must not have drawn.
    std::uint32_t reference = 1;
    frame.fill (FrameBuffer::fillNoise);
    for (int i = 0; i < frameSize; ++i)
        ASSERT_EQ (frame.data[i], expectedDraw (reference)) << "noise sample " << i << " in draw order";
}

TEST (FrameBuffer, ArithmeticIsSampleBySample)
{
    FrameBuffer a, b;
    for (int i = 0; i < frameSize; ++i)
    {
        a.data[i] = 0.1f * static_cast<float> (i) - 1.3f;
        b.data[i] = 0.7f - 0.03f * static_cast<float> (i * i % 17);
    }
    const float g = 0.37f;

    FrameBuffer r;
    r.copyFrom (a);
    for (int i = 0; i < frameSize; ++i)
        EXPECT_EQ (r.data[i], a.data[i]);

    r.scaleFrom (b, g);
    for (int i = 0; i < frameSize; ++i)
        EXPECT_EQ (r.data[i], b.data[i] * g) << "scaleFrom " << i;

    r.copyFrom (a);
    r.add (b);
    for (int i = 0; i < frameSize; ++i)
        EXPECT_EQ (r.data[i], a.data[i] + b.data[i]) << "add " << i;

    r.copyFrom (a);
    // Equality is exact, so the kernel has to round as this expression does.
    r.addScaled (b, g);
    for (int i = 0; i < frameSize; ++i)
        EXPECT_EQ (r.data[i], a.data[i] + b.data[i] * g) << "addScaled " << i;

    r.copyFrom (a);
    r.applyGain (g);
    for (int i = 0; i < frameSize; ++i)
        EXPECT_EQ (r.data[i], a.data[i] * g) << "applyGain " << i;
}

TEST (FrameBuffer, IsAlignedForFourWideArithmetic)
{
    static_assert (alignof (FrameBuffer) >= 16, "frames are processed four samples at a time");
    static_assert (sizeof (FrameBuffer) == frameSize * sizeof (float), "frames pack into arrays");
    FrameBuffer frames[3];
    for (auto& f : frames)
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (f.data) % 16, 0u);
}
} // namespace
