#include "product/dsp/Clipper.h"

#include "product/dsp/Simd.h"

namespace
{
constexpr float halfPi = 1.5707964f;

// sin(t) for t in [0, pi/2]: x + x^3 * p(x^2), a near-minimax fit. Every caller passes its
// argument through here, so the vector and scalar paths agree to the bit.
constexpr float s1 = -1.666666716e-01f, s2 = 8.333330974e-03f, s3 = -1.984086121e-04f, s4 = 2.752527053e-06f,
                s5 = -2.388921772e-08f;

inline float sineOfKnee (float t)
{
    const float u = t * t;
    const float p = (((s5 * u + s4) * u + s3) * u + s2) * u + s1;
    return t + (t * u) * p;
}

inline simd::Float4 sineOfKnee (simd::Float4 t)
{
    using simd::Float4;
    const Float4 u = t * t;
    Float4 p = Float4::broadcast (s5) * u + Float4::broadcast (s4);
    p = p * u + Float4::broadcast (s3);
    p = p * u + Float4::broadcast (s2);
    p = p * u + Float4::broadcast (s1);
    return t + (t * u) * p;
}
} // namespace

void Clipper::setup (int newType, float e, float g, float c, float d)
{
    type = newType;
    if (type < hardClip || type > quadraticKneeGain)
        return;
    posLimit = e;
    negLimit = g;
    posKnee = c;
    negKnee = d;
    switch (type)
    {
        case quadraticKnee:
        case quadraticKneeGain:
            posEnd = 2.0f * e - c;
            negEnd = 2.0f * g - d;
            posScale = -0.25f / (e - c);
            negScale = -0.25f / (g - d);
            posLinear = 2.0f * posEnd * posScale;
            negLinear = 2.0f * negEnd * negScale;
            posConstant = c * c * posScale;
            negConstant = d * d * negScale;
            break;
        case sineKnee:
            posScale = e - c;
            negScale = g - d;
            posEnd = c + posScale * halfPi;
            negEnd = d + negScale * halfPi;
            break;
        case softThreshold:
            posEnd = 2.0f * e - c;
            posScale = 4.0f * (e - c);
            break;
        default:
            break;
    }
}

float Clipper::quadratic_ (float x) const
{
    if (x > posKnee)
        return x < posEnd ? posScale * (x * x) - posLinear * x + posConstant : posLimit;
    if (x < negKnee)
        return x > negEnd ? negScale * (x * x) - negLinear * x + negConstant : negLimit;
    return x;
}

float Clipper::processSample (float x) const
{
    switch (type)
    {
        case hardClip:
            if (x > posLimit)
                return posLimit;
            if (x < negLimit)
                return negLimit;
            return x;
        case quadraticKnee:
            return quadratic_ (x);
        case sineKnee:
            if (x > posKnee)
                return x < posEnd ? posKnee + posScale * sineOfKnee ((x - posKnee) / posScale) : posLimit;
            if (x < negKnee)
                return x > negEnd ? negKnee + negScale * sineOfKnee ((x - negKnee) / negScale) : negLimit;
            return x;
        case softThreshold:
            if (x > posEnd)
                return x - posLimit;
            if (x > posKnee)
                return (x - posKnee) * (x - posKnee) / posScale;
            return 0.0f;
        case quadraticKneeGain:
            if (x > posKnee || x < negKnee)
                return quadratic_ (x) / x;
            return 1.0f;
        default:
            return x;
    }
}

void Clipper::process (float* samples, int count) const
{
    using simd::Float4;
    int i = 0;
    if (type == hardClip)
    {
        const Float4 e = Float4::broadcast (posLimit), g = Float4::broadcast (negLimit);
        for (; i + 4 <= count; i += 4)
        {
            const Float4 x = Float4::load (samples + i);
            simd::select (x > e, e, simd::select (x < g, g, x)).store (samples + i);
        }
    }
    else if (type == sineKnee)
    {
        const Float4 e = Float4::broadcast (posLimit), g = Float4::broadcast (negLimit);
        const Float4 c = Float4::broadcast (posKnee), d = Float4::broadcast (negKnee);
        const Float4 m = Float4::broadcast (posScale), n = Float4::broadcast (negScale);
        const Float4 posStop = Float4::broadcast (posEnd), negStop = Float4::broadcast (negEnd);
        for (; i + 4 <= count; i += 4)
        {
            const Float4 x = Float4::load (samples + i);
            const auto above = x > c;
            const auto below = x < d;
            if (!simd::any (above) && !simd::any (below))
                continue; // the whole group lies between the knees
            const Float4 up = simd::select (x < posStop, c + m * sineOfKnee ((x - c) / m), e);
            const Float4 down = simd::select (x > negStop, d + n * sineOfKnee ((x - d) / n), g);
            simd::select (above, up, simd::select (below, down, x)).store (samples + i);
        }
    }
    else if (type < hardClip || type > quadraticKneeGain)
        return;
    for (; i < count; ++i)
        samples[i] = processSample (samples[i]);
}
