/*
 * Renders noise, tones and silence through a console and tape effect and checks delay, levels,
 * meters, aliasing, block handling and parameter conversion. Most checks build a fresh DeskRig,
 * set parameters by row, render whole signals and compare the returned channels, so no filter or
 * meter state carries over. Where one rig renders more than once, the order counts: meters and
 * latency are read for the state that the previous render or reset left. Bit-exact comparisons are
 * used where two paths must do the same arithmetic, tolerances where a level is measured.
 */
#include "product/dsp/ConsoleTape.h"

#include "product/dsp/AntiDenormalNoise.h"
#include "tests/product/dsp/DeskTestRig.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
using desktest::Channels;
using desktest::DeskRig;
using desktest::Signal;

constexpr float rate = 44100.0f;
// The noise added to the input repeats every 32 samples, counted from the first sample a fresh
// desk renders. The index must not be negative, since % would then give a negative offset; callers
// with a delay test for that first.
float noiseAt (int i)
{
    return antiDenormalNoise().data[i % 32];
}

TEST (ConsoleTape, PluginPowerOffPasses102TimesTheInputDelayedByTheOversampler)
{
    struct Case
    {
        float oversampling;
        int delay;
    };
    for (const Case c : {Case{0.0f, 0}, Case{1.0f, 4}})
    {
        DeskRig rig;
        rig.set (ConsoleTape::rowOversampling, c.oversampling);
        rig.effect.setMode (0);
        const Signal left = desktest::noise (5, 0.8f, 4096), right = desktest::noise (6, 0.8f, 4096);
        const Channels out = rig.render ({left, right});
        int mismatches = 0;
        for (int t = 0; t < 4096; ++t)
        {
            const int s = t - c.delay;
            // The comparison is exact, so the order of the float operations matters: noise is
            // added first, then the sum is scaled. With a delay of 4, outputs 0 to 3 have no input
            // yet and must be 0.
            const float l = s < 0 ? 0.0f : (left[(size_t)s] + noiseAt (s)) * 1.02f;
            const float r = s < 0 ? 0.0f : (right[(size_t)s] + noiseAt (s)) * 1.02f;
            if (out[0][(size_t)t] != l || out[1][(size_t)t] != r)
                ++mismatches;
        }
        EXPECT_EQ (mismatches, 0) << "oversampling " << c.oversampling;
        EXPECT_EQ (rig.effect.getLatency (512), c.delay);

        // A block of 100 is not a multiple of 32. From then on the reported latency is 32 higher,
        // 0 becoming 32 and 4 becoming 36, so the plain latency has to be read before this render.
        rig.render ({Signal (100, 0.0f), Signal (100, 0.0f)}, 100);
        EXPECT_EQ (rig.effect.getLatency (512), c.delay + 32);
    }
}

TEST (ConsoleTape, MixLevelMovesTheOutputByItsDecibels)
{
    // The amplitude is kept small because a tone driven into the saturation would not follow Mix
    // Level decibel for decibel.
    const Signal tone = desktest::sine (1000.0, rate, 0.01f, 44100);
    auto levelAt = [&] (float mixLevel)
    {
        DeskRig rig;
        rig.set (ConsoleTape::rowMixLevel, mixLevel);
        const Channels out = rig.render ({tone, tone});
        return desktest::decibels (desktest::rms (out[0], 22050));
    };
    const double reference = levelAt (0.0f);
    for (float mixLevel : {-24.0f, -12.0f, -6.0f, -1.5f, 3.0f, 6.0f})
        EXPECT_NEAR (levelAt (mixLevel) - reference, mixLevel, 0.01) << "Mix Level " << mixLevel;
}

TEST (ConsoleTape, MixLevelOffGivesExactSilenceInBoundedTime)
{
    for (int instance : {0, 7})
    {
        DeskRig rig;
        rig.set (ConsoleTape::rowTolerance, 1.0f);
        rig.set (ConsoleTape::rowInstance, (float)instance);
        EXPECT_EQ (rig.effect.setNormalisedParameter (ConsoleTape::rowMixLevel, false, 0.0f), -1000.0f);
        // The slowest state, the low-frequency stage's 3 Hz low-pass, falls about 4 decades a
        // second: without flushing, it would end in subnormals for good.
        const int length = 12 * 44100;
        const Channels out =
            rig.render ({desktest::noise (7, 0.9f, length), desktest::noise (8, 0.9f, length)});
        // Noise keeps coming in to the very end, so zeros in the last of the 12 seconds come from
        // the Mix Level and not from a silent input. The first 11 seconds leave the filter states
        // time to die away.
        int nonZero = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int t = 11 * 44100; t < length; ++t)
                nonZero += out[(size_t)ch][(size_t)t] != 0.0f;
        EXPECT_EQ (nonZero, 0) << "instance " << instance;
    }
}

