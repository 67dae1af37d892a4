/*
 * Converts between engine values and normalised positions, with one formula per map type in each
 * direction. fromNormalised computes the value without clamping its input, while toNormalised
 * first limits the caller's value in place and then inverts the formula. The two switches must
 * stay matched: a change to a curve or breakpoint in one needs its inverse in the other. The free
 * functions at the end look up the effect type's table and forward to the row.
 */
#include "product/dsp/EngineParameters.h"

#include <cmath>

// All arithmetic here is single precision, as the stored tables and the callers expect.
namespace
{
constexpr float faderZero = 0.7777778f;   // 7/9: where map type 10 puts 0
constexpr float faderUpper = 0.22222222f; // 2/9

// Sorts the two limits first, so a row whose minimum lies above its maximum still clamps properly.
// NaN fails both comparisons and passes through.
void clampBetweenEitherOrder (float& v, float a, float b)
{
    const float low = a < b ? a : b;
    const float high = a < b ? b : a;
    if (v < low)
        v = low;
    else if (v > high)
        v = high;
}

void clampTo (float& v, float low, float high)
{
    if (v < low)
        v = low;
    if (v > high)
        v = high;
}

void clampAbove (float& v, float high)
{
    if (v > high)
        v = high;
}

// Rounds half away from zero to a whole number.
float roundHalfAway (float x)
{
    // 2.5 becomes 3 and -2.5 becomes -3, because the half is added away from zero before the
    // fraction is cut.
    return std::trunc (x >= 0.0f ? x + 0.5f : x - 0.5f);
}
} // namespace

float EngineParameterInfo::fromNormalised (float n) const
{
    const float min = minimum;
    const float max = maximum;
    switch (mapType)
    {
        case mapExponential:
            // Equal steps of n multiply by equal factors: for 20 to 20000, n = 0.5 gives about
            // 632. The range ends must be nonzero and of the same sign.
            return min * std::pow (max / min, n);
        case mapStepped:
            return roundHalfAway (min + (max - min) * n);
        case mapLinearWithOff:
            return n <= 0.0f ? engineValueOff : min + (max - min) * n;
        case mapExponentialWithEnds:
            // The exact ends give fixed values instead of the range limits. On the way back, 0
            // clamps to a positive min and so returns to position 0.
            if (n == 0.0f)
                return 0.0f;
            if (n == 1.0f)
                return 1000.0f;
            return min * std::pow (max / min, n);
        case mapBipolarLinear:
            if (n == 0.5f)
                return 0.0f;
            // Each half scales by its own limit, so 0 stays in the centre of an uneven range. For
            // -12 to 6, n = 0.25 gives -6 and n = 0.75 gives 3.
            return n > 0.5f ? (n - 0.5f) * 2.0f * max : (0.5f - n) * 2.0f * min;
        case mapBipolarExponential:
            if (n == 0.5f)
                return 0.0f;
            // Here min is the smallest magnitude, not the lowest value: leaving the centre jumps
            // from 0 to about min or -min, and the negative side mirrors the positive.
            // toNormalised therefore puts everything between -min and min at 0.5.
            return n > 0.5f ? min * std::pow (max / min, 2.0f * n - 1.0f)
                            : -min * std::pow (max / min, 1.0f - 2.0f * n);
        case mapReverseExponential:
            // The exponential curve turned round, so values change slowest near max. n = 0 still
            // gives min and n = 1 gives max.
            return max + min - min * std::pow (max / min, 1.0f - n);
        case mapExponentialAroundOne:
            if (n == 0.5f)
                return 1.0f;
            // Two exponentials meet at 1, which needs a positive min below 1 and a max above 1.
            // For 0.25 to 4, n = 0.25 gives 0.5 and n = 0.75 gives 2.
            return n < 0.5f ? min * std::pow (1.0f / min, 2.0f * n) : std::pow (max, 2.0f * n - 1.0f);
        case mapTwoSlopeLinear:
            if (n == 0.0f)
                return engineValueOff;
            // The lower half of the travel covers two thirds of the range. For -60 to 0, n = 0.5
            // gives -20 from either formula, and n = 0.75 gives -10.
            return n <= 0.5f ? min + (max - min) * (4.0f * n) / 3.0f
                             : min + (max - min) * (2.0f * n + 1.0f) / 3.0f;
        case mapFader:
            if (n <= 0.0f)
                return engineValueOff;
            // Runs from min up to 0 at 7/9 of the travel, then from 0 to max over the remaining
            // 2/9.
            return n < faderZero ? (1.0f - n / faderZero) * min : (n - faderZero) / faderUpper * max;
        case mapLinear:
        default:
            return min + (max - min) * n;
    }
}

float EngineParameterInfo::toNormalised (float& v) const
{
    const float min = minimum;
    const float max = maximum;
    switch (mapType)
    {
        case mapExponential:
        case mapExponentialWithEnds:
            clampTo (v, min, max);
            return std::log (v / min) / std::log (max / min);
        case mapStepped:
            clampTo (v, min, max);
            return (v - min) / (max - min);
        case mapLinearWithOff:
            clampAbove (v, max);
            // Below min counts as off: v is left as it is, and the answer 0 converts back to
            // engineValueOff.
            return v < min ? 0.0f : (v - min) / (max - min);
        case mapBipolarLinear:
            clampBetweenEitherOrder (v, min, max);
            return v < 0.0f ? 0.5f - 0.5f * v / min : 0.5f + 0.5f * v / max;
        case mapBipolarExponential:
            clampTo (v, -max, max);
            if (-min < v && v < min)
                return 0.5f;
            return v > 0.0f ? 0.5f + 0.5f * std::log (v / min) / std::log (max / min)
                            : 0.5f - 0.5f * std::log (-v / min) / std::log (max / min);
        case mapReverseExponential:
            clampTo (v, min, max);
            return 1.0f - std::log ((max + min - v) / min) / std::log (max / min);
        case mapExponentialAroundOne:
            clampTo (v, min, max);
            if (v == 1.0f)
                return 0.5f;
            return v < 1.0f ? 0.5f * std::log (v / min) / std::log (1.0f / min)
                            : 0.5f + 0.5f * std::log (v) / std::log (max);
        case mapTwoSlopeLinear:
            clampAbove (v, max);
            if (v < min)
                return 0.0f;
            // The breakpoint is the value fromNormalised gives at n = 0.5. For -60 to 0 that is
            // -20, where both formulas answer 0.5.
            if (v <= min + 2.0f * (max - min) / 3.0f)
                return 3.0f * (v - min) / (4.0f * (max - min));
            return 3.0f * (v - min) / (2.0f * (max - min)) - 0.5f;
        case mapFader:
            clampAbove (v, max);
            if (v < min)
                return 0.0f;
            return v <= 0.0f ? (1.0f - v / min) * faderZero : faderZero + faderUpper * v / max;
        case mapLinear:
        default:
            clampBetweenEitherOrder (v, min, max);
            return (v - min) / (max - min);
    }
}

float engineParameterToNormalised (int effectTypeId, int engineIndex, float value)
{
    const EngineParameterInfo* table = engineParameterTable (effectTypeId);
    if (table == nullptr)
        return engineValueOff;
    // toNormalised clamps its argument in place; the clamped value is dropped here.
    float copy = value;
    return table[engineIndex].toNormalised (copy);
}

float engineParameterFromNormalised (int effectTypeId, int engineIndex, float normalised)
{
    const EngineParameterInfo* table = engineParameterTable (effectTypeId);
    if (table == nullptr)
        return engineValueOff;
    return table[engineIndex].fromNormalised (normalised);
}
