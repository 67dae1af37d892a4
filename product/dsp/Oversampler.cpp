/*
 * Doubles a channel's sample rate once or twice and halves it again, using pairs of allpass chains
 * whose averaged outputs form a half-band low-pass. At factor 4 the wide pair sits next to the
 * base rate and the narrow pair next to the work buffer; at factor 2 only the wide pair runs.
 * Filter states and held odd outputs carry over between frames, so frames must arrive in order. A
 * frame goes either through upsample and downsample, with storeBypassHistory keeping its tail, or
 * through bypass.
 */
#include "product/dsp/Oversampler.h"

#include <algorithm>
#include <iterator>

namespace
{
// One first-order allpass section: y = a*x + s; s = x - a*y.
inline float allpass (float x, float a, float& s)
{
    // One state word replaces separate input and output delays: y[n] = a*x[n] + x[n-1] - a*y[n-1].
    // The new y must exist before s is updated from it.
    const float y = a * x + s;
    s = x - a * y;
    return y;
}

// Half-band pairs: the even branch A and the odd branch B of each stage.
// The base-rate pair (3 + 2 sections) serves the first upsampling and the last downsampling stage.
constexpr float wideA0 = 0.07472298f, wideA1 = 0.48801798f, wideA2 = 0.89916646f;
constexpr float wideB0 = 0.26194635f, wideB1 = 0.702383f;
// Fewer sections are enough here, because the signal at the doubled rate fills only the lower half
// of the band and leaves a wide transition.
constexpr float upNarrowA0 = 0.07076595f, upNarrowA1 = 0.51316756f;
constexpr float upNarrowB0 = 0.2578531f, upNarrowB1 = 0.81731737f;
constexpr float downNarrowA0 = 0.09886188f, downNarrowA1 = 0.7437546f;
constexpr float downNarrowB0 = 0.36036366f;

// s[0..2]: branch A, s[3..4]: branch B.
inline float wideA (float x, float* s)
{
    return allpass (allpass (allpass (x, wideA0, s[0]), wideA1, s[1]), wideA2, s[2]);
}
inline float wideB (float x, float* s)
{
    return allpass (allpass (x, wideB0, s[3]), wideB1, s[4]);
}

// 2n samples -> n: out = 0.5 * (A(even) + the B(odd) of the previous pair).
void downsampleWide (const float* in, float* out, int outCount, float* s, float& held)
{
    for (int i = 0; i < outCount; ++i)
    {
        // The odd branch lags by one pair: out[i] combines in[2i] with in[2i - 1]. For i = 0 that
        // odd sample belongs to the previous frame, which is why held outlives the call.
        const float u = wideA (in[2 * i], s);
        const float v = wideB (in[2 * i + 1], s);
        out[i] = 0.5f * (u + held);
        held = v;
    }
}
} // namespace

void Oversampler::setFactor (int newFactor)
{
    // Every value other than 2 selects 4. The filter states and history are left as they are.
    factor = newFactor == 2 ? 2 : 4;
}

void Oversampler::upsample (const float* input, float* work)
{
    float* first = factor == 4 ? upIntermediate : work;
    for (int i = 0; i < frameSize; ++i)
    {
        const float x = input[i];
        // Both branches read the same input sample, so no zeros are inserted and no make-up gain
        // is needed.
        first[2 * i] = wideA (x, upState1);
        first[2 * i + 1] = wideB (x, upState1);
    }
    if (factor != 4)
        return;
    float* s = upState2;
    for (int i = 0; i < 2 * frameSize; ++i)
    {
        const float x = upIntermediate[i];
        work[2 * i] = allpass (allpass (x, upNarrowA0, s[0]), upNarrowA1, s[1]);
        work[2 * i + 1] = allpass (allpass (x, upNarrowB0, s[2]), upNarrowB1, s[3]);
    }
}

void Oversampler::downsample (float* output, const float* work)
{
    if (factor != 4)
    {
        downsampleWide (work, output, frameSize, downState2, downHeld2);
        return;
    }
    float* s = downState1;
    for (int i = 0; i < 2 * frameSize; ++i)
    {
        const float u = allpass (allpass (work[2 * i], downNarrowA0, s[0]), downNarrowA1, s[1]);
        const float v = allpass (work[2 * i + 1], downNarrowB0, s[2]);
        downIntermediate[i] = 0.5f * (u + downHeld1);
        downHeld1 = v;
    }
    downsampleWide (downIntermediate, output, frameSize, downState2, downHeld2);
}

void Oversampler::bypass (FrameBuffer& output, const FrameBuffer& input)
{
    const int delay = factor == 4 ? 4 : 3;
    float* out = output.data;
    const float* in = input.data;
    float last[4];
    // At factor 4, out[0..3] comes from history, out[4..31] from in[0..27], and in[28..31] becomes
    // the new history. That tail is saved first because shifting in place would overwrite it.
    std::copy (in + frameSize - delay, in + frameSize, last);
    std::copy_backward (in, in + frameSize - delay, out + frameSize); // output may be the input
    std::copy (history, history + delay, out);
    std::copy (last, last + delay, history);
    clearFilters_();
}

void Oversampler::storeBypassHistory (const FrameBuffer& frame)
{
    const int delay = factor == 4 ? 4 : 3;
    std::copy (frame.data + frameSize - delay, frame.data + frameSize, history);
}

void Oversampler::clearFilters_()
{
    std::fill (std::begin (upState1), std::end (upState1), 0.0f);
    std::fill (std::begin (upState2), std::end (upState2), 0.0f);
    std::fill (std::begin (downState1), std::end (downState1), 0.0f);
    std::fill (std::begin (downState2), std::end (downState2), 0.0f);
    downHeld1 = 0.0f;
    downHeld2 = 0.0f;
}

void Oversampler::reset()
{
    clearFilters_();
    std::fill (std::begin (history), std::end (history), 0.0f);
}
