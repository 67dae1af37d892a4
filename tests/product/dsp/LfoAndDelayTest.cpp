/*
 * Pins down the oscillator's 32-bit phase arithmetic and the reads of a power-of-two delay line.
 * One oscillator cycle spans the range of a 32-bit integer: a frequency becomes a step, the step
 * wraps the phase, and the shape is taken from the phase's signed value. The delay tests write
 * ramps whose sample values are their own positions, so a value read back tells where it came
 * from. A frame is written to the line before it is read with a delay.
 */
#include "product/dsp/DelayItem.h"
#include "product/dsp/Lfo.h"
#include "product/dsp/NoiseGenerator.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace
{
TEST (Lfo, StepConvertsFrequencyAtEveryRateWithoutOverflow)
{
    struct Case
    {
        float hz, rate;
    };
    // The frame rates of 11025..192000 Hz, and the rate 1/32 an effect prepared at 1.0 gives its
    // oscillators before the real prepare (the step then no longer fits an int).
    const Case cases[] = {{1, 1378.125f},
                          {0.8f, 11025.0f / 32},
                          {11, 192000.0f / 32},
                          {3.5f, 44100.0f / 32},
                          {1, 1.0f / 32},
                          {12.6f, 1.0f / 32},
                          {1, 1},
                          {0, 1.0f / 32},
                          {-2, 1.0f / 32}};
    for (const auto& c : cases)
    {
        // The factor is 2^32 - 65536, so a cycle's worth of steps falls slightly short of a full
        // turn.
        const float exact = c.hz * 4294901760.0f / c.rate;
        // Keeps the step modulo 2^32, the way the phase itself wraps. For 1 Hz at rate 1/32 the
        // exact step 137436856320 leaves 4292870144, which is -2097152 as a signed value. For -2
        // Hz the remainder is negative and the mask turns it into 4194304.
        const auto wrapped = static_cast<std::int64_t> (exact) % 4294967296LL;
        const auto expected = static_cast<std::int32_t> (static_cast<std::uint32_t> (wrapped & 0xffffffffLL));
        EXPECT_EQ (Lfo::stepFor (c.hz, c.rate), expected) << c.hz << " Hz at " << c.rate;
    }
    EXPECT_EQ (Lfo::stepFor (1, 1378.125f), 3116482); // 4294901760 / 1378.125, truncated
    // Dividing by a zero rate gives infinity, which has no integer value, so the result is fixed
    // at 0.
    EXPECT_EQ (Lfo::stepFor (1, 0), 0) << "an infinite step is no step";
}

TEST (Lfo, ShapesAtChosenPhases)
{
    struct Case
    {
        int shape;
        std::int32_t phase;
        float expected;
    };
    // As phases, 1 << 30 is a quarter turn, INT32_MIN half a turn and -1 the last value before the
    // cycle restarts at 0. The saw therefore climbs to 0.5 at a quarter turn and has jumped to -1
    // at the half.
    const Case cases[] = {
        {Lfo::triangle, 0, -1},
        {Lfo::triangle, 1 << 30, 0},
        {Lfo::triangle, INT32_MIN, 1},
        {Lfo::square, 0, 1},
        {Lfo::square, -1, -1},
        {Lfo::saw, 1 << 30, 0.5f},
        {Lfo::saw, INT32_MIN, -1},
        {Lfo::sine, 0, 0},
        {Lfo::sine, 1 << 30, std::sin ((1 << 30) * 1.4628749e-9f)},
        {Lfo::blend, 0, -1.0f}, // 0.5 * triangle(-1) - 0.5 * cos(0)
        {9, 12345, 0},          // shapes beyond 6 give nothing
    };
    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.setShape (c.shape);
        lfo.setPhase (c.phase);
        EXPECT_NEAR (lfo.next(), c.expected, 1e-6f) << "shape " << c.shape << " at phase " << c.phase;
    }
}

TEST (Lfo, PhaseWrapsAndRandomStepDrawsOnEachSignChange)
{
    const std::uint32_t saved = NoiseGenerator::state();
    NoiseGenerator::setState (1);
    Lfo lfo;
    lfo.setShape (Lfo::randomStep);
    lfo.setRate (4);
    lfo.setFrequency (1); // about a quarter turn per step: two sign changes per cycle
    // The step is 1073725440, so the phase goes from -2147450880 to -1073725440 and then to 0. The
    // first sign change, and with it the first draw, comes on the second step.
    lfo.setPhase (static_cast<std::int32_t> (0x80008000u));

    std::uint32_t reference = 1;
    auto draw = [&reference]
    {
        reference = reference * 1103515245u + 12345u;
        return static_cast<float> (reference & 0x3fffffffu) / 536870912.0f - 1.0f;
    };
    // Until the first draw the oscillator has to put out 0.
    float held = 0;
    for (int i = 0; i < 40; ++i)
    {
        const std::int32_t before = lfo.getPhase();
        // Added as unsigned because the phase is meant to wrap, and overflow of a signed addition
        // is undefined.
        const std::int32_t after = static_cast<std::int32_t> (static_cast<std::uint32_t> (before) +
                                                              static_cast<std::uint32_t> (lfo.getStep()));
        // The exclusive or is negative exactly when one of the two phases is negative and the
        // other is not.
        if ((before ^ after) < 0)
            held = draw();
        ASSERT_EQ (lfo.next(), held) << "step " << i;
        ASSERT_EQ (lfo.getPhase(), after);
    }
    EXPECT_NE (reference, 1u) << "it drew";
    NoiseGenerator::setState (saved);
}

