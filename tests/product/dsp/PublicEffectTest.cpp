/*
 * Checks the wrapper that lets an effect working on frames of 32 samples be called with blocks of
 * other lengths. ProbeRig puts a recording effect inside it, so tests see both what the effect
 * receives and what comes out. Blocks that are multiples of 32 go straight through; the first
 * other block switches to a re-blocked path, 32 samples late, which stays in use until a reset
 * finds no samples pending. The allocation and extreme input tests wrap the whole desk instead of
 * the probe.
 */
#include "product/dsp/AntiDenormalNoise.h"
#include "product/dsp/TPublicEffect.h"
#include "tests/product/dsp/DeskTestRig.h"
#include "tests/support/AllocationCounter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace
{
using desktest::Channels;
using desktest::Signal;

// Passes main inputs 0 and 1 to outputs 0 and 1 and records what it was given.
class ProbeEffect : public TEffect
{
public:
    void reset() override { ++resets; }
    float setNormalisedParameter (int, bool, float n) override { return n; }
    void getInfo (EffectInfo& info) override { info.latencySamples = latency; }
    void processFrame (FrameBuffer* outputs, const FrameBuffer* inputs, int sideChains) override
    {
        ++frames;
        lastSideChains = sideChains;
        outputs[0].copyFrom (inputs[0]);
        outputs[1].copyFrom (inputs[1]);
        // Source 2 is read whatever the number of side chains, so this relies on `inputs` holding
        // at least three frames.
        sideChain.copyFrom (inputs[2]);
        // Subnormal arithmetic comes out as zero only while denormals are flushed.
        volatile float tiny = 1.0e-30f;
        // The product is 1e-40, below the smallest normal float of about 1.2e-38, so it can exist
        // only as a subnormal. `volatile` keeps the compiler from working it out at build time,
        // where the flush mode has no effect.
        flushing = tiny * 1.0e-10f == 0.0f;
    }

    int latency = 0;
    int frames = 0;
    int resets = 0;
    // -1 tells a probe that was never called from one called with 0 side chains.
    int lastSideChains = -1;
    bool flushing = false;
    FrameBuffer sideChain;
};

struct ProbeRig
{
    ProbeRig()
    {
        auto p = std::make_unique<ProbeEffect>();
        // Taken before the move: the wrapper then owns the probe, and moving the unique_ptr leaves
        // the object at its address, so this pointer is valid as long as `wrapper` lives.
        probe = p.get();
        wrapper = std::make_unique<TPublicEffect> (std::move (p));
        wrapper->prepare (2, 2, 44100.0f);
        wrapper->reset();
    }

    // Sends `in` through the wrapper in the given block sizes, repeating the last size and cutting
    // the final block to what is left. With {64, 64, 33, 512} and 40000 samples, 77 blocks of 512
    // follow the first three, then one of 415. `blocks` must not be empty and its sizes must be
    // positive, or the loop has no valid size or never ends. The wrapper keeps its state between
    // calls.
    Channels render (const Channels& in, const std::vector<int>& blocks)
    {
        const int length = (int)in[0].size();
        Channels out (2, Signal ((size_t)length, 0.0f));
        size_t b = 0;
        for (int done = 0; done < length;)
        {
            const int n = std::min (blocks[std::min (b++, blocks.size() - 1)], length - done);
            const float* ins[] = {in[0].data() + done, in[1].data() + done};
            float* outs[] = {out[0].data() + done, out[1].data() + done};
            wrapper->process (outs, ins, n);
            done += n;
        }
        return out;
    }

    ProbeEffect* probe;
    std::unique_ptr<TPublicEffect> wrapper;
};

// The wrapper adds the same 32-sample noise frame to each frame of the main inputs. One index
// serves both paths, because a delay of 32 leaves i % 32 unchanged.
float noiseAt (int i)
{
    return antiDenormalNoise().data[i % 32];
}

TEST (PublicEffect, DirectOrReblockedPathDelaysByZeroOr32SamplesAndReportsIt)
{
    // Larger than any sample index used here, so the expected signal stays on the direct path
    // throughout.
    constexpr int never = 1 << 30;
    struct Case
    {
        const char* name;
        std::vector<int> blocks; // the last size repeats
        int reblockedFrom;       // first sample of the first block that is not a multiple of 32
    };
    const Case cases[] = {
        {"512 from the start", {512}, never},         {"32 and 96", {32, 96}, never},
        {"first block 100", {100, 512}, 0},           {"blocks of 10", {10}, 0},
        {"aligned, then 33", {64, 64, 33, 512}, 128}, {"one block longer than a FIFO", {30000}, 0},
    };
    const Signal left = desktest::noise (1, 0.5f, 40000), right = desktest::noise (2, 0.5f, 40000);
    for (const auto& c : cases)
    {
        ProbeRig rig;
        const Channels out = rig.render ({left, right}, c.blocks);
        // Direct: the input as it is; re-blocked: 32 samples of silence, then the input 32 late.
        auto expected = [&] (const Signal& in, int t)
        {
            if (t < c.reblockedFrom)
                return in[(size_t)t] + noiseAt (t);
            // In the case that switches at 128, outputs 128 to 159 hold only noise and output 160
            // carries input 128, so the switch inserts a gap but loses no input.
            return (t - 32 >= c.reblockedFrom ? in[(size_t)(t - 32)] : 0.0f) + noiseAt (t);
        };
        int mismatches = 0;
        for (int t = 0; t < (int)left.size(); ++t)
            if (out[0][(size_t)t] != expected (left, t) || out[1][(size_t)t] != expected (right, t))
                ++mismatches;
        EXPECT_EQ (mismatches, 0) << c.name;
        EXPECT_EQ (rig.wrapper->getLatency (512), c.reblockedFrom == never ? 0 : 32) << c.name;
        // An odd block size is answered with 32 even while the wrapper is still on the direct
        // path. The line above shows the reverse: once re-blocked, a size of 512 no longer brings
        // the latency back to 0.
        EXPECT_EQ (rig.wrapper->getLatency (100), 32) << c.name;
    }
}

TEST (PublicEffect, ResetReturnsToTheDirectPathOnlyWhenNothingIsPending)
{
    const Signal in = desktest::noise (3, 0.5f, 4096);
    {
        ProbeRig rig;
        rig.render ({in, in}, {64, 64, 32}); // 160 samples: nothing pending
        // The last size repeats until all 4096 samples of `in` are used: one block of 100, 43 of
        // 92 and a rest of 40. That leaves the direct path, yet the total of 128 whole frames
        // leaves nothing pending.
        rig.render ({in, in}, {100, 92});    // 192 more: after these, nothing pending
        rig.wrapper->reset();
        EXPECT_EQ (rig.wrapper->getLatency (256), 0);
        rig.render ({Signal (in.begin(), in.begin() + 256), Signal (in.begin(), in.begin() + 256)}, {256});
        EXPECT_TRUE (rig.wrapper->isAligned());
    }
    {
        ProbeRig rig;
        // 100 samples are three frames and 4 samples over. Those 4 are still pending at the reset,
        // so the wrapper must stay re-blocked even though the next block is a multiple of 32.
        rig.render ({Signal (in.begin(), in.begin() + 100), Signal (in.begin(), in.begin() + 100)}, {100});
        rig.wrapper->reset();
        rig.render ({Signal (in.begin(), in.begin() + 256), Signal (in.begin(), in.begin() + 256)}, {256});
        EXPECT_FALSE (rig.wrapper->isAligned());
        EXPECT_EQ (rig.wrapper->getLatency (256), 32);
    }
}

TEST (PublicEffect, LatencyAddsTheEffectsOwnAndIgnoresNegativeBlockSizes)
{
    ProbeRig rig;
    rig.probe->latency = 7;
    EXPECT_EQ (rig.wrapper->getLatency (512), 7);
    EXPECT_EQ (rig.wrapper->getLatency (0), 7);
    // In C++ -5 % 32 is -5 and not 0, so a bare test for multiples of 32 would add the 32 samples
    // here.
    EXPECT_EQ (rig.wrapper->getLatency (-5), 7);
    // 32 for the re-blocking plus the effect's own 7.
    EXPECT_EQ (rig.wrapper->getLatency (100), 39);
}

TEST (PublicEffect, WithoutInputsTheOutputsAreSilentAndTheEffectIsNotCalled)
{
    ProbeRig rig;
    rig.wrapper->prepare (0, 2, 44100.0f);
    // Filled with 5 so that outputs left unwritten would be noticed. With no inputs prepared, a
    // null input array has to be accepted.
    Signal a (64, 5.0f), b (64, 5.0f);
    float* outs[] = {a.data(), b.data()};
    rig.wrapper->process (outs, nullptr, 64);
    EXPECT_EQ (rig.probe->frames, 0);
    EXPECT_EQ (a, Signal (64, 0.0f));
    EXPECT_EQ (b, Signal (64, 0.0f));
}

TEST (PublicEffect, SideChainsFollowAllMainInputsAndGetNoNoise)
{
    struct Case
    {
        int mains;
        int sideChainSlot; // where the side chain sits in the host's input array
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}})
    {
        ProbeRig rig;
        rig.wrapper->prepare (c.mains, 2, 44100.0f);
        // The cut to 2 also bounds what is read from `ins`: three mains and two side chains use
        // exactly its five entries.
        rig.wrapper->setSideChainCount (5); // at most 2
        const Signal main (32, 0.25f), side = desktest::noise (9, 0.5f, 32);
        const float* ins[5] = {main.data(), main.data(), main.data(), main.data(), main.data()};
        ins[c.sideChainSlot] = side.data();
        ins[c.sideChainSlot + 1] = side.data();
        Signal a (32), b (32);
        float* outs[] = {a.data(), b.data()};
        rig.wrapper->process (outs, ins, 32);
        EXPECT_EQ (rig.probe->lastSideChains, 2) << c.mains;
        // With one main input the side chain is source 1; the probe reads source 2 (the second
        // side chain then), which is the same signal here.
        for (int i = 0; i < 32; ++i)
        {
            // Exact equality shows that no noise was added here, while the main input below does
            // carry it. With three mains the side chain in host slot 3 still has to arrive as
            // source 2, so the third main must not take that place.
            EXPECT_EQ (rig.probe->sideChain.data[i], side[(size_t)i]) << c.mains << " sample " << i;
            EXPECT_EQ (a[(size_t)i], 0.25f + noiseAt (i)) << c.mains;
        }
    }
}

