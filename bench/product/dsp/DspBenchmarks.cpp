// One benchmark per building block (and per stereo lane kernel the desk runs); each iteration
// processes one frame (32 samples per channel), so the reported time is the cost of one frame. Every block is
// fed real signal: a few seconds of a chord with noise at about -6 dBFS, cycled frame by frame.

#include "product/dsp/Biquad.h"
#include "product/dsp/Clipper.h"
#include "product/dsp/DelayItem.h"
#include "product/dsp/DeskCoefficients.h"
#include "product/dsp/FirstOrderFilter.h"
#include "product/dsp/FrameBuffer.h"
#include "product/dsp/Lfo.h"
#include "product/dsp/MeterBallistics.h"
#include "product/dsp/NoiseGenerator.h"
#include "product/dsp/Oversampler.h"
#include "product/dsp/StereoLanes.h"
#include "product/dsp/StereoOversampler.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace
{
// With 32 samples a frame, 256 frames are 8192 samples, about 171 ms at 48 kHz before the signal
// repeats. The frame vectors and Feed's wrap-around share this constant, so the cursor stays
// inside them.
constexpr int signalFrames = 256;

// The channel number only shifts the phase of the 277 Hz partial, by 0 or 1 radian, which makes
// left and right differ in more than their noise.
std::vector<FrameBuffer> makeProgramme (int channel)
{
    std::vector<FrameBuffer> frames (signalFrames);
    for (int k = 0; k < signalFrames; ++k)
        for (int i = 0; i < frameSize; ++i)
        {
            // Time counts samples over all the frames, so the sines run on across frame borders:
            // frame 1 starts at 32/48000 s, not at 0.
            const double t = (k * frameSize + i) / 48000.0;
            const double chord = std::sin (2 * M_PI * 110 * t) +
                                 0.6 * std::sin (2 * M_PI * 277 * t + channel) +
                                 0.3 * std::sin (2 * M_PI * 3300 * t);
            // The three sines sum to at most 1.9, so the chord stays within 0.475, about -6.5
            // dBFS, before the noise is added.
            frames[k].data[i] = static_cast<float> (0.25 * chord + 0.05 * NoiseGenerator::draw());
        }
    return frames;
}

// The same signal for every benchmark, left and right slightly different.
const std::vector<FrameBuffer>& programme (int channel)
{
    // Both channels are built once, on the first call. That call comes from a Feed made ahead of a
    // timed loop, so building the signal is not measured. The channel is used as an index
    // unchecked and must be 0 or 1.
    static const std::vector<FrameBuffer> channels[2] = {makeProgramme (0), makeProgramme (1)};
    return channels[channel];
}

// A cursor over the shared signal. nextLeft() steps before it reads, so a new Feed starts at frame
// 1 and goes from 255 back to 0; sameRight() does not step and gives the right frame that belongs
// to the last left one.
struct Feed
{
    const std::vector<FrameBuffer>& left = programme (0);
    const std::vector<FrameBuffer>& right = programme (1);
    int k = 0;
    const FrameBuffer& nextLeft() { return left[(k = (k + 1) % signalFrames)]; }
    const FrameBuffer& sameRight() const { return right[k]; }
};

// Called after the timed loop, when the iteration count is final. One item is one frame, so the
// reported item rate is frames per second, for stereo as well.
void perFrame (benchmark::State& state, int channels = 1)
{
    state.SetItemsProcessed (state.iterations());
    state.SetLabel (channels == 1 ? "one channel per frame" : "two channels per frame");
}

void frameArithmetic (benchmark::State& state)
{
    Feed feed;
    FrameBuffer out;
    for (auto _ : state)
    {
        out.scaleFrom (feed.nextLeft(), 0.7f);
        out.addScaled (feed.sameRight(), 0.3f);
        // The loop never reads the result, so without this the compiler could drop the work being
        // measured.
        benchmark::DoNotOptimize (out);
    }
    perFrame (state);
}

// A filter of the library over one channel's frames.
template <typename Filter>
void runFrames (benchmark::State& state, Filter& f)
{
    // The caller passes a filter that is already configured. It is taken by reference and kept for
    // the whole run, so its state carries over from frame to frame.
    Feed feed;
    FrameBuffer out;
    for (auto _ : state)
    {
        f.processFrameTo (out, feed.nextLeft());
        benchmark::DoNotOptimize (out);
    }
    perFrame (state);
}

// A stereo lane kernel over both channels' frames, as the desk runs it.
template <typename Kernel>
void runLanes (benchmark::State& state, Kernel& f)
{
    Feed feed;
    lanes::Lanes out[frameSize];
    for (auto _ : state)
    {
        const FrameBuffer& a = feed.nextLeft();
        const FrameBuffer& b = feed.sameRight();
        // The kernel takes one sample of both channels per call, 32 calls a frame. Packing the two
        // channels into lanes happens inside the timed loop and is part of the reported cost.
        for (int i = 0; i < frameSize; ++i)
            out[i] = f.process (lanes::stereo (a.data[i], b.data[i]));
        benchmark::DoNotOptimize (out);
    }
    perFrame (state, 2);
}

void firstOrderFilter (benchmark::State& state)
{
    FirstOrderFilter f;
    f.sampleRate = 48000;
    f.setShelf (2700, 2);
    runFrames (state, f);
}

// The stereo lane kernel the desk runs, with the same design in both lanes' coefficients.
void firstOrderFilterPair (benchmark::State& state)
{
    // These two filters only work out coefficients and never process audio; the lane kernel that
    // runs gets its values from them.
    FirstOrderFilter l, r;
    l.sampleRate = r.sampleRate = 48000;
    l.setShelf (2700, 2);
    // 2727 against 2700 on the left, so the two lanes are designed from different values.
    r.setShelf (2700 * 1.01f, 2);
    lanes::FirstOrder f;
    loadCoefficients (f, {FirstOrderCoefficients::of (l), FirstOrderCoefficients::of (r)});
    runLanes (state, f);
}

void biquad (benchmark::State& state)
{
    Biquad f;
    f.sampleRate = 48000;
    f.setPeak (3, 4000, 0.4f);
    runFrames (state, f);
}

void biquadPair (benchmark::State& state)
{
    Biquad l, r;
    l.sampleRate = r.sampleRate = 48000;
    l.setPeak (3, 4000, 0.4f);
    // The lanes take unrelated designs, a peak on the left and a dual shelf on the right, because
    // coefficients are loaded per lane.
    r.setDualShelf (150, 1.035142183f, 3000, 0.9332543f);
    lanes::Biquad f;
    loadCoefficients (f, {BiquadCoefficients::of (l), BiquadCoefficients::of (r)});
    runLanes (state, f);
}

void lfo (benchmark::State& state)
{
    Lfo wow, drift;
    // Each LFO is stepped once per frame, not per sample, so its rate is 48000 / 32 = 1500 steps a
    // second.
    wow.setRate (48000.0f / 32);
    drift.setRate (48000.0f / 32);
    drift.setShape (Lfo::randomStep);
    drift.setFrequency (0.8f);
    float sum = 0;
    for (auto _ : state)
    {
        // The drift LFO moves the other's frequency around 0.8: an output of 1 gives 1.0, an
        // output of -1 gives 0.6.
        wow.setFrequency (0.8f + 0.2f * drift.next());
        sum += wow.next();
        benchmark::DoNotOptimize (sum);
    }
    perFrame (state);
}

void delayFixedRead (benchmark::State& state)
{
    Feed feed;
    BasicDelay line (1024);
    line.clear();
    FrameBuffer out;
    for (auto _ : state)
    {
        // The frame is copied afresh each time, so what the read below leaves in out never gets
        // back into the line. The offset of 96 is three whole frames.
        out.copyFrom (feed.nextLeft());
        line.writeFrame (out);
        line.readAdd (out, 96, 0.4f);
        benchmark::DoNotOptimize (out);
    }
    perFrame (state);
}

void delayModulatedRead (benchmark::State& state)
{
    Feed feed;
    BasicDelay line (16384);
    line.clear();
    FrameBuffer out;
    int current = 0;
    int frame = 0;
    for (auto _ : state)
    {
        out.copyFrom (feed.nextLeft());
        line.writeFrame (out);
        // The argument goes from 0 to 6.27, nearly a full circle, in 628 frames and then wraps
        // almost without a step. The target reaches about 300 at frame 157 and about 100 at frame
        // 471.
        const float target = 200.0f + 100.0f * std::sin (0.01f * static_cast<float> (++frame % 628));
        // The returned position is the start of the next frame's read, so the movement continues
        // from frame to frame instead of starting at 0 each time.
        current = line.readModulated (out, current, target, 1.0f);
        benchmark::DoNotOptimize (out);
    }
    perFrame (state);
}

void clipper (benchmark::State& state)
{
    Feed feed;
    Clipper c;
    // The benchmark argument picks the curve; a value other than sineKnee runs the hard clip.
    const bool sine = state.range (0) == Clipper::sineKnee;
    if (sine)
        c.setup (Clipper::sineKnee, 2, -1.9f, 0, -0.2f);
    else
        c.setup (Clipper::hardClip, 0.35f, -0.35f, 0, 0);
    FrameBuffer out;
    for (auto _ : state)
    {
        // With this gain the chord alone can reach 1.9, far over the hard clip's 0.35. Clipping is
        // done in place, so out has to be refilled from the feed each time.
        out.scaleFrom (feed.nextLeft(), 4.0f); // drive it into the curve
        c.process (out.data, frameSize);
        benchmark::DoNotOptimize (out);
    }
    perFrame (state);
}

void oversampledClipper (benchmark::State& state)
{
    Feed feed;
    Oversampler o;
    Clipper c;
    c.setup (Clipper::sineKnee, 2, -1.9f, 0, -0.2f);
    // Four times the frame, 128 samples. The clipper between the two conversions must be given
    // this same count.
    float work[4 * frameSize];
    FrameBuffer in, out;
    for (auto _ : state)
    {
        in.scaleFrom (feed.nextLeft(), 4.0f);
        o.upsample (in.data, work);
        c.process (work, 4 * frameSize);
        o.downsample (out.data, work);
        benchmark::DoNotOptimize (out);
    }
    perFrame (state);
}

void oversampler (benchmark::State& state)
{
    Feed feed;
    Oversampler o;
    float work[4 * frameSize];
    FrameBuffer out;
    for (auto _ : state)
    {
        // Nothing is done between the two conversions, so this is the cost of the round trip
        // alone, to hold against oversampledClipper.
        o.upsample (feed.nextLeft().data, work);
        o.downsample (out.data, work);
        benchmark::DoNotOptimize (out);
    }
    perFrame (state);
}

void stereoOversampler (benchmark::State& state)
{
    Feed feed;
    StereoOversampler o;
    lanes::Lanes in[frameSize], work[StereoOversampler::workSize], out[frameSize];
    for (auto _ : state)
    {
        const FrameBuffer& a = feed.nextLeft();
        const FrameBuffer& b = feed.sameRight();
        for (int i = 0; i < frameSize; ++i)
            in[i] = lanes::stereo (a.data[i], b.data[i]);
        o.upsample (in, work);
        o.downsample (out, work);
        benchmark::DoNotOptimize (out);
    }
    perFrame (state, 2);
}

void meter (benchmark::State& state)
{
    Feed feed;
    MeterBallistics m;
    m.prepare (48000);
    const bool stereo = state.range (0) == 2;
    float level = 0;
    for (auto _ : state)
    {
        const FrameBuffer& l = feed.nextLeft();
        // Summing the returned levels keeps each result in use.
        level += stereo ? m.processStereo (l, feed.sameRight()) : m.processMono (l);
        benchmark::DoNotOptimize (level);
    }
    perFrame (state, stereo ? 2 : 1);
}

// The two meters of a section, one per channel, as the desk runs them.
void meterPair (benchmark::State& state)
{
    Feed feed;
    MeterBallistics m[2];
    for (auto& meter : m)
        meter.prepare (48000);
    float level = 0;
    for (auto _ : state)
    {
        MeterBallistics::processMonoPair (m[0], feed.nextLeft(), m[1], feed.sameRight());
        level += m[0].getLevel() + m[1].getLevel();
        benchmark::DoNotOptimize (level);
    }
    perFrame (state, 2);
}

// The desk's seven meters, measured together once per frame.
void meterBatch (benchmark::State& state)
{
    Feed feed;
    MeterBallistics m[7];
    // The batch call takes arrays of pointers, so the meters stay in m and are only referred to
    // here.
    MeterBallistics* meters[7];
    for (int k = 0; k < 7; ++k)
    {
        m[k].prepare (48000);
        meters[k] = &m[k];
    }
    FrameBuffer magnitudes[7];
    const FrameBuffer* frames[7];
    float level = 0;
    for (auto _ : state)
    {
        const FrameBuffer& l = feed.nextLeft();
        const FrameBuffer& r = feed.sameRight();
        for (int k = 0; k < 7; ++k)
        {
            // The batch is fed absolute values. Even meters take the left channel and odd ones the
            // right, each louder than the one before: meter 3 gets right times 1.3, meter 6 left
            // times 1.6. These 224 samples are prepared inside the timed loop and count towards
            // its result.
            for (int i = 0; i < frameSize; ++i)
                magnitudes[k].data[i] = std::fabs ((k % 2 == 0 ? l : r).data[i]) * (1.0f + 0.1f * (float)k);
            frames[k] = &magnitudes[k];
        }
        MeterBallistics::processTogether (meters, frames, 7);
        level += m[0].getLevel() + m[6].getLevel();
        benchmark::DoNotOptimize (level);
    }
    // Set here directly, because perFrame() only has labels for one or two channels.
    state.SetItemsProcessed (state.iterations());
    state.SetLabel ("seven meters per frame");
}
} // namespace

BENCHMARK (frameArithmetic);
BENCHMARK (firstOrderFilter);
BENCHMARK (firstOrderFilterPair);
BENCHMARK (biquad);
BENCHMARK (biquadPair);
BENCHMARK (lfo);
BENCHMARK (delayFixedRead);
BENCHMARK (delayModulatedRead);
// Each Arg registers a run of its own, and the function reads the value through state.range (0).
BENCHMARK (clipper)->Arg (Clipper::hardClip)->Arg (Clipper::sineKnee);
BENCHMARK (oversampler);
BENCHMARK (stereoOversampler);
BENCHMARK (oversampledClipper);
BENCHMARK (meter)->Arg (1)->Arg (2);
BENCHMARK (meterPair);
BENCHMARK (meterBatch);
