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

// One allpass section in four lanes: left even, left odd, right even, right odd. The lanes run
// exactly the scalar section's arithmetic.
struct LaneSection
{
    Float4 a;
    Float4 s;
    Float4 run (Float4 x)
    {
        const Float4 y = a * x + s;
        s = x - a * y;
        return y;
    }
};

// Lanes of one branch layout: A in lanes 0 and 2, B in lanes 1 and 3.
Float4 branchPair (float aCoefficient, float bCoefficient)
{
    return Float4::set (aCoefficient, bCoefficient, aCoefficient, bCoefficient);
}

// A 3 + 2 section pair (state layout of wideA/wideB) of both channels in lanes; the B branch has
// no third section, so its lanes take the second section's output and a throwaway state.
struct WideLanes
{
    LaneSection first, second, third;
    float* left;
    float* right;

    WideLanes (float* leftState, float* rightState)
        : first{branchPair (wideA0, wideB0),
                Float4::set (leftState[0], leftState[3], rightState[0], rightState[3])}
        , second{branchPair (wideA1, wideB1),
                 Float4::set (leftState[1], leftState[4], rightState[1], rightState[4])}
        , third{branchPair (wideA2, 0.0f), Float4::set (leftState[2], 0.0f, rightState[2], 0.0f)}
        , left (leftState)
        , right (rightState)
    {
    }

    Float4 run (Float4 x)
    {
        const Float4 two = second.run (first.run (x));
        return simd::select (evenLanes(), third.run (two), two);
    }

    static simd::Mask4 evenLanes() { return Float4::set (1, 0, 1, 0) > Float4::broadcast (0.5f); }

    ~WideLanes()
    {
        float s[3][4];
        first.s.storePairs (s[0], s[0] + 2);
        second.s.storePairs (s[1], s[1] + 2);
        third.s.storePairs (s[2], s[2] + 2);
        left[0] = s[0][0], left[3] = s[0][1], right[0] = s[0][2], right[3] = s[0][3];
        left[1] = s[1][0], left[4] = s[1][1], right[1] = s[1][2], right[4] = s[1][3];
        left[2] = s[2][0], right[2] = s[2][2];
    }
};

// 2n pairs -> n outputs per channel through WideLanes, with the held odd output of each channel.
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
    LaneSection first{branchPair (upNarrowA0, upNarrowB0),
                      Float4::set (left.upState2[0], left.upState2[2], right.upState2[0], right.upState2[2])};
    LaneSection second{
        branchPair (upNarrowA1, upNarrowB1),
        Float4::set (left.upState2[1], left.upState2[3], right.upState2[1], right.upState2[3])};
    for (int i = 0; i < 2 * frameSize; ++i)
    {
        const float l = left.upIntermediate[i], r = right.upIntermediate[i];
        second.run (first.run (Float4::set (l, l, r, r))).storePairs (workLeft + 2 * i, workRight + 2 * i);
    }
    float s[2][4];
    first.s.storePairs (s[0], s[0] + 2);
    second.s.storePairs (s[1], s[1] + 2);
    left.upState2[0] = s[0][0], left.upState2[2] = s[0][1], right.upState2[0] = s[0][2],
    right.upState2[2] = s[0][3];
    left.upState2[1] = s[1][0], left.upState2[3] = s[1][1], right.upState2[1] = s[1][2],
    right.upState2[3] = s[1][3];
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
    if (left.factor != 4)
    {
        downsampleWidePair (workLeft, workRight, outputLeft, outputRight, frameSize, left.downState2,
                            right.downState2, left.downHeld2, right.downHeld2);
        return;
    }
    {
        // Branch A: two sections; branch B: one, so its lanes skip the second.
        LaneSection first{
            branchPair (downNarrowA0, downNarrowB0),
            Float4::set (left.downState1[0], left.downState1[2], right.downState1[0], right.downState1[2])};
        LaneSection second{branchPair (downNarrowA1, 0.0f),
                           Float4::set (left.downState1[1], 0.0f, right.downState1[1], 0.0f)};
        const auto evenLanes = WideLanes::evenLanes();
        float y[4];
        for (int i = 0; i < 2 * frameSize; ++i)
        {
            const Float4 one = first.run (Float4::loadPairs (workLeft + 2 * i, workRight + 2 * i));
            simd::select (evenLanes, second.run (one), one).storePairs (y, y + 2);
            left.downIntermediate[i] = 0.5f * (y[0] + left.downHeld1);
            left.downHeld1 = y[1];
            right.downIntermediate[i] = 0.5f * (y[2] + right.downHeld1);
            right.downHeld1 = y[3];
        }
        float s[2][4];
        first.s.storePairs (s[0], s[0] + 2);
        second.s.storePairs (s[1], s[1] + 2);
        left.downState1[0] = s[0][0], left.downState1[2] = s[0][1];
        right.downState1[0] = s[0][2], right.downState1[2] = s[0][3];
        left.downState1[1] = s[1][0], right.downState1[1] = s[1][2];
    }
    downsampleWidePair (left.downIntermediate, right.downIntermediate, outputLeft, outputRight, frameSize,
                        left.downState2, right.downState2, left.downHeld2, right.downHeld2);
}
