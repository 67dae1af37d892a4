/*
 * Checks a level meter against separately computed formulas, then its batch functions against
 * meters run alone. The envelope follows the sample magnitudes with an attack and a release
 * coefficient, and the level is that envelope smoothed once per frame, so the tests look at both.
 * Formula checks allow small tolerances, while the batch checks demand identical floats. State
 * builds up over the frames, so meters under comparison need the same settings and the same input
 * in the same order.
 */
#include "product/dsp/MeterBallistics.h"
#include "tests/product/dsp/Signals.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// Independent double-precision forms of the meter's constants.
double coefficientFor (double seconds, double rate)
{
    return 1.0 - std::exp (-std::log (2.7185) / (seconds * rate));
}

// Expects a first-order low-pass made by the bilinear transform without prewarping, running at the
// frame rate. At 1500 frames per second and wc 109.27, b0 and b1 are about 0.0351 and a1 about
// 0.9297. The three add up to 1, so a steady envelope passes unchanged.
void expectSmoothing (const MeterBallistics& m, double wc, double blockRate, const char* what)
{
    float b0, b1, a1;
    m.getSmoothing (b0, b1, a1);
    const double k = 2 * blockRate;
    EXPECT_NEAR (b0, wc / (k + wc), 1e-6) << what;
    EXPECT_EQ (b0, b1) << what;
    EXPECT_NEAR (a1, (k - wc) / (k + wc), 1e-6) << what;
}

TEST (MeterBallistics, StartsWithVuCoefficientsAt44100)
{
    MeterBallistics m;
    // Read before any prepare() or setMode(), so these are the values a new meter works with.
    EXPECT_NEAR (m.getAttackCoefficient(), 0.0009855032f, 2e-10f);
    EXPECT_NEAR (m.getReleaseCoefficient(), 3.385544e-05f, 2e-12f);
    float b0, b1, a1;
    m.getSmoothing (b0, b1, a1);
    EXPECT_NEAR (b0, 0.038133632f, 1e-9f);
    EXPECT_NEAR (b1, 0.038133632f, 1e-9f);
    EXPECT_NEAR (a1, 0.92373276f, 1e-8f);
    EXPECT_EQ (m.getLevel(), 1e-6f);
    EXPECT_EQ (m.getVuGain(), 4.05f);
    EXPECT_EQ (m.getFullScale(), 2.0f);
}

TEST (MeterBallistics, ModesAndRatesFollowTheBallistics)
{
    struct Case
    {
        int mode;
        float rate;
        double attackSeconds, wc;
    };
    // The rows at 48000 and 11025 Hz share one attack time and one wc: a mode fixes times and
    // corner, and the rate only changes the coefficients made from them.
    const Case cases[] = {{0, 48000, 0.023, 109.27278900146484},
                          {1, 48000, 0.0014, 1795.1959228515625},
                          {1, 11025, 0.0014, 1795.1959228515625},
                          {0, 192000, 0.023, 109.27278900146484}};
    for (const auto& c : cases)
    {
        MeterBallistics m;
        m.prepare (c.rate);
        m.setMode (c.mode);
        const auto what = c.mode == 0 ? "VU" : "PPM";
        EXPECT_NEAR (m.getAttackCoefficient(), coefficientFor (c.attackSeconds, c.rate), 2e-7 * 1.0)
            << what << " " << c.rate;
        // The release time is 0.67 s in both modes; attack and smoothing are what a mode changes.
        EXPECT_NEAR (m.getReleaseCoefficient(), coefficientFor (0.67, c.rate), 6e-8) << what << " " << c.rate;
        expectSmoothing (m, c.wc, c.rate / 32, what);

        // Preparing the same rate again (within 1 Hz) recomputes nothing, even after a mode change
        // that prepare would otherwise redo with its own formula.
        const float attack = m.getAttackCoefficient();
        m.prepare (c.rate + 0.5f);
        EXPECT_EQ (m.getAttackCoefficient(), attack);
    }
}

