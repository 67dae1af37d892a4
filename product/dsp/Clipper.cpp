/*
 * Shapes samples with one of five curves whose constants setup works out beforehand, so that
 * processing only compares, multiplies and divides. process handles the hard clip and the sine
 * knee four samples at a time and passes the remaining samples, and the other known curves
 * entirely, to processSample. Both ways make the same comparisons in the same order, so a change
 * to one has to be repeated in the other.
 */
#include "product/dsp/Clipper.h"

#include "product/dsp/StereoLanes.h"

#include <cstring>

namespace
{
using lanes::Lanes;
constexpr float halfPi = 1.5707964f;

// The library's one quarter-sine polynomial serves both paths, so a sample gives the same result
// in a group of four and on its own.
inline float sineOfKnee (float t)
{
    return lanes::sineQuarter (lanes::splat (t))[0];
}

inline bool any (lanes::Mask m)
{
    return (m[0] | m[1] | m[2] | m[3]) != 0;
}
} // namespace

void Clipper::setup (int newType, float e, float g, float c, float d)
{
    type = newType;
    // The new type is already stored, so an unknown one switches shaping off while the old curve's
    // constants stay behind unused.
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
            // With e = 1 and c = 0.5 the knee ends at 1.5, and scale, linear and constant are
            // -0.5, -1.5 and -0.125. An input of 0.5 then gives 0.5 and one of 1.5 gives 1, so the
            // curve meets both straight parts without a jump.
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
            // With e = 1 and c = 0.5 the square at the end, 1.5, gives 1 / 2 = 0.5, the same as x
            // - e there.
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
            // With the knees on either side of zero, a zero sample takes the unity branch and is
            // never a divisor.
            if (x > posKnee || x < negKnee)
                return quadratic_ (x) / x;
            return 1.0f;
        default:
            return x;
    }
}

void Clipper::process (float* samples, int count) const
{
    // Counts the samples already shaped, and the last loop goes on from there. Ten samples make
    // two groups of four and two single ones.
    int i = 0;
    if (type == hardClip)
    {
        const Lanes e = lanes::splat (posLimit), g = lanes::splat (negLimit);
        for (; i + 4 <= count; i += 4)
        {
            Lanes x;
            // Copying through memcpy is what allows a buffer of any alignment.
            std::memcpy (&x, samples + i, sizeof (x));
            const Lanes y = lanes::select (x > e, e, lanes::select (x < g, g, x));
            std::memcpy (samples + i, &y, sizeof (y));
        }
    }
    else if (type == sineKnee)
    {
        const Lanes e = lanes::splat (posLimit), g = lanes::splat (negLimit);
        const Lanes c = lanes::splat (posKnee), d = lanes::splat (negKnee);
        const Lanes m = lanes::splat (posScale), n = lanes::splat (negScale);
        const Lanes posStop = lanes::splat (posEnd), negStop = lanes::splat (negEnd);
        for (; i + 4 <= count; i += 4)
        {
            Lanes x;
            std::memcpy (&x, samples + i, sizeof (x));
            const lanes::Mask above = x > c;
            const lanes::Mask below = x < d;
            if (!any (above) && !any (below))
                continue; // the whole group lies between the knees
            // Both knees are computed for all four lanes, and the selects then drop the results of
            // lanes that lie outside that knee.
            const Lanes up = lanes::select (x < posStop, c + m * lanes::sineQuarter ((x - c) / m), e);
            const Lanes down = lanes::select (x > negStop, d + n * lanes::sineQuarter ((x - d) / n), g);
            const Lanes y = lanes::select (above, up, lanes::select (below, down, x));
            std::memcpy (samples + i, &y, sizeof (y));
        }
    }
    else if (type < hardClip || type > quadraticKneeGain)
        return;
    for (; i < count; ++i)
        samples[i] = processSample (samples[i]);
}