TEST (PublicEffect, OutputsBeyondEightAreWrittenSilent)
{
    ProbeRig rig;
    rig.wrapper->prepare (2, 10, 44100.0f);
    const Signal in (64, 0.5f);
    const float* ins[] = {in.data(), in.data()};
    // The 9s make a channel the wrapper skips differ from one it silences.
    std::vector<Signal> out (10, Signal (64, 9.0f));
    float* outs[10];
    for (int o = 0; o < 10; ++o)
        outs[o] = out[(size_t)o].data();
    rig.wrapper->process (outs, ins, 64);
    EXPECT_EQ (out[8], Signal (64, 0.0f));
    EXPECT_EQ (out[9], Signal (64, 0.0f));
}

TEST (PublicEffect, FlushesDenormalsWhileRenderingAndRestoresTheCallersMode)
{
    ProbeRig rig;
#if defined(__SSE__) || defined(__x86_64__)
    // The register holds the flush-to-zero and denormals-are-zero bits, so equal values before and
    // after mean that the wrapper put back what it changed.
    const unsigned before = _mm_getcsr();
#endif
    rig.render ({Signal (64, 0.0f), Signal (64, 0.0f)}, {64});
    EXPECT_TRUE (rig.probe->flushing);
#if defined(__SSE__) || defined(__x86_64__)
    EXPECT_EQ (_mm_getcsr(), before);
#endif
    // The same product as in the probe, now computed in the caller's mode. This check also works
    // on processors without the SSE register.
    volatile float tiny = 1.0e-30f;
    EXPECT_NE (tiny * 1.0e-10f, 0.0f) << "the caller's mode keeps subnormals";
}