TEST (ConsoleTape, MetersFollowTheirCalibrationFullScaleAndFloor)
{
    // Whole blocks of 512: no silence at the end lets the meters fall before they are read.
    const Signal tone = desktest::sine (1000.0, rate, 0.1f, 44032);
    const Signal loud = desktest::sine (1000.0, rate, 0.5f, 44032);

    // VU readings scale with the calibration: 6 dB lower calibration, 6 dB higher reading.
    auto vuAt = [&] (float calibration)
    {
        DeskRig rig;
        rig.set (ConsoleTape::rowMeterCalibration, calibration);
        rig.render ({tone, tone});
        return rig.effect.getMeterLevel (ConsoleTape::meterConsoleInput);
    };
    EXPECT_NEAR (vuAt (-20.0f) - vuAt (-14.0f), 6.0, 0.01);

    // A loud tone holds a PPM at its full scale (3 dB here); the tape meter shows the same
    // after taking off the 1.5 dB that its full scale carries.
    DeskRig rig;
    rig.set (ConsoleTape::rowMeterInputMode, 1.0f);
    rig.set (ConsoleTape::rowMeterTapeMode, 1.0f);
    rig.render ({loud, loud});
    EXPECT_NEAR (rig.effect.getMeterLevel (ConsoleTape::meterConsoleInput), 3.0, 0.05);
    EXPECT_NEAR (rig.effect.getMeterLevel (ConsoleTape::meterTapeInput), 3.0, 0.05);
    EXPECT_EQ (rig.effect.getMeterLevel (ConsoleTape::meterTape),
               rig.effect.getMeterLevel (ConsoleTape::meterTapeInput));
    // Nothing is rendered after this change: the source selects which of the two tape readings
    // meterTape returns when it is asked.
    rig.set (ConsoleTape::rowMeterTapeSource, 1.0f);
    EXPECT_EQ (rig.effect.getMeterLevel (ConsoleTape::meterTape),
               rig.effect.getMeterLevel (ConsoleTape::meterTapeOutput));
    // An index without a meter answers 0, not the floor of -10000.
    EXPECT_EQ (rig.effect.getMeterLevel (5), 0.0f);
    EXPECT_EQ (rig.effect.getMeterLevel (-1), 0.0f);

    // Right after a reset, and on silence, every meter sits on its floor.
    rig.effect.reset();
    EXPECT_EQ (rig.effect.getMeterLevel (ConsoleTape::meterTape), -10000.0f);
    EXPECT_EQ (rig.effect.getMeterLevel (ConsoleTape::meterTapeOutput), -10000.0f);
    rig.render ({Signal (4096, 0.0f), Signal (4096, 0.0f)});
    EXPECT_EQ (rig.effect.getMeterLevel (ConsoleTape::meterConsoleInput), -10000.0f);
    EXPECT_EQ (rig.effect.getMeterLevel (ConsoleTape::meterConsoleOutput), -10000.0f);
    // The 1.5 dB of the PPM scale comes off the floor as well: -10000 - 1.5. The tape output
    // reading carries no such offset.
    EXPECT_EQ (rig.effect.getMeterLevel (ConsoleTape::meterTapeInput), -10001.5f);
    EXPECT_EQ (rig.effect.getMeterLevel (ConsoleTape::meterTapeOutput), -10000.0f);
}

TEST (ConsoleTape, DecayingTheMetersLetsThemFallByTheElapsedTime)
{
    DeskRig rig;
    rig.set (ConsoleTape::rowMeterInputMode, 1.0f);
    rig.render ({desktest::sine (1000.0, rate, 0.1f, 44032), desktest::sine (1000.0, rate, 0.1f, 44032)});
    const float before = rig.effect.getMeterLevel (ConsoleTape::meterConsoleInput);
    rig.effect.decayMeters (670); // one release time: a factor of e
    // A short silent block follows the decay before the meter is read again. Its 32 samples last
    // 0.7 ms, which at a release of 670 ms adds a fall of only about 0.01 dB to the expected 8.69
    // dB, well within the tolerance.
    rig.render ({Signal (32, 0.0f), Signal (32, 0.0f)}, 32);
    EXPECT_NEAR (rig.effect.getMeterLevel (ConsoleTape::meterConsoleInput), before - 20.0 * std::log10 (M_E),
                 0.1);
}