TEST (MeterBallistics, AttackAndReleaseFollowTheirCoefficients)
{
    MeterBallistics m;
    m.prepare (48000);
    m.setMode (1);       // PPM: gain 5.2
    // 24 dB is a limit of about 15.8, far above the 2.6 this test drives towards, so the clamp
    // cannot hide the attack curve.
    m.setFullScale (24); // out of the way
    FrameBuffer half;
    for (float& s : half.data)
        s = -0.5f; // the magnitude counts
    const double a = m.getAttackCoefficient();
    const double target = 0.5 * 5.2;
    double expected = 0;
    for (int k = 0; k < 3; ++k)
    {
        m.processMono (half);
        // Each sample closes the fraction a of the gap, so a frame leaves (1 - a)^32 of it. The
        // first frame goes from 0 to about 0.985 of the target value 2.6.
        expected = target - (target - expected) * std::pow (1 - a, 32);
        EXPECT_NEAR (m.getEnvelope(), expected, 1e-5 * target) << "attack frame " << k;
    }
    // A default-constructed frame holds zeros, and the release checks depend on that.
    FrameBuffer silence;
    const double r = m.getReleaseCoefficient();
    for (int k = 0; k < 3; ++k)
    {
        m.processMono (silence);
        expected *= std::pow (1 - r, 32);
        EXPECT_NEAR (m.getEnvelope(), expected, 1e-5 * target) << "release frame " << k;
    }
    const double beforeDecay = m.getEnvelope();
    m.decayFrame();
    // decayFrame() must release as much as one frame of silence does, without being given any
    // samples.
    EXPECT_NEAR (m.getEnvelope(), beforeDecay * std::pow (1 - r, 32), 1e-6 * target);

    // Stereo meters the mean magnitude: left 0.5 and right 0 read as a mono 0.25.
    MeterBallistics stereo, mono;
    FrameBuffer left, right, quarter;
    for (int i = 0; i < frameSize; ++i)
    {
        left.data[i] = 0.5f;
        quarter.data[i] = 0.25f;
    }
    EXPECT_EQ (stereo.processStereo (left, right), mono.processMono (quarter));
}

TEST (MeterBallistics, CalibrationAndFullScale)
{
    MeterBallistics m;
    // The gain is 4.05 times the decibels from the calibration up to -14: -14 leaves it alone, -20
    // adds 6 dB for about 8.08, and 0 takes 14 dB away.
    m.setCalibration (-14);
    EXPECT_FLOAT_EQ (m.getVuGain(), 4.05f);
    m.setCalibration (-20);
    EXPECT_NEAR (m.getVuGain(), 4.05 * std::pow (10.0, 6.0 / 20.0), 1e-5);
    m.setCalibration (0);
    EXPECT_NEAR (m.getVuGain(), 4.05 * std::pow (10.0, -14.0 / 20.0), 1e-6);
    m.setFullScale (3);
    EXPECT_NEAR (m.getFullScale(), std::pow (10.0, 3.0 / 20.0), 1e-6);

    // A full-scale sine drives the envelope up to full scale and no higher, in both modes.
    for (int mode : {0, 1})
    {
        MeterBallistics meter;
        meter.setMode (mode);
        meter.setFullScale (0); // 1.0, below the sine's 4.05 or 5.2 after gain
        float highest = 0;
        for (int k = 0; k < 2000; ++k)
        {
            meter.processMono (dsptest::sineFrame (k, 1000, 44100));
            highest = std::max (highest, meter.getEnvelope());
            // The smoothing weights are positive and add up to 1, so the level cannot pass the
            // highest envelope except by rounding, which the 1e-6 allows for.
            ASSERT_LE (meter.getLevel(), 1.0f + 1e-6f);
        }
        // Exact equality holds because the envelope is clamped to the full scale and does not
        // merely approach it.
        EXPECT_EQ (highest, 1.0f) << "mode " << mode;
    }
}

