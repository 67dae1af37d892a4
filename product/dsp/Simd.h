/*
 * Packs four floats into one value so that a single expression works on four lanes at once, with
 * the same names over two implementations picked by the preprocessor. Data enters through
 * broadcast, set or one of the loads, passes through the lane-wise operators and leaves through a
 * store. Comparisons give a Mask4 instead of a bool: select turns it into a choice per lane
 * without branching, and any reduces it to one condition. The types are plain values with no
 * shared state.
 */
#pragma once

// Four-lane single-precision vectors for the frame arithmetic. SSE on x86-64; elsewhere a plain
// array of four floats with the same operations, so every target computes the same results
// (lane arithmetic is IEEE single precision either way, no fused operations). Define QM_DSP_SCALAR
// to build the plain form on x86-64 too.

#if !defined(QM_DSP_SCALAR) && (defined(__SSE2__) || defined(_M_X64))
#define QM_DSP_SSE 1
#include <immintrin.h>
#else
#define QM_DSP_SSE 0
#include <cmath>
#endif

namespace simd
{
#if QM_DSP_SSE
struct Float4
{
    __m128 v;

    static Float4 broadcast (float x) { return {_mm_set1_ps (x)}; }
    static Float4 set (float a, float b, float c, float d) { return {_mm_setr_ps (a, b, c, d)}; }
    // Lanes 0, 1 from `low`, lanes 2, 3 from `high`.
    static Float4 loadPairs (const float* low, const float* high)
    {
        // The intrinsic replaces only lanes 0 and 1 and keeps the upper two of its first argument,
        // so a zero vector gives it defined contents until the next line fills them. Exactly two
        // floats are read from each pointer, with no alignment needed.
        const __m128 lowPair = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (low));
        return {_mm_loadh_pi (lowPair, reinterpret_cast<const __m64*> (high))};
    }
    // Lanes 0, 1 to `low`, lanes 2, 3 to `high`.
    void storePairs (float* low, float* high) const
    {
        _mm_storel_pi (reinterpret_cast<__m64*> (low), v);
        _mm_storeh_pi (reinterpret_cast<__m64*> (high), v);
    }
    static Float4 load (const float* p) { return {_mm_loadu_ps (p)}; }
    // `p` must lie on a 16-byte boundary, or this load can fault; the scalar form accepts any
    // float address, so a misaligned pointer goes unnoticed there.
    static Float4 loadAligned (const float* p) { return {_mm_load_ps (p)}; }
    void store (float* p) const { _mm_storeu_ps (p, v); }
    void storeAligned (float* p) const { _mm_store_ps (p, v); }
};

// All bits set in a lane where a comparison holds.
struct Mask4
{
    __m128 v;
};

inline Float4 operator+ (Float4 a, Float4 b)
{
    return {_mm_add_ps (a.v, b.v)};
}
inline Float4 operator- (Float4 a, Float4 b)
{
    return {_mm_sub_ps (a.v, b.v)};
}
inline Float4 operator* (Float4 a, Float4 b)
{
    return {_mm_mul_ps (a.v, b.v)};
}
inline Float4 operator/ (Float4 a, Float4 b)
{
    return {_mm_div_ps (a.v, b.v)};
}
inline Mask4 operator> (Float4 a, Float4 b)
{
    return {_mm_cmpgt_ps (a.v, b.v)};
}
inline Mask4 operator<(Float4 a, Float4 b)
{
    return {_mm_cmplt_ps (a.v, b.v)};
}
inline Mask4 operator& (Mask4 a, Mask4 b)
{
    return {_mm_and_ps (a.v, b.v)};
}
inline Float4 abs (Float4 a)
{
    // -0.0f has only the sign bit set, and and-not clears that bit in each lane: -3 becomes 3 and
    // -0 becomes +0.
    return {_mm_andnot_ps (_mm_set1_ps (-0.0f), a.v)};
}
// Lanes of `yes` where the mask is set, of `no` elsewhere.
inline Float4 select (Mask4 m, Float4 yes, Float4 no)
{
    // Both inputs are already computed when this runs, so a lane that divided by zero is harmless
    // only if the mask drops it.
    return {_mm_or_ps (_mm_and_ps (m.v, yes.v), _mm_andnot_ps (m.v, no.v))};
}
inline bool any (Mask4 m)
{
    // Gathers the four lane sign bits into an integer: lanes 0 and 2 set give 5, no lane set gives
    // 0.
    return _mm_movemask_ps (m.v) != 0;
}
#else
struct Float4
{
    float v[4];

    static Float4 broadcast (float x) { return {{x, x, x, x}}; }
    static Float4 set (float a, float b, float c, float d) { return {{a, b, c, d}}; }
    static Float4 loadPairs (const float* low, const float* high)
    {
        return {{low[0], low[1], high[0], high[1]}};
    }
    void storePairs (float* low, float* high) const
    {
        low[0] = v[0];
        low[1] = v[1];
        high[0] = v[2];
        high[1] = v[3];
    }
    static Float4 load (const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    static Float4 loadAligned (const float* p) { return load (p); }
    void store (float* p) const
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }
    void storeAligned (float* p) const { store (p); }
};

struct Mask4
{
    // One bool per lane here, not a bit pattern, so code that must build both ways combines masks
    // through `&`, select and any only.
    bool v[4];
};

// Expands to a whole function body, return included, and relies on the operands being named a and
// b.
#define QM_DSP_LANEWISE(op)                                                                                  \
    Float4 r;                                                                                                \
    for (int i = 0; i < 4; ++i)                                                                              \
        r.v[i] = a.v[i] op b.v[i];                                                                           \
    return r;
inline Float4 operator+ (Float4 a, Float4 b)
{
    QM_DSP_LANEWISE (+)
}
inline Float4 operator- (Float4 a, Float4 b)
{
    QM_DSP_LANEWISE (-)
}
inline Float4 operator* (Float4 a, Float4 b)
{
    QM_DSP_LANEWISE (*)
}
inline Float4 operator/ (Float4 a, Float4 b)
{
    QM_DSP_LANEWISE (/)
}
#undef QM_DSP_LANEWISE
inline Mask4 operator> (Float4 a, Float4 b)
{
    return {{a.v[0] > b.v[0], a.v[1] > b.v[1], a.v[2] > b.v[2], a.v[3] > b.v[3]}};
}
inline Mask4 operator<(Float4 a, Float4 b)
{
    // Swapping the operands keeps the result false when either lane is NaN, as in the SSE
    // comparison.
    return b > a;
}
inline Mask4 operator& (Mask4 a, Mask4 b)
{
    return {{a.v[0] && b.v[0], a.v[1] && b.v[1], a.v[2] && b.v[2], a.v[3] && b.v[3]}};
}
inline Float4 abs (Float4 a)
{
    return {{std::fabs (a.v[0]), std::fabs (a.v[1]), std::fabs (a.v[2]), std::fabs (a.v[3])}};
}
inline Float4 select (Mask4 m, Float4 yes, Float4 no)
{
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = m.v[i] ? yes.v[i] : no.v[i];
    return r;
}
inline bool any (Mask4 m)
{
    return m.v[0] || m.v[1] || m.v[2] || m.v[3];
}
#endif
} // namespace simd
