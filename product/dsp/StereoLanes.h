#pragma once

#include "product/dsp/CodePath.h"

// Two channels processed side by side in the lanes of one four-wide vector: lane 0 is the left
// channel, lane 1 the right one, lanes 2 and 3 carry zeros unless a kernel uses them for a
// second phase. The filters here only run difference equations; their coefficients are designed
// by the library's filter classes and copied in (see DeskCoefficients.h).

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define QM_LANES_SSE 1
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#define QM_LANES_NEON 1
#endif

inline namespace QM_DSP_PATH
{

namespace lanes
{
using Lanes = float __attribute__ ((vector_size (16)));
using Mask = int __attribute__ ((vector_size (16)));

inline Lanes splat (float v)
{
    return Lanes{v, v, v, v};
}
inline Lanes stereo (float left, float right)
{
    return Lanes{left, right, 0.0f, 0.0f};
}
// Masks are comparison results (each lane all ones or all zeros), so a blend, which looks at the
// sign bit only, gives the same lanes as the and/or form in one instruction.
inline Lanes select (Mask m, Lanes whenTrue, Lanes whenFalse)
{
#if defined(__SSE4_1__)
    return (Lanes)_mm_blendv_ps ((__m128)whenFalse, (__m128)whenTrue, (__m128)m);
#else
    return (Lanes)(((Mask)whenTrue & m) | ((Mask)whenFalse & ~m));
#endif
}
// Values below 1e-30 in magnitude (about -600 dB) become exact zeros. Applied to filter states
// once per frame: a slowly decaying recursion otherwise ends in a limit cycle around the smallest
// normal numbers (flushing subnormals kicks it at every zero crossing) instead of in silence.
inline Lanes settle (Lanes v)
{
    const Lanes tiny = splat (1.0e-30f);
    return select ((v < tiny) & (v > -tiny), Lanes{}, v);
}

// Plain minimum and maximum (the signal carries no NaN).
#if QM_LANES_SSE
inline Lanes minimum (Lanes a, Lanes b)
{
    return (Lanes)_mm_min_ps ((__m128)a, (__m128)b);
}
inline Lanes maximum (Lanes a, Lanes b)
{
    return (Lanes)_mm_max_ps ((__m128)a, (__m128)b);
}
#elif QM_LANES_NEON
inline Lanes minimum (Lanes a, Lanes b)
{
    return (Lanes)vminq_f32 ((float32x4_t)a, (float32x4_t)b);
}
inline Lanes maximum (Lanes a, Lanes b)
{
    return (Lanes)vmaxq_f32 ((float32x4_t)a, (float32x4_t)b);
}
#else
inline Lanes minimum (Lanes a, Lanes b)
{
    return select (a < b, a, b);
}
inline Lanes maximum (Lanes a, Lanes b)
{
    return select (a > b, a, b);
}
#endif
inline bool anyLane (Mask m)
{
    return (m[0] | m[1] | m[2] | m[3]) != 0;
}

// sin(t) for t in [0, pi/2], to float rounding (Taylor series to t^11, error below 6e-8).
inline Lanes sineQuarter (Lanes t)
{
    const Lanes t2 = t * t;
    Lanes p = splat (-2.5052108385e-8f);
    p = p * t2 + splat (2.7557319224e-6f);
    p = p * t2 + splat (-1.9841269841e-4f);
    p = p * t2 + splat (8.3333333333e-3f);
    p = p * t2 + splat (-1.6666666667e-1f);
    return t + t * t2 * p;
}

struct Biquad
{
    Lanes b0 = stereo (1.0f, 1.0f), b1{}, b2{}, a1{}, a2{};
    Lanes x1{}, x2{}, y1{}, y2{};

    Lanes process (Lanes x)
    {
        const Lanes y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    void clear() { x1 = x2 = y1 = y2 = Lanes{}; }
    void settleState()
    {
        x1 = settle (x1);
        x2 = settle (x2);
        y1 = settle (y1);
        y2 = settle (y2);
    }
};

struct FirstOrder
{
    Lanes b0 = stereo (1.0f, 1.0f), b1{}, a1{};
    Lanes x1{}, y1{};

    Lanes process (Lanes x)
    {
        const Lanes y = b0 * x + b1 * x1 + a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
    void clear() { x1 = y1 = Lanes{}; }
    void settleState()
    {
        x1 = settle (x1);
        y1 = settle (y1);
    }
};

// Hard clip: above the positive limit gives the limit, below the negative limit that limit.
struct HardClip
{
    Lanes positive = splat (1.0f), negative = splat (-1.0f);

    Lanes process (Lanes x) const { return maximum (minimum (x, positive), negative); }
};

// Sine knee: unchanged between the knees, a quarter sine from each knee up to its limit, the
// limit beyond. The spans are divided by through their reciprocals (float rounding apart, the
// same result).
struct SineKnee
{
    Lanes positiveKnee{}, positiveLimit = splat (1.0f), positiveSpan = splat (1.0f),
                          positiveReciprocal = splat (1.0f);
    Lanes negativeKnee{}, negativeLimit = splat (-1.0f), negativeSpan = splat (-1.0f),
                          negativeReciprocal = splat (-1.0f);

    void setup (float posLimit, float negLimit, float posKnee, float negKnee)
    {
        positiveKnee = splat (posKnee);
        positiveLimit = splat (posLimit);
        positiveSpan = splat (posLimit - posKnee);
        positiveReciprocal = splat (1.0f / (posLimit - posKnee));
        negativeKnee = splat (negKnee);
        negativeLimit = splat (negLimit);
        negativeSpan = splat (negLimit - negKnee);
        negativeReciprocal = splat (1.0f / (negLimit - negKnee));
    }

    // Both sides with one sine: each lane takes the knee, span and limit of the side it is on.
    Lanes process (Lanes x) const
    {
        const Lanes halfPi = splat (1.5707964f);
        const Mask up = x > positiveKnee;
        const Lanes knee = select (up, positiveKnee, negativeKnee);
        const Lanes span = select (up, positiveSpan, negativeSpan);
        const Lanes t = (x - knee) * select (up, positiveReciprocal, negativeReciprocal);
        const Lanes curved = knee + span * sineQuarter (minimum (maximum (t, Lanes{}), halfPi));
        const Lanes shaped = select (t < halfPi, curved, select (up, positiveLimit, negativeLimit));
        return select (up | (x < negativeKnee), shaped, x);
    }

    // The positive side only, for signals that stay above the negative knee.
    Lanes processPositive (Lanes x) const
    {
        const Lanes halfPi = splat (1.5707964f);
        const Lanes t = (x - positiveKnee) * positiveReciprocal;
        const Lanes curved =
            positiveKnee + positiveSpan * sineQuarter (minimum (maximum (t, Lanes{}), halfPi));
        return select (x > positiveKnee, select (t < halfPi, curved, positiveLimit), x);
    }

    // For a negative knee that the signal rarely reaches.
    Lanes processRarelyNegative (Lanes x) const
    {
        return anyLane (x < negativeKnee) ? process (x) : processPositive (x);
    }

    // Whether any of `count` vectors reaches below the negative knee.
    bool reachesNegativeKnee (const Lanes* x, int count) const
    {
        Lanes lowest = x[0];
        for (int i = 1; i < count; ++i)
            lowest = minimum (lowest, x[i]);
        return anyLane (lowest < negativeKnee);
    }
};

// First-order allpass section of the half-band filters: y = a.x + s; s = x - a.y.
struct Allpass
{
    Lanes a{}, s{};

    Lanes process (Lanes x)
    {
        const Lanes y = a * x + s;
        s = x - a * y;
        return y;
    }
};
} // namespace lanes
} // namespace QM_DSP_PATH
