// The whole desk through its host wrapper, stereo: real-time factor (seconds of audio per second
// of CPU) and nanoseconds per stereo sample for the configurations that matter.

#include "product/dsp/ConsoleTape.h"
#include "product/dsp/TPublicEffect.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace
{
// The defaults are the baseline; each benchmark below changes only the fields it is about.
struct Configuration
{
    float rate = 44100.0f;
    int block = 512;
    bool oversampling = true;
    int model = 0;
    bool tolerance = false;
    float wowFlutter = 0.0f;
    bool mixLevelOff = false;
};

// The desk as the setup leaves it with the catalog's defaults: console and tape on, Mic Pre on,
// 0 dB levels, 15 IPS, Normal bias, tape meter on OUT, calibration -14 dB, full scale 3 dB.
void setUp (TPublicEffect& desk, const Configuration& c)
{
    desk.prepare (2, 2, c.rate);
    desk.setParameter (ConsoleTape::rowMeterFullScale, false, 3.0f);
    desk.reset();
    desk.setParameter (ConsoleTape::rowMeterCalibration, false, -14.0f);
    desk.setParameter (ConsoleTape::rowOversampling, false, c.oversampling ? 1.0f : 0.0f);
    // The three rows left out are the ones set above: full scale, calibration and oversampling. A
    // row added to ConsoleTape without an entry here leaves a zero-filled pair at the end, which
    // would write 0 to parameter 0.
    const float rows[ConsoleTape::rowCount - 3][2] = {
        {ConsoleTape::rowConsolePower, 1.0f},
        {ConsoleTape::rowConsoleModel, (float)c.model},
        {ConsoleTape::rowInputTrim, 0.0f},
        {ConsoleTape::rowMicPre, 1.0f},
        {ConsoleTape::rowMixLevel, c.mixLevelOff ? -1000.0f : 0.0f},
        {ConsoleTape::rowTolerance, c.tolerance ? 1.0f : 0.0f},
        {ConsoleTape::rowInstance, 7.0f},
        {ConsoleTape::rowMeterInputMode, 0.0f},
        {ConsoleTape::rowMeterOutputMode, 0.0f},
        {ConsoleTape::rowTapePower, 1.0f},
        {ConsoleTape::rowRecordLevel, 0.0f},
        {ConsoleTape::rowPlaybackLevel, 0.0f},
        {ConsoleTape::rowTapeSpeed, 0.0f},
        {ConsoleTape::rowBias, 0.0f},
        {ConsoleTape::rowWowFlutter, c.wowFlutter},
        {ConsoleTape::rowMeterTapeMode, 0.0f},
        {ConsoleTape::rowMeterTapeSource, 1.0f},
    };
    // The row number travels as a float beside its value; small integers survive the cast back
    // exactly.
    for (const auto& row : rows)
        desk.setParameter ((int)row[0], false, row[1]);
    desk.setMode (1);
}

// Set-up and signal generation come before the loop, so only process and the position bookkeeping
// are timed.
void renderDesk (benchmark::State& state, Configuration c)
{
    TPublicEffect desk (createConsoleTape());
    setUp (desk, c);

    // Ten seconds of music-like signal: two detuned tones over noise, at about -12 dBFS.
    const int length = (int)c.rate * 10;
    std::vector<float> left ((size_t)length), right ((size_t)length);
    unsigned seed = 1;
    for (int i = 0; i < length; ++i)
    {
        // Unsigned overflow wraps, as the generator needs, and the fixed seed gives every run the
        // same noise.
        seed = seed * 1664525u + 1013904223u;
        // With a 32-bit unsigned, the shift leaves 24 bits, 0 to 16777215, which a float holds
        // exactly; the result runs from -1 to just below 1.
        const float n = (float)(seed >> 8) / 8388608.0f - 1.0f;
        const double t = i / (double)c.rate;
        left[(size_t)i] = 0.15f * (float)std::sin (2 * M_PI * 110.0 * t) + 0.05f * n;
        // Another pitch and inverted noise keep the two channels from being identical.
        right[(size_t)i] = 0.15f * (float)std::sin (2 * M_PI * 111.5 * t) - 0.05f * n;
    }
    std::vector<float> outLeft ((size_t)c.block), outRight ((size_t)c.block);
    float* outs[] = {outLeft.data(), outRight.data()};

    int position = 0;
    for (auto _ : state)
    {
        // Only whole blocks are read. At 44.1 kHz, 861 blocks of 512 end at 440832; the next would
        // pass 441000, so reading restarts at 0 and the last 168 samples go unused.
        if (position + c.block > length)
            position = 0;
        const float* ins[] = {left.data() + position, right.data() + position};
        desk.process (outs, ins, c.block);
        benchmark::DoNotOptimize (outLeft.data());
        // Together with the line above, this makes the output count as used, so the compiler
        // cannot drop the writes.
        benchmark::ClobberMemory();
        position += c.block;
    }
    const double samples = (double)state.iterations() * c.block;
    // kIsRate divides by the measured time: 1,000 blocks of 512 at 44.1 kHz are 11.6 s of audio,
    // and 0.1 s of CPU for them gives 116.
    state.counters["realtime"] = benchmark::Counter (samples / c.rate, benchmark::Counter::kIsRate);
    state.counters["ns_per_sample"] =
        benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
Configuration with (void (*change) (Configuration&))
{
    Configuration c;
    change (c);
    return c;
}
} // namespace

BENCHMARK_CAPTURE (renderDesk, defaults_oversampling_on, Configuration{});
BENCHMARK_CAPTURE (renderDesk, oversampling_off, with ([] (Configuration& c) { c.oversampling = false; }));
BENCHMARK_CAPTURE (renderDesk, heaviest_n80_tolerance_wow100,
                   with (
                       [] (Configuration& c)
                       {
                           c.model = 1;
                           c.tolerance = true;
                           c.wowFlutter = 100.0f;
                       }));
BENCHMARK_CAPTURE (renderDesk, blocks_of_100, with ([] (Configuration& c) { c.block = 100; }));
// The rate also sets the signal's length, 960,000 samples here, so it still lasts ten seconds.
BENCHMARK_CAPTURE (renderDesk, rate_96k, with ([] (Configuration& c) { c.rate = 96000.0f; }));
// Sends -1000 to the mix level row in place of 0 dB.
BENCHMARK_CAPTURE (renderDesk, mix_level_off, with ([] (Configuration& c) { c.mixLevelOff = true; }));
