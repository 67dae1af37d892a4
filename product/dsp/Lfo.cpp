/*
 * Generates one control value per call of next() from a signed 32-bit phase whose wrap closes the
 * cycle. The setters for rate, frequency and tempo all end in updateStep_, which derives the step
 * through stepFor. Until one of them has run the step is 0 and the phase stands still.
 */
#include "product/dsp/Lfo.h"

#include "product/dsp/NoiseGenerator.h"

#include <cmath>

inline namespace QM_DSP_PATH
{

namespace
{
constexpr float phaseToUnit = 1.0f / 2147483648.0f; // 2^-31
constexpr float phaseToRadians = 1.4628749e-9f;     // 6.283 / 2^32

std::int32_t wrapAdd (std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (a) + static_cast<std::uint32_t> (b));
}
} // namespace

std::int32_t Lfo::stepFor (float frequencyHz, float steppingRate)
{
    // 1 Hz at 1378.125 calls per second gives a step of about 3116482.
    const float exact = frequencyHz * 4294901760.0f / steppingRate;
    // A rate or beat count of 0 arrives here as infinity or NaN, which has no defined integer
    // conversion.
    if (!std::isfinite (exact))
        return 0;
    if (exact > -2147483648.0f && exact < 2147483648.0f)
        return static_cast<std::int32_t> (exact);
    // Beyond 2^31 every float is a whole number: reduce it exactly, as the phase would wrap.
    double reduced = std::fmod (static_cast<double> (exact), 4294967296.0);
    if (reduced < 0.0)
        reduced += 4294967296.0;
    // The upper half of the range comes out negative: a frequency equal to the rate gives
    // 4294901760, a step of -65536.
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (reduced));
}

float Lfo::next()
{
    const float x = static_cast<float> (phase) * phaseToUnit;
    const std::int32_t nextPhase = wrapAdd (phase, step);
    float value = 0.0f;
    switch (shape)
    {
        case triangle:
            value = 2.0f * (std::fabs (x) - 0.5f);
            break;
        case square:
            value = phase >= 0 ? 1.0f : -1.0f;
            break;
        case saw:
            value = x;
            break;
        case sine:
            value = std::sin (static_cast<float> (phase) * phaseToRadians);
            break;
        case randomStep:
            // The sign bits differ at 0 and at the wrap; the new draw is already returned by the
            // call that crosses.
            if ((phase ^ nextPhase) < 0)
                held = NoiseGenerator::draw();
            value = held;
            break;
        case twoSlopes:
            value = phase < slopeThreshold ? x * slope1 + offset1 : x * slope2 + offset2;
            break;
        case blend:
            // Both parts are -1 at phase 0 and +1 at the wrap, so they mix in step.
            value = (1.0f - blendFactor) * 2.0f * (std::fabs (x) - 0.5f) -
                    blendFactor * std::cos (static_cast<float> (phase) * phaseToRadians);
            break;
        default:
            break;
    }
    phase = nextPhase;
    return value;
}

void Lfo::setRate (float newRate)
{
    rate = newRate;
    updateStep_();
}

void Lfo::setFrequency (float hz)
{
    frequency = hz;
    updateStep_();
}

void Lfo::setTempoSync (bool shouldSync)
{
    tempoSync = shouldSync;
    updateStep_();
}

void Lfo::setTempo (float bpm, float beats)
{
    tempo = bpm;
    beatsPerCycle = beats;
    updateStep_();
}

void Lfo::setTwoSlopes (std::int32_t threshold, float s1, float o1, float s2, float o2)
{
    slopeThreshold = threshold;
    slope1 = s1;
    offset1 = o1;
    slope2 = s2;
    offset2 = o2;
}

void Lfo::updateStep_()
{
    const float f = tempoSync ? tempo / (beatsPerCycle * 240.0f) : frequency;
    step = stepFor (f, rate);
}
} // namespace QM_DSP_PATH
