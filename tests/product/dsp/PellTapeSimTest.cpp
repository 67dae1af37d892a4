/*
 * Drives the tape simulator in stereo, 32 samples at a time, and checks from outside which
 * playback filters its speed and bias select, how far its modulated delay moves an impulse, and
 * whether switching off and on leaves sound behind. run() does not reset the instance it is given,
 * so state passes from one call to the next, which the last test relies on. Each test calls
 * prepare() before anything else, as the sample rate is part of the expected filter designs.
 */
#include "product/dsp/PellTapeSim.h"

#include "tests/product/dsp/DeskTestRig.h"

#include <gtest/gtest.h>

namespace
{
using desktest::Signal;

std::vector<Signal> run (PellTapeSim& tape, const Signal& left, const Signal& right)
{
    std::vector<Signal> out (2, Signal (left.size()));
    FrameBuffer inputs[2], outputs[2];
    // Only whole frames are processed, and a rest of fewer than 32 samples would stay 0 in the
    // output. `right` is read over the length of `left`, so it must be at least as long.
    for (size_t start = 0; start + 32 <= left.size(); start += 32)
    {
        std::copy (left.begin() + (long)start, left.begin() + (long)start + 32, inputs[0].data);
        std::copy (right.begin() + (long)start, right.begin() + (long)start + 32, inputs[1].data);
        tape.processFrame (outputs, inputs, 0);
        for (int c = 0; c < 2; ++c)
            std::copy (outputs[c].data, outputs[c].data + 32, out[(size_t)c].begin() + (long)start);
    }
    return out;
}

TEST (PellTapeSim, SpeedAndBiasSetThePlaybackFilters)
{
    struct Case
    {
        int speed, bias;
        float lowPass, highPass;
    };
    // The low pass follows the speed alone. The second bias setting raises the high pass by 7 Hz
    // at speeds 0 and 1 (24 to 31, 19 to 26), but by 3.5 Hz at speed 2.
    const Case cases[] = {
        {0, 0, 17500.0f, 24.0f}, {1, 0, 9500.0f, 19.0f}, {2, 0, 22000.0f, 36.0f},
        {0, 1, 17500.0f, 31.0f}, {1, 1, 9500.0f, 26.0f}, {2, 1, 22000.0f, 39.5f},
    };
    for (const Case& c : cases)
    {
        PellTapeSim tape;
        tape.prepare (2, 2, 48000.0f);
        tape.setParameter (PellTapeSim::rowSpeed, false, (float)c.speed);
        tape.setParameter (PellTapeSim::rowBias, false, (float)c.bias);
        // The expected coefficients come from the same filter class, designed at the same rate, so
        // they can be compared exactly.
        FirstOrderFilter lowPass, highPass;
        lowPass.sampleRate = highPass.sampleRate = 48000.0f;
        lowPass.setLowPass (c.lowPass);
        highPass.setHighPass (c.highPass);
        const auto designed = tape.designedCoefficients();
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (designed.playbackLowPass[ch].b0, lowPass.b0) << c.speed << "/" << c.bias;
            EXPECT_EQ (designed.playbackHighPass[ch].b0, highPass.b0) << c.speed << "/" << c.bias;
            EXPECT_EQ (designed.playbackHighPass[ch].a1, highPass.a1) << c.speed << "/" << c.bias;
        }
    }
}

TEST (PellTapeSim, WowAndFlutterDelayTheSignalOnlyWhenDeep)
{
    Signal impulse (4096, 0.0f);
    impulse[2048] = 0.2f;
    // Returns how many samples after the impulse the output first exceeds 1e-4, or -1 if it never
    // does. The search starts 48 samples early, so sound ahead of the impulse gives a negative
    // number and fails the checks too.
    auto onset = [&] (float wowFlutter)
    {
        PellTapeSim tape;
        tape.prepare (2, 2, 44100.0f);
        tape.setParameter (PellTapeSim::rowWowFlutter, false, wowFlutter);
        tape.reset();
        const auto out = run (tape, impulse, impulse);
        for (int t = 2000; t < 4096; ++t)
            if (std::fabs (out[0][(size_t)t]) > 1.0e-4f)
                return t - 2048;
        return -1;
    };
    EXPECT_EQ (onset (0.0f), 0);
    // 3 samples of interpolation plus a modulated delay whose target is at least one sample.
    EXPECT_GE (onset (1.0f), 3);
    // Only a lower bound is possible because the modulation moves the delay. The impulse at 2048
    // may appear at sample 2151 at the earliest.
    EXPECT_GE (onset (100.0f), 3 + 100);
}

TEST (PellTapeSim, SwitchedOnAgainItStartsFromSilence)
{
    PellTapeSim tape;
    tape.prepare (2, 2, 44100.0f);
    tape.reset();
    const Signal loud = desktest::sine (200.0, 44100.0, 0.9f, 4096);
    run (tape, loud, loud);
    // Two silent frames pass while the mode is 0. Any filter state kept from the loud sine would
    // then show up after the return to mode 1, since the comparison with silence is exact.
    tape.setMode (0);
    run (tape, Signal (64, 0.0f), Signal (64, 0.0f));
    tape.setMode (1);
    const auto out = run (tape, Signal (64, 0.0f), Signal (64, 0.0f));
    EXPECT_EQ (out[0], Signal (64, 0.0f)) << "no ringing left over from before";
    EXPECT_EQ (tape.getMeterLevel (0), -10001.5f);
}
} // namespace