TEST (PublicEffect, TheDeskRendersWithoutAllocatingOnEitherPath)
{
    desktest::DeskRig rig;
    rig.set (ConsoleTape::rowOversampling, 1.0f);
    rig.set (ConsoleTape::rowWowFlutter, 40.0f);
    const Signal in = desktest::noise (4, 0.5f, 4096);
    std::vector<const float*> ins = {in.data(), in.data()};
    Signal a (4096), b (4096);
    float* outs[] = {a.data(), b.data()};
    // Whatever is set up on the first call happens before counting starts. The buffers and the rig
    // are also built by then, so the count covers only the calls below.
    rig.effect.process (outs, ins.data(), 512); // warm up

    qmtest::AllocationCounter counter;
    // 512 and 256 take the direct path. 100 switches to re-blocking, which then holds for the
    // remaining sizes, the even shorter and the much longer ones.
    for (int n : {512, 256, 100, 7, 1000, 31})
        rig.effect.process (outs, ins.data(), n);
    rig.set (ConsoleTape::rowConsoleModel, 1.0f);
    rig.set (ConsoleTape::rowTolerance, 1.0f);
    rig.set (ConsoleTape::rowTapeSpeed, 2.0f);
    // Parameter changes and switching off and on are counted too, because they must be as free of
    // allocations as rendering.
    rig.effect.setMode (0);
    rig.effect.setMode (1);
    rig.effect.process (outs, ins.data(), 512);
    (void)rig.effect.getMeterLevel (0);
    EXPECT_EQ (counter.heapCalls(), 0u);
}
// One sample from outside that no real signal holds (a NaN from another client, an infinity, a
// huge value) must not silence the desk for good, even with the console's clipper off. Samples
// that are not finite count as silence, huge ones as the largest the wrapper lets in, and real
// signals, loud ones included, pass untouched.
TEST (PublicEffect, HostileInputSamplesNeverPoisonTheDesk)
{
    constexpr int length = 2 * 44100, at = 1000;
    const Signal clean = desktest::noise (31, 0.5f, length);
    // Builds a fresh desk for each call, so two renders differ only through the one replaced
    // sample and the mode.
    const auto renderWith = [&] (float sample, int mode)
    {
        desktest::DeskRig rig;
        rig.set (ConsoleTape::rowConsolePower, 0.0f);
        rig.effect.setMode (mode);
        Signal in = clean;
        in[(size_t)at] = sample;
        return rig.render ({in, in}, 100);
    };
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float hostile, sameAs;
    } cases[] = {{std::nanf (""), 0.0f},
                 {inf, 0.0f},
                 {-inf, 0.0f},
                 {3e38f, TPublicEffect::inputLimit},
                 {-3e38f, -TPublicEffect::inputLimit}};
    for (const int mode : {1, 0})
        for (const auto& c : cases)
        {
            SCOPED_TRACE ("mode " + std::to_string (mode) + ", sample " + std::to_string (c.hostile));
            const Channels out = renderWith (c.hostile, mode);
            int notFinite = 0;
            for (const auto& channel : out)
                for (float v : channel)
                    notFinite += !std::isfinite (v);
            EXPECT_EQ (notFinite, 0);
            // Bit for bit equality with a render that had the replacement value from the start
            // means the bad sample is exchanged before it reaches anything that keeps state.
            EXPECT_TRUE (out == renderWith (c.sameAs, mode));
            // The last half second sounds as if nothing had happened.
            const Channels reference = renderWith (0.5f, mode);
            // The comparison above cannot show recovery, since the limit value might upset the
            // desk in both renders. This one uses an ordinary sample of 0.5 as reference and looks
            // at samples 66150 onwards, almost 1.5 s after the event.
            EXPECT_NEAR (desktest::decibels (desktest::rms (out[0], length * 3 / 4) /
                                             desktest::rms (reference[0], length * 3 / 4)),
                         0.0, 0.1);
        }

    // Mode 0 passes 1.02 x (input + noise frame): a loud but real sample is not touched.
    desktest::DeskRig rig;
    rig.effect.setMode (0);
    Signal loud (64, 0.0f);
    loud[5] = 1000.0f;
    loud[6] = -1000.0f;
    const Channels out = rig.render ({loud, loud}, 64);
    // The noise is below 1e-10 and vanishes when added to 1000.0f, so the result is 1000 x 1.02.
    // The expression repeats the order of operations to match exactly.
    EXPECT_EQ (out[0][5], (1000.0f + noiseAt (5)) * 1.02f);
    EXPECT_EQ (out[0][6], (-1000.0f + noiseAt (6)) * 1.02f);
}
} // namespace
