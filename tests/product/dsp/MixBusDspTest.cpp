/*
 * Runs a mix bus section over whole signals and checks its output, its meter readings and the
 * coefficients it designs. setUp() brings a section to known settings, and run() feeds it frame by
 * frame without resetting it, so a second run continues from the first. Tests that compare the
 * output of different settings therefore use a separate section for each.
 */
#include "product/dsp/MixBusDSP.h"

#include "tests/product/dsp/DeskTestRig.h"

#include <gtest/gtest.h>

namespace
{
using desktest::Signal;

// Runs a section over whole signals, frame by frame.
std::vector<Signal> run (MixBusDSP& section, const std::vector<Signal>& in)
{
    const int channels = (int)in.size();
    std::vector<Signal> out ((size_t)channels, Signal (in[0].size()));
    FrameBuffer inputs[2], outputs[2];
    for (size_t start = 0; start + 32 <= in[0].size(); start += 32)
    {
        for (int c = 0; c < channels; ++c)
            std::copy (in[(size_t)c].begin() + (long)start, in[(size_t)c].begin() + (long)start + 32,
                       inputs[c].data);
        section.processFrame (outputs, inputs, 0);
        for (int c = 0; c < channels; ++c)
            std::copy (outputs[c].data, outputs[c].data + 32, out[(size_t)c].begin() + (long)start);
    }
    return out;
}

// The settings go in after prepare() and before reset(), so that a run begins with a freshly reset
// section that already has its final model, tolerance and instance.
void setUp (MixBusDSP& section, int channels, float rate, int model, bool tolerance, int instance)
{
    section.prepare (channels, channels, rate);
    section.setParameter (MixBusDSP::rowModel, false, (float)model);
    section.setParameter (MixBusDSP::rowTolerance, false, tolerance ? 1.0f : 0.0f);
    section.setParameter (MixBusDSP::rowInstance, false, (float)instance);
    section.reset();
}

TEST (MixBusDSP, ToleranceMakesChannelsDifferOnlyWhereTheTableDoes)
{
    const Signal in = desktest::noise (21, 0.6f, 8192);
    for (int model = 0; model < 3; ++model)
    {
        // Tolerance off: both channels alike.
        MixBusDSP off;
        // Instance 5 is set although tolerance is off, so equal channels also show that its
        // factors are not being applied.
        setUp (off, 2, 44100.0f, model, false, 5);
        const auto stereo = run (off, {in, in});
        EXPECT_EQ (stereo[0], stereo[1]) << "model " << model;

        // Instance 0's left channel has factors of 1: as without tolerance; instance 1's has not.
        MixBusDSP monoOff, instance0, instance1;
        // Mono sections process only the left channel, the one for which instance 0 has factors of
        // 1.
        setUp (monoOff, 1, 44100.0f, model, false, 0);
        setUp (instance0, 1, 44100.0f, model, true, 0);
        setUp (instance1, 1, 44100.0f, model, true, 1);
        const auto reference = run (monoOff, {in});
        EXPECT_EQ (run (instance0, {in}), reference) << "model " << model;
        EXPECT_NE (run (instance1, {in}), reference) << "model " << model;
    }
}

TEST (MixBusDSP, PowerOffPassesTheInputWhileTheMetersFall)
{
    MixBusDSP section;
    setUp (section, 2, 44100.0f, 1, true, 3);
    const Signal loud = desktest::sine (500.0, 44100.0, 0.5, 8192);
    // Charges the meter first, so there is a reading that can fall once the power is off.
    run (section, {loud, loud});
    const float before = section.getMeterLevel (0);
    section.setParameter (MixBusDSP::rowPower, false, 0.0f);
    // 22016 is 688 full frames, so run() copies the whole signal and the exact comparison has no
    // zeroed tail to trip over.
    const Signal in = desktest::noise (22, 0.6f, 22016);
    EXPECT_EQ (run (section, {in, in}), (std::vector<Signal>{in, in}));
    // Half a second of the 0.67 s release: about 3.2 dB lower.
    EXPECT_NEAR (section.getMeterLevel (0), before - 20.0 * std::log10 (std::exp (0.5 / 0.67)), 0.3);
}

TEST (MixBusDSP, CrosstalkEchoesTwoMillisecondsAfterTheDirectLeak)
{
    struct Case
    {
        float rate;
        int echo;
    };
    // Two milliseconds are 88.2 samples at 44100 Hz, taken as 88, and exactly 96 at 48000 Hz.
    for (const Case c : {Case{44100.0f, 88}, Case{48000.0f, 96}})
    {
        MixBusDSP section;
        setUp (section, 2, c.rate, 0, false, 0);
        section.setParameter (MixBusDSP::rowRole, false, 1.0f); // the bus leaks more
        Signal left (4096, 0.0f), right (4096, 0.0f);
        const int at = 1024;
        // Only the left input gets an impulse, so whatever appears in the right output has leaked
        // across. The echo arrives in a later frame, so the delay has to carry over between
        // frames.
        left[at] = 0.1f;
        const auto out = run (section, {left, right});
        const float direct = out[1][at];
        // The direct leak is the divisor below, so the test stops here if it is zero.
        ASSERT_NE (direct, 0.0f);
        EXPECT_NEAR (out[1][(size_t)(at + c.echo)] / direct, 0.4, 0.05) << c.rate;
        // The sample just before the echo must be nearly silent, which pins the delay to the exact
        // sample.
        EXPECT_LT (std::fabs (out[1][(size_t)(at + c.echo - 1)] / direct), 0.05) << c.rate;
    }
}

TEST (MixBusDSP, MonoReadsTheLeftMeterForBoth)
{
    MixBusDSP section;
    setUp (section, 1, 44100.0f, 0, true, 2);
    run (section, {desktest::sine (1000.0, 44100.0, 0.3f, 4096)});
    EXPECT_GT (section.getMeterLevel (0), -30.0f);
    EXPECT_EQ (section.getMeterLevel (1), section.getMeterLevel (0));
    // An index beyond the two readings gives 0.
    EXPECT_EQ (section.getMeterLevel (2), 0.0f);
}

TEST (MixBusDSP, MixLevelLowersTheMainClipLimitBy1Point6TimesItsDecibels)
{
    MixBusDSP section;
    setUp (section, 2, 44100.0f, 0, false, 0);
    // Read before setUp() or this test has touched the mix level, so it is the limit at the
    // default setting. It is kept as a copy because the next change designs the coefficients
    // again.
    const float at0 = section.designedCoefficients().mainPositiveLimit;
    section.setParameter (MixBusDSP::rowMixLevel, false, 6.0f);
    const float at6 = section.designedCoefficients().mainPositiveLimit;
    // 6 dB times 1.6 is 9.6 dB, a ratio of about 3.02. No frame is processed in between, so the
    // new limit must be visible right after setParameter().
    EXPECT_NEAR (at0 / at6, std::pow (10.0, 9.6 / 20.0), 1e-4);
}

TEST (MixBusDSP, ToleranceCornerStaysBelowHalfTheRate)
{
    // Instance 6's entry 26 scales the corner: 19500 Hz x 1.0372. Where that reaches 0.49 of the
    // rate the corner is held there, so the prewarped design frequency stays defined and positive.
    const double corner = 19500.0 * 1.0372f;
    // The scaled corner is about 20225 Hz. At 40000 Hz the limit is 19600 Hz and takes over; at
    // 44100 Hz it is 21609 Hz and leaves the corner alone.
    const struct
    {
        float rate;
        bool limited;
    } cases[] = {{11025.0f, true}, {22050.0f, true},  {32000.0f, true},
                 {40000.0f, true}, {44100.0f, false}, {96000.0f, false}};
    for (const auto& c : cases)
    {
        MixBusDSP section;
        setUp (section, 2, c.rate, 1, true, 6);
        const double designed = c.limited ? 0.49 * c.rate : corner;
        // The usual prewarping for the bilinear transform. At 0.49 of the rate it gives about 10.1
        // times the rate; at half the rate the tangent has its pole, and just above it the result
        // would be negative.
        const double expected = c.rate / M_PI * std::tan (M_PI * designed / c.rate);
        // The tolerance is relative because the expected frequencies differ widely between the
        // rates.
        EXPECT_NEAR (section.designedCoefficients().toleranceDesignFrequency[0], expected, expected * 1e-5)
            << c.rate;
    }
}
} // namespace