TEST (Lfo, TempoSyncUsesBeatsPerCycle)
{
    Lfo lfo;
    lfo.setRate (1000);
    lfo.setTempo (120, 2);
    lfo.setFrequency (5);
    lfo.setTempoSync (true);
    // The synced frequency is 120 / 480 = 0.25 Hz, and the 5 Hz set before it has no effect while
    // sync is on.
    EXPECT_EQ (lfo.getStep(), Lfo::stepFor (120.0f / (2.0f * 240.0f), 1000));
    lfo.setTempoSync (false);
    // Switching sync off must bring back the stored 5 Hz and recompute the step without another
    // setFrequency().
    EXPECT_EQ (lfo.getStep(), Lfo::stepFor (5, 1000));
}

TEST (DelayItem, SizeIsTheNextPowerOfTwo)
{
    // Exact powers of two stay as they are, and zero or negative requests still give a line of one
    // sample.
    const int cases[][2] = {{1000, 1024}, {1024, 1024}, {1025, 2048}, {16384, 16384},
                            {1, 1},       {0, 1},       {-5, 1},      {3, 4}};
    for (const auto& c : cases)
    {
        BasicDelay d (c[0]);
        EXPECT_EQ (d.getSize(), c[1]) << c[0];
        // Writing starts in the middle of the line; for size 1 the integer division gives index 0.
        EXPECT_EQ (d.getWriteIndex(), c[1] / 2) << c[0];
    }
}

// Successive k continue one ramp, so a sample's value is its position since the start. Whole
// numbers this small are exact in a float, which permits exact comparison.
FrameBuffer rampFrame (int k)
{
    FrameBuffer f;
    for (int i = 0; i < frameSize; ++i)
        f.data[i] = static_cast<float> (k * frameSize + i);
    return f;
}

TEST (DelayItem, ReadAddDelaysByWholeSamples)
{
    for (int delay : {0, 1, 31, 32, 88, 384, 990})
        for (int size : {1024, 64})
        {
            // A longer delay would reach samples that the newest frame has already overwritten.
            // The line of 64 therefore runs only with delays up to 32.
            if (delay > size - frameSize)
                continue;
            BasicDelay line (size);
            line.clear();
            for (int k = 0; k < 100; ++k)
            {
                const FrameBuffer in = rampFrame (k);
                line.writeFrame (in);
                FrameBuffer out;
                // Starting from ones shows that readAdd() adds to the output and does not replace
                // it.
                out.fill (FrameBuffer::fillOnes);
                line.readAdd (out, delay, 0.5f);
                for (int i = 0; i < frameSize; ++i)
                {
                    const int n = k * frameSize + i - delay;
                    // Before the line filled, the delayed samples are the cleared zeros.
                    const float expected = 1.0f + 0.5f * (n >= 0 ? static_cast<float> (n) : 0.0f);
                    ASSERT_EQ (out.data[i], expected)
                        << "delay " << delay << " size " << size << " frame " << k;
                }
            }
        }
}

TEST (DelayItem, ModulatedReadInterpolatesTheDelay)
{
    struct Case
    {
        float delaySamples; // constant extra delay
        double tolerance;
    };
    // A ramp is reproduced exactly by the cubic, so the output is the ramp 3 + delay samples late.
    for (const auto& c : {Case{0, 0}, Case{1, 0}, Case{10.5f, 1e-3}, Case{100.25f, 1e-2}})
    {
        BasicDelay line (16384);
        line.clear();
        // The running delay is an integer in units of 1/8192 sample, so 10.5 samples become 86016.
        // It equals the target here, so nothing glides and the same value must come back.
        const int current = static_cast<int> (c.delaySamples * 8192);
        for (int k = 0; k < 60; ++k)
        {
            FrameBuffer frame = rampFrame (k);
            line.writeFrame (frame);
            ASSERT_EQ (line.readModulated (frame, current, c.delaySamples, 1.0f), current);
            // Skips the frames whose reads could still touch the cleared zeros before the ramp,
            // where the cubic would meet a kink. From frame 10 on, the longest delay, 103.25
            // samples, stays inside the ramp.
            if (k < 10)
                continue;
            for (int i = 0; i < frameSize; ++i)
                ASSERT_NEAR (frame.data[i], k * frameSize + i - 3 - c.delaySamples, c.tolerance)
                    << "delay " << c.delaySamples << " frame " << k << " sample " << i;
        }
    }
}

TEST (DelayItem, ModulatedReadGlidesToItsTarget)
{
    BasicDelay line (16384);
    line.clear();
    FrameBuffer frame = rampFrame (40);
    line.writeFrame (frame);
    // Per-sample step (8192 - 0)/32 = 256: sample i is delayed by 3 + i/32 samples.
    EXPECT_EQ (line.readModulated (frame, 0, 1.0f, 2.0f), 8192);
    // Step truncates toward zero: (100 - 0)/32 = 3, so the new current delay is 96.
    FrameBuffer other = rampFrame (41);
    line.writeFrame (other);
    EXPECT_EQ (line.readModulated (other, 0, 100.0f / 8192.0f, 1.0f), 96);
    // Targets far beyond the line or an int saturate the delay and read only written samples.
    const struct
    {
        int current;
        float target;
        int expected;
    } extremes[] = {{0, 1e12f, std::numeric_limits<int>::max()},
                    {2147483000, -1e12f, std::numeric_limits<int>::min()}};
    for (const auto& e : extremes)
    {
        // This ramp is only an output buffer and is not written to the line. The largest sample in
        // the line is 41 * 32 + 31 = 1343, so a value near 1e5 would have come from somewhere
        // else.
        FrameBuffer read = rampFrame (42);
        EXPECT_EQ (line.readModulated (read, e.current, e.target, 1.0f), e.expected) << e.target;
        for (float sample : read.data)
            EXPECT_TRUE (std::isfinite (sample) && std::abs (sample) < 1e5f) << e.target << ": " << sample;
    }
}
} // namespace