TEST (MeterBallistics, SilenceSettlesAtTheFloorAndDecayMsJumps)
{
    MeterBallistics m;
    m.processMono (dsptest::sineFrame (0, 1000, 44100));
    EXPECT_GT (m.getLevel(), 1e-3f);
    // About 29 s, or 43 release times, which would take the envelope far below 1e-6 if the floor
    // did not stop it.
    for (int k = 0; k < 40000; ++k)
        m.decayFrame();
    // The level only approaches the floor through the smoothing, so it gets a tolerance; the
    // envelope is set to the floor and compares exactly.
    EXPECT_NEAR (m.getLevel(), 1e-6f, 1e-9f);
    EXPECT_EQ (m.getEnvelope(), 1e-6f);

    m.reset(); // envelope 0
    m.decayMs (0);
    EXPECT_EQ (m.getEnvelope(), 1e-6f) << "raised to the floor";
    EXPECT_EQ (m.getLevel(), 1e-6f);

    for (int k = 0; k < 100; ++k)
        m.processMono (dsptest::sineFrame (k, 1000, 44100));
    const float envelope = m.getEnvelope();
    m.decayMs (0);
    EXPECT_EQ (m.getEnvelope(), envelope) << "no time, no release";
    EXPECT_EQ (m.getLevel(), envelope) << "the level jumps to the envelope";
    // 670 ms is one release time, so envelope and level fall to about 0.368 of their value.
    m.decayMs (670);
    EXPECT_NEAR (m.getLevel(), envelope * std::exp (-1.0), 1e-6);
    // The smoothing restarts from the envelope: both of its past values are the level.
    const double level = m.getLevel();
    float b0, b1, a1;
    m.getSmoothing (b0, b1, a1);
    m.processMono (FrameBuffer());
    // The first term is the envelope after one silent frame, released over 32 samples. The second
    // is the contribution of the two restarted past values.
    EXPECT_NEAR (m.getLevel(), b0 * level * std::pow (1 - m.getReleaseCoefficient(), 32) + (b1 + a1) * level,
                 1e-6);
}

// Two meters run side by side read exactly as each run alone, whatever their settings: signals
// that cross the envelope at every few samples, hit the full scale, fall silent or carry a NaN.
TEST (MeterBallistics, PairReadsExactlyAsTwoMonoMeters)
{
    struct Case
    {
        const char* what;
        int modes[2];
        float fullScale[2];
        float rate;
    };
    const Case cases[] = {{"VU beside PPM", {0, 1}, {3, 3}, 44100},
                          {"low full scales", {1, 1}, {-12, 0}, 48000},
                          {"VU at a high rate", {0, 0}, {24, 6}, 192000}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& c : cases)
    {
        MeterBallistics pair[2], alone[2];
        // The pair and its references get identical settings, while the two meters of a pair may
        // differ from each other.
        for (int k = 0; k < 2; ++k)
            for (MeterBallistics* m : {&pair[k], &alone[k]})
            {
                m->prepare (c.rate);
                m->setMode (c.modes[k]);
                m->setFullScale (c.fullScale[k]);
            }
        unsigned seed = 5;
        for (int frame = 0; frame < 1200; ++frame)
        {
            FrameBuffer in[2];
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < frameSize; ++i)
                {
                    seed = seed * 1664525u + 1013904223u;
                    // The shift leaves 24 bits, which a float holds exactly, so the noise runs
                    // from -1 to just below 1.
                    const float noise = (float)(seed >> 8) / 8388608.0f - 1.0f;
                    const float loudness = frame < 400 ? 0.3f : (frame < 800 ? 2.0f : 0.0f);
                    in[k].data[i] =
                        loudness * (0.5f * (float)std::sin (0.05 * (frame * frameSize + i)) + noise);
                }
            // Falls in the silent stretch and in the second input only. The first meter must go on
            // matching, so a NaN may not spread from one lane to its neighbour.
            if (frame == 1000)
                in[1].data[7] = nan;
            MeterBallistics::processMonoPair (pair[0], in[0], pair[1], in[1]);
            for (int k = 0; k < 2; ++k)
            {
                const float level = alone[k].processMono (in[k]);
                // A NaN never equals itself, so the test first checks that both levels are NaN or
                // neither is, and compares values only for numbers.
                ASSERT_EQ (std::isnan (level), std::isnan (pair[k].getLevel()))
                    << c.what << ", frame " << frame;
                if (!std::isnan (level))
                {
                    ASSERT_EQ (pair[k].getLevel(), level) << c.what << ", meter " << k << ", frame " << frame;
                    ASSERT_EQ (pair[k].getEnvelope(), alone[k].getEnvelope())
                        << c.what << ", frame " << frame;
                }
            }
        }
    }
}

