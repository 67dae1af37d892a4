#pragma once

#include "product/dsp/Biquad.h"
#include "product/dsp/FirstOrderFilter.h"
#include "product/dsp/FrameBuffer.h"

#include <atomic>

// Helpers the desk's sections share for running their filters on the audio thread while their
// designs come from the control thread.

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

inline bool isFlat (const Biquad& f)
{
    return f.b0 == 1.0f && f.b1 == 0.0f && f.b2 == 0.0f && f.a1 == 0.0f && f.a2 == 0.0f;
}
inline bool isFlat (const FirstOrderFilter& f)
{
    return f.b0 == 1.0f && f.b1 == 0.0f && f.a1 == 0.0f;
}

// The state a flat filter would have after passing the frame.
inline void passThrough (Biquad& f, const FrameBuffer& frame)
{
    f.x1 = f.y1 = frame.data[frameSize - 1];
    f.x2 = f.y2 = frame.data[frameSize - 2];
}
inline void passThrough (FirstOrderFilter& f, const FrameBuffer& frame)
{
    f.x1 = f.y1 = frame.data[frameSize - 1];
}

// One filter per channel, run as a stereo pair when there are two channels. Flat filters (a
// model without emphasis, tolerance off) only take the state running them would give them.
template <typename Filter>
void processChannels (Filter (&filters)[2], FrameBuffer* frames, int channels)
{
    if (isFlat (filters[0]) && (channels < 2 || isFlat (filters[1])))
    {
        for (int k = 0; k < channels; ++k)
            passThrough (filters[k], frames[k]);
        return;
    }
    if (channels >= 2)
        Filter::processPair (filters[0], filters[1], frames[0], frames[1]);
    else
        filters[0].processFrame (frames[0]);
}

// Filter states below 1e-30 in magnitude (about -600 dB) become exact zeros, once per frame. A
// slowly decaying recursion (the 3 Hz low-pass) otherwise ends in a limit cycle around the
// smallest normal numbers, kicked at every zero crossing by the flushing of subnormals, instead
// of in silence.
inline float settled (float v)
{
    return (v < 1.0e-30f && v > -1.0e-30f) ? 0.0f : v;
}

inline void settleState (Biquad& f)
{
    f.x1 = settled (f.x1);
    f.x2 = settled (f.x2);
    f.y1 = settled (f.y1);
    f.y2 = settled (f.y2);
}

inline void settleState (FirstOrderFilter& f)
{
    f.x1 = settled (f.x1);
    f.y1 = settled (f.y1);
}

template <typename Filter>
void settleStates (Filter (&filters)[2])
{
    settleState (filters[0]);
    settleState (filters[1]);
}