TEST (ConsoleTape, InputTrimDrivesTheChannelsMixLevelAndAThirdOfItsTrim)
{
    // Post gain = trim/3 dB + mix level/5 dB: +6 dB Input Trim reads 3.2 dB higher on meter 0.
    const Signal tone = desktest::sine (1000.0, rate, 0.05f, 44032);
    auto ppmAt = [&] (float trim)
    {
        DeskRig rig;
        rig.set (ConsoleTape::rowMeterInputMode, 1.0f);
        rig.set (ConsoleTape::rowInputTrim, trim);
        rig.render ({tone, tone});
        return rig.effect.getMeterLevel (ConsoleTape::meterConsoleInput);
    };
    // 6 / 3 = 2 dB from the trim plus 6 / 5 = 1.2 dB from the mix level.
    EXPECT_NEAR (ppmAt (6.0f) - ppmAt (0.0f), 3.2, 0.02);
}

// Residual of a 15 kHz tone through the tape after removing the tone itself: the aliases.
double aliasLevel (float oversampling)
{
    DeskRig rig;
    // With the console off, the tape is left as the source of distortion. Harmonics above 22050 Hz
    // fold back: the third, at 45000 Hz, lands on 900 Hz, where the fit below does not remove it.
    rig.set (ConsoleTape::rowConsolePower, 0.0f);
    rig.set (ConsoleTape::rowOversampling, oversampling);
    // The record equaliser lifts 15 kHz by about 17 dB: this drives the saturation well into
    // its knee without clipping it flat.
    const Signal tone = desktest::sine (15000.0, rate, 0.05f, 44100);
    const Channels out = rig.render ({tone, tone});

    // Least-squares fit of DC, sine and cosine at 15 kHz over the last half second.
    const int from = 22050, to = 44100;
    // Normal equations as an augmented matrix: columns 0 to 2 sum the products of the basis
    // functions, column 3 sums basis times output.
    double m[3][4] = {};
    for (int t = from; t < to; ++t)
    {
        const double w = 2.0 * M_PI * 15000.0 * t / rate;
        const double basis[3] = {1.0, std::sin (w), std::cos (w)};
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
                m[i][j] += basis[i] * basis[j];
            m[i][3] += basis[i] * out[0][(size_t)t];
        }
    }
    // Elimination works without swapping rows because the diagonal stays far from zero: half a
    // second holds 7500 whole cycles of 15 kHz, so constant, sine and cosine are practically
    // orthogonal over it.
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k)
        {
            const double f = m[k][i] / m[i][i];
            for (int j = i; j < 4; ++j)
                m[k][j] -= f * m[i][j];
        }
    double coefficient[3];
    // Back substitution runs from the last row up, since each row needs the coefficients after it.
    for (int i = 2; i >= 0; --i)
    {
        double s = m[i][3];
        for (int j = i + 1; j < 3; ++j)
            s -= m[i][j] * coefficient[j];
        coefficient[i] = s / m[i][i];
    }
    double residual = 0.0;
    for (int t = from; t < to; ++t)
    {
        const double w = 2.0 * M_PI * 15000.0 * t / rate;
        const double fit = coefficient[0] + coefficient[1] * std::sin (w) + coefficient[2] * std::cos (w);
        residual += (out[0][(size_t)t] - fit) * (out[0][(size_t)t] - fit);
    }
    // Mean square of what the fit leaves, in decibels. A constant offset is part of the fit and so
    // does not count as an alias.
    return 10.0 * std::log10 (residual / (to - from));
}

TEST (ConsoleTape, OversamplingLowersTheAliasesOfA15kHzToneByAtLeast50dB)
{
    const double without = aliasLevel (0.0f), with = aliasLevel (1.0f);
    EXPECT_GE (without - with, 50.0) << "aliases " << without << " dB without, " << with << " dB with";
}

