#include "product/dsp/Oversampler.h"

#include "product/dsp/Simd.h"

#include <algorithm>
#include <iterator>

namespace
{
// One first-order allpass section: y = a*x + s; s = x - a*y.
inline float allpass (float x, float a, float& s)
{
    const float y = a * x + s;
    s = x - a * y;
    return y;
}

// Half-band pairs: the even branch A and the odd branch B of each stage.
// The base-rate pair (3 + 2 sections) serves the first upsampling and the last downsampling stage.
constexpr float wideA0 = 0.07472298f, wideA1 = 0.48801798f, wideA2 = 0.89916646f;
constexpr float wideB0 = 0.26194635f, wideB1 = 0.702383f;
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
        const float u = wideA (in[2 * i], s);
        const float v = wideB (in[2 * i + 1], s);
        out[i] = 0.5f * (u + held);
        held = v;
    }
}
} // namespace

void Oversampler::setFactor (int newFactor)
{
    factor = newFactor == 2 ? 2 : 4;
}

void Oversampler::upsample (const float* input, float* work)
{
    float* first = factor == 4 ? upIntermediate : work;
    for (int i = 0; i < frameSize; ++i)
    {
        const float x = input[i];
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

namespace
{
using simd::Float4;

constexpr int noSection = -1;

// One allpass section of both channels in four lanes: left even branch, left odd branch, right
// even, right odd. Each lane runs exactly the scalar section's arithmetic. A branch that has no
// section at this depth passes its input by (noSection: a throwaway state, output not used).
struct LaneSection
{
    Float4 a, s;
    int evenIndex, oddIndex; // where the lanes' states live in each channel's state array

    LaneSection (float evenCoefficient, float oddCoefficient, const float* left, const float* right, int even,
                 int odd)
        : a (Float4::set (evenCoefficient, odd == noSection ? 0.0f : oddCoefficient, evenCoefficient,
                          odd == noSection ? 0.0f : oddCoefficient))
        , s (Float4::set (left[even], odd == noSection ? 0.0f : left[odd], right[even],
                          odd == noSection ? 0.0f : right[odd]))
        , evenIndex (even)
        , oddIndex (odd)
    {
    }

    Float4 run (Float4 x)
    {
        const Float4 y = a * x + s;
        s = x - a * y;
        return oddIndex == noSection ? simd::select (evenLanes(), y, x) : y;
    }

    void save (float* left, float* right) const
    {
        float lanes[4];
        s.storePairs (lanes, lanes + 2);
        left[evenIndex] = lanes[0];
        right[evenIndex] = lanes[2];
        if (oddIndex != noSection)
        {
            left[oddIndex] = lanes[1];
            right[oddIndex] = lanes[3];
        }
    }

    static simd::Mask4 evenLanes() { return Float4::set (1, 0, 1, 0) > Float4::broadcast (0.5f); }
};

// The base-rate pair (state layout of wideA/wideB: A in 0..2, B in 3..4) of both channels.
struct WideLanes
{
    LaneSection first, second, third;
    float* left;
    float* right;

    WideLanes (float* leftState, float* rightState)
        : first (wideA0, wideB0, leftState, rightState, 0, 3)
        , second (wideA1, wideB1, leftState, rightState, 1, 4)
        , third (wideA2, 0.0f, leftState, rightState, 2, noSection)
        , left (leftState)
        , right (rightState)
    {
    }
    ~WideLanes()
    {
        first.save (left, right);
        second.save (left, right);
        third.save (left, right);
    }

    Float4 run (Float4 x) { return third.run (second.run (first.run (x))); }
};

// 2n pairs -> n outputs per channel: 0.5 * (A(even) + the B(odd) held from the previous pair).
void downsampleWidePair (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                         int outCount, float* stateLeft, float* stateRight, float& heldLeft, float& heldRight)
{
    WideLanes lanes (stateLeft, stateRight);
    float y[4];
    for (int i = 0; i < outCount; ++i)
    {
        lanes.run (Float4::loadPairs (inLeft + 2 * i, inRight + 2 * i)).storePairs (y, y + 2);
        outLeft[i] = 0.5f * (y[0] + heldLeft);
        heldLeft = y[1];
        outRight[i] = 0.5f * (y[2] + heldRight);
        heldRight = y[3];
    }
}
} // namespace

void Oversampler::upsamplePair (Oversampler& left, Oversampler& right, const float* inputLeft,
                                const float* inputRight, float* workLeft, float* workRight)
{
    if (left.factor != right.factor)
    {
        left.upsample (inputLeft, workLeft);
        right.upsample (inputRight, workRight);
        return;
    }
    const bool four = left.factor == 4;
    float* firstLeft = four ? left.upIntermediate : workLeft;
    float* firstRight = four ? right.upIntermediate : workRight;
    {
        WideLanes lanes (left.upState1, right.upState1);
        for (int i = 0; i < frameSize; ++i)
        {
            const float l = inputLeft[i], r = inputRight[i];
            lanes.run (Float4::set (l, l, r, r)).storePairs (firstLeft + 2 * i, firstRight + 2 * i);
        }
    }
    if (!four)
        return;
    LaneSection first (upNarrowA0, upNarrowB0, left.upState2, right.upState2, 0, 2);
    LaneSection second (upNarrowA1, upNarrowB1, left.upState2, right.upState2, 1, 3);
    for (int i = 0; i < 2 * frameSize; ++i)
    {
        const float l = left.upIntermediate[i], r = right.upIntermediate[i];
        second.run (first.run (Float4::set (l, l, r, r))).storePairs (workLeft + 2 * i, workRight + 2 * i);
    }
    first.save (left.upState2, right.upState2);
    second.save (left.upState2, right.upState2);
}

void Oversampler::downsamplePair (Oversampler& left, Oversampler& right, float* outputLeft,
                                  float* outputRight, const float* workLeft, const float* workRight)
{
    if (left.factor != right.factor)
    {
        left.downsample (outputLeft, workLeft);
        right.downsample (outputRight, workRight);
        return;
    }
    const float* stageTwoLeft = workLeft;
    const float* stageTwoRight = workRight;
    if (left.factor == 4)
    {
        // Branch A: two sections; branch B: one.
        LaneSection a0 (downNarrowA0, downNarrowB0, left.downState1, right.downState1, 0, 2);
        LaneSection a1 (downNarrowA1, 0.0f, left.downState1, right.downState1, 1, noSection);
        float y[4];
        for (int i = 0; i < 2 * frameSize; ++i)
        {
            a1.run (a0.run (Float4::loadPairs (workLeft + 2 * i, workRight + 2 * i))).storePairs (y, y + 2);
            left.downIntermediate[i] = 0.5f * (y[0] + left.downHeld1);
            left.downHeld1 = y[1];
            right.downIntermediate[i] = 0.5f * (y[2] + right.downHeld1);
            right.downHeld1 = y[3];
        }
        a0.save (left.downState1, right.downState1);
        a1.save (left.downState1, right.downState1);
        stageTwoLeft = left.downIntermediate;
        stageTwoRight = right.downIntermediate;
    }
    downsampleWidePair (stageTwoLeft, stageTwoRight, outputLeft, outputRight, frameSize, left.downState2,
                        right.downState2, left.downHeld2, right.downHeld2);
}
