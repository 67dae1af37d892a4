#pragma once

#include "product/dsp/Biquad.h"
#include "product/dsp/CodePath.h"
#include "product/dsp/FirstOrderFilter.h"
#include "product/dsp/StereoLanes.h"

#include <atomic>

inline namespace QM_DSP_PATH
{

// Coefficients as plain records, so that whole sets designed on the control thread can be handed
// to the audio thread (CoefficientExchange) and loaded into the stereo lane filters there.

struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    static BiquadCoefficients of (const Biquad& f) { return {f.b0, f.b1, f.b2, f.a1, f.a2}; }
    bool isFlat() const { return b0 == 1.0f && b1 == 0.0f && b2 == 0.0f && a1 == 0.0f && a2 == 0.0f; }
};

struct FirstOrderCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, a1 = 0.0f;

    static FirstOrderCoefficients of (const FirstOrderFilter& f) { return {f.b0, f.b1, f.a1}; }
    bool isFlat() const { return b0 == 1.0f && b1 == 0.0f && a1 == 0.0f; }
};

inline void loadCoefficients (lanes::Biquad& f, const BiquadCoefficients (&c)[2])
{
    f.b0 = lanes::stereo (c[0].b0, c[1].b0);
    f.b1 = lanes::stereo (c[0].b1, c[1].b1);
    f.b2 = lanes::stereo (c[0].b2, c[1].b2);
    f.a1 = lanes::stereo (c[0].a1, c[1].a1);
    f.a2 = lanes::stereo (c[0].a2, c[1].a2);
}

inline void loadCoefficients (lanes::FirstOrder& f, const FirstOrderCoefficients (&c)[2])
{
    f.b0 = lanes::stereo (c[0].b0, c[1].b0);
    f.b1 = lanes::stereo (c[0].b1, c[1].b1);
    f.a1 = lanes::stereo (c[0].a1, c[1].a1);
}

// A reset asked for from the control thread, carried out by the audio thread before its next
// frame, so that filter state is only ever touched by the thread that runs the filters.
class ResetRequest
{
public:
    void request() { requests.fetch_add (1, std::memory_order_release); }
    // Audio thread: true once per batch of requests.
    bool takePending()
    {
        const unsigned r = requests.load (std::memory_order_acquire);
        if (r == done)
            return false;
        done = r;
        return true;
    }

private:
    std::atomic<unsigned> requests{0};
    unsigned done = 0;
};

// Smoothed gain: moves 0.08 of the way to its target once per frame, exactly 0 below 1e-6.
inline float smoothGain (float current, float target)
{
    const float next = current + (target - current) * 0.08f;
    return (next < 1.0e-6f && next > -1.0e-6f) ? 0.0f : next;
}
} // namespace QM_DSP_PATH
