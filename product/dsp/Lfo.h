#pragma once

#include "product/dsp/CodePath.h"

#include <cstdint>

inline namespace QM_DSP_PATH
{

// A low-frequency oscillator over a 32-bit wrapping phase, stepped once per call of next() (the
// desk steps its oscillators once per frame, at rate/32).
// Shapes: 0 triangle, 1 square, 2 saw, 3 sine, 4 random step (holds a new draw of the shared
// noise generator each time the phase changes sign), 5 two slopes, 6 triangle/cosine blend.
// Any other shape yields 0.
// Thread: the owner's; allocates nothing. Any rate and frequency are safe: a step that does not
// fit 32 bits wraps like the phase does.
class Lfo
{
public:
    enum Shape
    {
        triangle = 0,
        square = 1,
        saw = 2,
        sine = 3,
        randomStep = 4,
        twoSlopes = 5,
        blend = 6
    };

    // Current value, then the phase advances by the step.
    float next();

    // The rate at which next() is called; recomputes the step.
    void setRate (float newRate);
    // Frequency in Hz (ignored while tempo-synchronised); recomputes the step.
    void setFrequency (float hz);
    // Tempo-synchronised mode: one cycle per `beatsPerCycle` beats at `bpm`, F = bpm/(beats*240).
    void setTempoSync (bool shouldSync);
    void setTempo (float bpm, float beats);

    void setShape (int newShape) { shape = newShape; }
    void setPhase (std::int32_t newPhase) { phase = newPhase; }
    void setBlend (float k) { blendFactor = k; }
    void setTwoSlopes (std::int32_t threshold, float slope1, float offset1, float slope2, float offset2);

    std::int32_t getPhase() const { return phase; }
    std::int32_t getStep() const { return step; }
    float getFrequency() const { return frequency; }
    float getRate() const { return rate; }

    // Step for frequency f at stepping rate r: (int)(f * 4294901760 / r), 4294901760 = 2^32 - 65536,
    // reduced modulo 2^32 when it does not fit (never undefined).
    static std::int32_t stepFor (float frequencyHz, float steppingRate);

private:
    void updateStep_();

    float rate = 1378.125f;
    int shape = sine;
    float frequency = 1.0f;
    float beatsPerCycle = 1.0f;
    float tempo = 120.0f;
    float blendFactor = 0.5f;
    bool tempoSync = false;
    std::int32_t step = 0;
    std::int32_t slopeThreshold = 0;
    float held = 0.0f;
    float slope1 = 1.0f, offset1 = 0.0f, slope2 = 1.0f, offset2 = 0.0f;
    std::int32_t phase = 0;
};
} // namespace QM_DSP_PATH