// A desk's meters measured together (two vectors of lanes, one stereo meter among them) read
// exactly as each measured alone, also when fewer than fill a vector.
TEST (MeterBallistics, MetersTogetherReadExactlyAsEachAlone)
{
    for (const int count : {7, 3})
    {
        MeterBallistics together[MeterBallistics::maxTogether], alone[MeterBallistics::maxTogether];
        for (int k = 0; k < count; ++k)
            for (MeterBallistics* m : {&together[k], &alone[k]})
            {
                // Rate, mode and full scale differ between meters, so a kernel that applied one
                // meter's constants to another would be caught.
                m->prepare (k == 2 ? 96000.0f : 44100.0f);
                m->setMode (k % 2);
                m->setFullScale (k == 4 ? -6.0f : 3.0f);
            }
        unsigned seed = 9;
        for (int frame = 0; frame < 900; ++frame)
        {
            FrameBuffer in[MeterBallistics::maxTogether], right, magnitudes[MeterBallistics::maxTogether];
            // Runs one step past the meters: the pass with k == count fills `right`, and in[count]
            // stays untouched.
            for (int k = 0; k <= count; ++k)
            {
                FrameBuffer& f = k == count ? right : in[k];
                for (int i = 0; i < frameSize; ++i)
                {
                    seed = seed * 1664525u + 1013904223u;
                    const float loudness = frame < 300 ? 0.2f * (float)(k + 1) : (frame < 600 ? 0.0f : 1.5f);
                    f.data[i] = loudness * ((float)(seed >> 8) / 8388608.0f - 1.0f);
                }
            }
            // Meter 0 is a stereo meter on in[0] and `right`, the others mono.
            MeterBallistics* meters[MeterBallistics::maxTogether];
            const FrameBuffer* frames[MeterBallistics::maxTogether];
            for (int k = 0; k < count; ++k)
            {
                // processTogether() takes magnitudes, so the caller does what processMono() and
                // processStereo() otherwise do with the signal. For the stereo meter, 0.5 and
                // -0.25 become 0.375. The sum is halved in this order because the results are
                // compared exactly.
                for (int i = 0; i < frameSize; ++i)
                    magnitudes[k].data[i] =
                        k == 0 ? (std::fabs (in[0].data[i]) + std::fabs (right.data[i])) * 0.5f
                               : std::fabs (in[k].data[i]);
                meters[k] = &together[k];
                frames[k] = &magnitudes[k];
            }
            MeterBallistics::processTogether (meters, frames, count);
            for (int k = 0; k < count; ++k)
            {
                const float level =
                    k == 0 ? alone[0].processStereo (in[0], right) : alone[k].processMono (in[k]);
                ASSERT_EQ (together[k].getLevel(), level)
                    << count << " meters, meter " << k << ", frame " << frame;
                ASSERT_EQ (together[k].getEnvelope(), alone[k].getEnvelope())
                    << count << " meters, frame " << frame;
            }
        }
    }
}

TEST (MeterDecibels, FloorsBelowTheVisibleRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values are 20 * log10 of the level down to 1e-4, which still reads -80. Anything lower gives
    // the fixed -10000, as do zero, negative levels and NaN, for which a logarithm has no usable
    // result.
    const float cases[][2] = {{1, 0},          {10, 20},    {1e-4f, -80}, {0.5f, -6.0206f}, {9.9e-5f, -10000},
                              {1e-6f, -10000}, {0, -10000}, {-1, -10000}, {nan, -10000}};
    for (const auto& c : cases)
        EXPECT_NEAR (meterDecibels (c[0]), c[1], 1e-3f) << c[0];
}
} // namespace