TEST (ConsoleTape, ReblockedRenderingGivesTheDirectSamplesShiftedBy32)
{
    const int length = 30000;
    const Signal left = desktest::noise (11, 0.7f, length), right = desktest::noise (12, 0.7f, length);
    auto prepared = [] (DeskRig& rig)
    {
        rig.set (ConsoleTape::rowOversampling, 1.0f);
        rig.set (ConsoleTape::rowTolerance, 1.0f);
        rig.set (ConsoleTape::rowInstance, 9.0f);
        rig.set (ConsoleTape::rowConsoleModel, 2.0f);
    };
    // The re-blocked desk first hears the 32 samples of silence its FIFOs start with.
    DeskRig direct, reblocked;
    prepared (direct);
    prepared (reblocked);
    // Feeding the direct desk 32 zeros first lines up both outputs, so a[t] and b[t] can be
    // compared at the same index. It also starts both from the same silence, which matters for
    // states that depend on all earlier samples.
    Signal shiftedLeft (32, 0.0f), shiftedRight (32, 0.0f);
    shiftedLeft.insert (shiftedLeft.end(), left.begin(), left.end());
    shiftedRight.insert (shiftedRight.end(), right.begin(), right.end());
    const Channels a = direct.render ({shiftedLeft, shiftedRight});

    std::mt19937 random (3);
    std::uniform_int_distribution<int> size (1, 1500);
    int first = 1;
    // The first block is 77 samples, not a multiple of 32, so re-blocking is in force from the
    // start; the rest are 1 to 1500 long from a fixed seed. `first` lets the 77 through once only.
    const Channels b = reblocked.render ({left, right}, [&] { return first-- > 0 ? 77 : size (random); });
    int mismatches = 0;
    for (int t = 0; t < length; ++t)
        mismatches += a[0][(size_t)t] != b[0][(size_t)t] || a[1][(size_t)t] != b[1][(size_t)t];
    EXPECT_EQ (mismatches, 0);
    // 32 samples for the re-blocking plus 4 for the oversampler.
    EXPECT_EQ (reblocked.effect.getLatency (512), 36);
}

TEST (ConsoleTape, EveryRateModelAndInstanceGivesFiniteOutputWithTolerance)
{
    const float rates[] = {11025, 16000, 22050, 24000, 32000,  40000,
                           44100, 48000, 88200, 96000, 176400, 192000};
    const Signal left = desktest::noise (13, 1.0f, 2048), right = desktest::noise (14, 1.0f, 2048);
    for (float r : rates)
    {
        DeskRig rig (r);
        rig.set (ConsoleTape::rowTolerance, 1.0f);
        rig.set (ConsoleTape::rowInputTrim, 6.0f);
        rig.set (ConsoleTape::rowMixLevel, 6.0f);
        rig.set (ConsoleTape::rowWowFlutter, 100.0f);
        for (int model = 0; model < 3; ++model)
            for (int instance = 0; instance < 16; ++instance)
            {
                // Model and instance are switched on the running desk, so each of the 48
                // combinations per rate starts from the state the last one left. That also covers
                // changes during playback.
                rig.set (ConsoleTape::rowConsoleModel, (float)model);
                rig.set (ConsoleTape::rowInstance, (float)instance);
                const Channels out = rig.render ({left, right});
                // Folded into one flag to get one message per combination instead of one per
                // sample. The bound of 100 catches output that is growing out of hand but still
                // finite.
                bool finite = true;
                for (const auto& ch : out)
                    for (float v : ch)
                        finite = finite && std::isfinite (v) && std::fabs (v) < 100.0f;
                EXPECT_TRUE (finite) << "rate " << r << " model " << model << " instance " << instance;
            }
    }
}

TEST (ConsoleTape, ExtraInputsAreIgnoredAndAMonoDeskFeedsEveryOutput)
{
    const Signal a = desktest::noise (15, 0.5f, 4096), b = desktest::noise (16, 0.5f, 4096);
    DeskRig stereo (rate, 2, 2), three (rate, 3, 2);
    const Channels reference = stereo.render ({a, b});
    const Channels out = three.render ({a, b, desktest::noise (17, 0.5f, 4096)});
    EXPECT_EQ (out, reference);

    DeskRig mono (rate, 1, 2);
    Channels monoOut = mono.render ({a});
    EXPECT_EQ (monoOut[1], monoOut[0]);
    // A second pass into buffers full of old data overwrites all of it.
    std::vector<const float*> in = {a.data()};
    Signal left (512, 7.0f), right (512, 7.0f);
    float* outs[] = {left.data(), right.data()};
    mono.effect.process (outs, in.data(), 512);
    EXPECT_EQ (left, right);
}

TEST (ConsoleTape, TapePowerFollowsTheDesksModeAndComesBackReset)
{
    const Signal in = desktest::noise (18, 0.5f, 2048);
    DeskRig rig;
    rig.effect.setMode (0);
    rig.set (ConsoleTape::rowTapePower, 0.0f);
    rig.set (ConsoleTape::rowTapePower, 1.0f); // asked for, but the desk is off
    const Channels off = rig.render ({in, in});
    for (int t = 0; t < 2048; ++t)
        ASSERT_EQ (off[0][(size_t)t], (in[(size_t)t] + noiseAt (t)) * 1.02f) << t;
    // Written as "not above" so that the floor with the 1.5 dB offset, -10001.5, passes too.
    EXPECT_FALSE (rig.effect.getMeterLevel (ConsoleTape::meterTapeInput) > -10000.0f);

    rig.effect.setMode (1);
    rig.render ({in, in});
    // The tape power was set to 1 while the desk was off. Switching the mode on is enough to bring
    // the tape in; the parameter is not set again.
    EXPECT_GT (rig.effect.getMeterLevel (ConsoleTape::meterTapeInput), -40.0f);
}

