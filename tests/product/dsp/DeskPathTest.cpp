#include "product/dsp/DeskPath.h"

#include "product/dsp/NoiseGenerator.h"
#include "tests/product/dsp/DeskTestRig.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

using namespace desktest;

namespace
{
struct Setting
{
    const char* name;
    int model;
    bool oversampling;
    bool tolerance;
    float wowFlutter;
    float inputTrim;
    float recordLevel;
    int block;
    // FNV-1a over every output sample's bits, rendered by the desk before it had a second path.
    std::uint64_t recorded;
};

// The catalog defaults, and settings that reach every stage: the other models, tolerances, wow
// and flutter, levels that drive the clippers into both knees, host blocks that are no multiple of
// a frame.
const Setting settings[] = {
    {"catalog defaults", 0, true, false, 0.0f, 0.0f, 0.0f, 512, 0xb7815e3448c95440ull},
    {"catalog defaults, oversampling off", 0, false, false, 0.0f, 0.0f, 0.0f, 512, 0xdb919915cf1c9411ull},
    {"n80, tolerance, wow and flutter 100, hot", 1, true, true, 100.0f, 6.0f, 12.0f, 100,
     0xf21fc865bab61e33ull},
    {"T88, tolerance, wow and flutter 40, hottest", 2, true, true, 40.0f, 6.0f, 24.0f, 333,
     0xdb0c441e72f2b5f1ull},
    {"T88, oversampling off, hot", 2, false, true, 100.0f, 6.0f, 18.0f, 64, 0xca680477a9d14bffull},
};

// Music-like signal at about -12 dBFS, then a sweep that rises to +9 dBFS: 1.5 s in all.
Channels input()
{
    const int length = 66150;
    Channels in (2, Signal ((size_t)length));
    const Signal n = noise (7, 0.05f, length);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / 44100.0;
        const double loud = i < length / 2 ? 0.15 : 0.15 + 2.7 * (i - length / 2) / (double)length;
        const double phase = 2.0 * M_PI * (60.0 * t + 400.0 * t * t);
        in[0][(size_t)i] = (float)(loud * std::sin (2.0 * M_PI * 110.0 * t) +
                                   (i < length / 2 ? 0.0 : loud * std::sin (phase))) +
                           n[(size_t)i];
        in[1][(size_t)i] = (float)(loud * std::sin (2.0 * M_PI * 111.5 * t)) - n[(size_t)i];
    }
    return in;
}

Channels render (DeskPath path, const Setting& s)
{
    DeskRig rig (createConsoleTape (path), 44100.0f);
    rig.set (ConsoleTape::rowMeterCalibration, -14.0f);
    rig.set (ConsoleTape::rowOversampling, s.oversampling ? 1.0f : 0.0f);
    rig.set (ConsoleTape::rowConsoleModel, (float)s.model);
    rig.set (ConsoleTape::rowTolerance, s.tolerance ? 1.0f : 0.0f);
    rig.set (ConsoleTape::rowInstance, 7.0f);
    rig.set (ConsoleTape::rowWowFlutter, s.wowFlutter);
    rig.set (ConsoleTape::rowInputTrim, s.inputTrim);
    rig.set (ConsoleTape::rowRecordLevel, s.recordLevel);
    rig.set (ConsoleTape::rowMeterTapeSource, 1.0f);
    rig.effect.setMode (1);
    // The anti-denormal noise and the wow draw from one generator: both paths start it alike.
    const std::uint32_t saved = NoiseGenerator::state();
    NoiseGenerator::setState (1);
    Channels out = rig.render (input(), s.block);
    NoiseGenerator::setState (saved);
    return out;
}

std::uint64_t fingerprint (const Channels& channels)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const auto& channel : channels)
        for (float v : channel)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &v, sizeof bits);
            for (int b = 0; b < 4; ++b)
            {
                h ^= (bits >> (8 * b)) & 0xffu;
                h *= 0x100000001b3ull;
            }
        }
    return h;
}
} // namespace

TEST (DeskPath, BaselineRendersWhatTheDeskRenderedBefore)
{
    for (const auto& s : settings)
    {
        const Channels out = render (DeskPath::baseline, s);
        EXPECT_GT (rms (out[0]), 0.05) << s.name;
#if defined(__x86_64__)
        // Recorded on x86-64; other processors round some steps differently.
        EXPECT_EQ (fingerprint (out), s.recorded) << s.name << std::hex << ": 0x" << fingerprint (out);
#endif
    }
}

TEST (DeskPath, V3RendersEverySampleAsTheBaseline)
{
    if (!deskPathRuns (DeskPath::x86_64_v3))
        GTEST_SKIP() << "this build or processor has no x86-64-v3 path; the baseline half ran";
    EXPECT_EQ (fastestDeskPath(), DeskPath::x86_64_v3);
    for (const auto& s : settings)
    {
        const Channels baseline = render (DeskPath::baseline, s);
        const Channels v3 = render (DeskPath::x86_64_v3, s);
        for (size_t c = 0; c < baseline.size(); ++c)
        {
            size_t differing = 0, first = baseline[c].size();
            for (size_t i = 0; i < baseline[c].size(); ++i)
                if (std::memcmp (&baseline[c][i], &v3[c][i], sizeof (float)) != 0 && differing++ == 0)
                    first = i;
            EXPECT_EQ (differing, 0u) << s.name << ", channel " << c << ", first at sample " << first;
        }
    }
}