// Oversampling is on above 0.5 only, for the tape's processing and the reported latency alike:
// the latency the host compensates is always the delay the tape adds.
TEST (ConsoleTape, OversamplingIsOneDecisionForTheTapeAndTheLatency)
{
    const Signal in = desktest::noise (23, 0.5f, 2048);
    const auto renderWith = [&in] (float value, int& latency)
    {
        DeskRig rig;
        rig.set (ConsoleTape::rowOversampling, value);
        EffectInfo info;
        rig.effect.getEffect().getInfo (info);
        latency = info.latencySamples;
        return rig.render ({in, in});
    };
    int latencyOff = -1, latencyOn = -1;
    const Channels off = renderWith (0.0f, latencyOff);
    const Channels on = renderWith (1.0f, latencyOn);
    ASSERT_EQ (latencyOff, 0);
    ASSERT_EQ (latencyOn, 4);
    // The two references must differ, or matching one of them below would not tell which path ran.
    ASSERT_NE (off, on);

    for (const float value : {0.49f, 0.5f, 0.5001f, 0.75f})
    {
        const bool above = value > 0.5f;
        int latency = -1;
        const Channels out = renderWith (value, latency);
        EXPECT_EQ (latency, above ? 4 : 0) << value;
        EXPECT_TRUE (out == (above ? on : off)) << value << ": the tape follows the same decision";
    }
}

TEST (ConsoleTape, ParametersClampConvertAndOnlyConvertLeavesTheDeskAlone)
{
    auto desk = createConsoleTape();
    // With `true` as second argument the call only converts. setParameter takes a value in the
    // parameter's own unit and returns it normalised, clamping first: 10 gives 1.
    // setNormalisedParameter goes the other way, and normalised 0 of Mix Level is -1000, the off
    // position.
    EXPECT_EQ (desk->setParameter (ConsoleTape::rowMixLevel, true, -1000.0f), 0.0f);
    EXPECT_EQ (desk->setParameter (ConsoleTape::rowMixLevel, true, 10.0f), 1.0f);
    EXPECT_EQ (desk->setNormalisedParameter (ConsoleTape::rowMixLevel, true, 0.0f), -1000.0f);
    EXPECT_EQ (desk->setNormalisedParameter (ConsoleTape::rowInputTrim, true, 0.75f), 3.0f);
    EXPECT_EQ (engineParameterFromNormalised (407, ConsoleTape::rowMixLevel, 0.0f), -1000.0f);
    EXPECT_EQ (engineParameterToNormalised (407, ConsoleTape::rowInstance, 15.0f), 1.0f);
    EXPECT_EQ (engineParameterToNormalised (408, 0, 1.0f), -1000.0f);

    auto latency = [&]
    {
        EffectInfo info;
        desk->getInfo (info);
        EXPECT_EQ (info.parameterCount, 20);
        EXPECT_EQ (info.parameters, engineParameterTable (407));
        return info.latencySamples;
    };
    // The conversion answers 1, yet the latency stays 0 instead of 4, so oversampling was not
    // switched on.
    EXPECT_EQ (desk->setParameter (ConsoleTape::rowOversampling, true, 1.0f), 1.0f);
    EXPECT_EQ (latency(), 0);

    // A desk that was only asked to convert renders like a fresh one.
    DeskRig fresh, converted;
    // Every row is converted in both directions, so a single setting that leaked into the desk
    // could show up in the render below.
    for (int row = 0; row < ConsoleTape::rowCount; ++row)
    {
        converted.effect.setParameter (row, true, 1.0f);
        converted.effect.setNormalisedParameter (row, true, 0.0f);
    }
    const Signal in = desktest::noise (19, 0.5f, 4096);
    EXPECT_EQ (converted.render ({in, in}), fresh.render ({in, in}));

    ConsoleTape direct;
    direct.setParameter (ConsoleTape::rowWowFlutter, false, 50.0f);
    // With `false` the value is applied: 50 arrives at the tape section as a depth of 0.25.
    EXPECT_EQ (direct.tapeSection().getWowFlutterDepth(), 0.25f);
}
} // namespace
