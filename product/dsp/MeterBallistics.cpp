/*
 * Turns frames of samples into one smoothed level per metered channel. Each sample's magnitude,
 * times the gain of the current mode, drives an envelope that attacks towards louder samples and
 * otherwise decays. Once per frame smooth_ low-passes the envelope and stores the result as the
 * level. processTogether does the same work for several meters in vector lanes and must stay in
 * step with processFrame_. The setters and prepare only replace gains, limits and coefficients;
 * the running envelope carries on.
 */
#include "product/dsp/MeterBallistics.h"

#include "product/dsp/StereoLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

inline namespace QM_DSP_PATH
{

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr float nearlyE = 2.7185f; // the meters have always used 2.7185 for e
constexpr float floorLevel = 1e-6f;
constexpr float vuAttack = 0.023f, ppmAttack = 0.0014f;
constexpr float twoPi = 6.2831855f;

// 2*pi/(2.5 * attack time): 109.27278900146484 for VU, 1795.1959228515625 for PPM.
uint64_t packSmoothing (float b, float a)
{
    // The bits are copied, not converted, so the pair comes back from unpackSmoothing exactly as
    // it went in.
    uint32_t bits[2];
    std::memcpy (&bits[0], &b, sizeof b);
    std::memcpy (&bits[1], &a, sizeof a);
    return (static_cast<uint64_t> (bits[1]) << 32) | bits[0];
}

void unpackSmoothing (uint64_t word, float& b, float& a)
{
    const auto low = static_cast<uint32_t> (word), high = static_cast<uint32_t> (word >> 32);
    std::memcpy (&b, &low, sizeof b);
    std::memcpy (&a, &high, sizeof a);
}

float smoothingWcFor (float attackSeconds)
{
    return twoPi / (2.5f * attackSeconds);
}

// v > top ? top : v, lane by lane, a NaN on either side included (so not lanes::minimum, whose
// NaN answer differs between processors); with top first, that is exactly what minps does.
lanes::Lanes atMost (lanes::Lanes top, lanes::Lanes v)
{
#if QM_LANES_SSE
    return (lanes::Lanes)_mm_min_ps ((__m128)top, (__m128)v);
#else
    return lanes::select (v > top, top, v);
#endif
}
} // namespace

float meterDecibels (float level)
{
    // Written as a negated comparison so that NaN takes this exit too. The reading jumps from -80
    // dB at 1e-4 straight to -10000.
    if (!(level >= 1e-4f))
        return -10000.0f;
    return 20.0f * std::log10 (level);
}

MeterBallistics::MeterBallistics()
{
    // prepare returns early at the default 44100 Hz, so the coefficients for that rate have to be
    // made here.
    computeCoefficients_ (smoothingWcFor (vuAttack));
}

void MeterBallistics::computeCoefficients_ (float smoothingWc)
{
    const float attack = attackTime.load (relaxed);
    // For VU at 44100 Hz the time constant is 0.023 * 44100 = 1014.3 samples, which gives a
    // coefficient of about 0.000985.
    attackCoefficient.store (1.0f - std::pow (nearlyE, -1.0f / (attack * sampleRate)), relaxed);
    // The smoothing is a bilinear first-order low-pass at the block rate, designed in double.
    const double K = 2.0 * blockRate;
    const double wc = smoothingWc;
    // VU at 44100 Hz has K = 2756.25 and wc = 109.27, so b is about 0.0381 and a about 0.9237. 2b
    // + a is 1, so a steady envelope is shown at its own value.
    smoothing.store (
        packSmoothing (static_cast<float> (wc / (K + wc)), static_cast<float> ((K - wc) / (K + wc))),
        relaxed);
    releaseCoefficient.store (1.0f - std::pow (nearlyE, -1.0f / (sampleRate * releaseTime)), relaxed);
}

void MeterBallistics::prepare (float rate)
{
    if (!(std::fabs (sampleRate - rate) > 1.0f))
        return;
    sampleRate = rate;
    blockRate = rate / 32.0f;
    computeCoefficients_ (smoothingWcFor (attackTime.load (relaxed)));
}

void MeterBallistics::setMode (int newMode)
{
    mode.store (newMode, relaxed);
    const float attack = newMode == 0 ? vuAttack : ppmAttack;
    attackTime.store (attack, relaxed);
    releaseTime = 0.67f;
    computeCoefficients_ (smoothingWcFor (attack));
}

void MeterBallistics::setCalibration (float dB)
{
    // -14 dB gives the default gain of 4.05; -20 dB gives about 8.08.
    vuGain.store (std::pow (10.0f, (-14.0f - dB) / 20.0f) * 4.05f, relaxed);
}

void MeterBallistics::setFullScale (float dB)
{
    fullScale.store (std::pow (10.0f, dB / 20.0f), relaxed);
}

template <typename Magnitude>
float MeterBallistics::processFrame_ (Magnitude magnitudeOf)
{
    // Gain and coefficients are read once, so a setting changed meanwhile does not alter the gain
    // halfway through the frame.
    const float gain =
        (mode.load (relaxed) == 0 ? vuGain.load (relaxed) : ppmGain.load (relaxed)) * gainFactor;
    const float attack = attackCoefficient.load (relaxed);
    const float keep = 1.0f - releaseCoefficient.load (relaxed);
    const float top = fullScale.load (relaxed);
    float env = envelope;
    for (int i = 0; i < frameSize; ++i)
    {
        const float x = magnitudeOf (i) * gain;
        // A NaN sample compares false and counts as release, so it does not enter the envelope.
        // The limit is applied only on the rising side: after the full scale is lowered, a higher
        // envelope decays down to it.
        if (x > env)
        {
            env += (x - env) * attack;
            if (env > top)
                env = top;
        }
        else
            env = env * keep;
    }
    // The floor keeps a long silence from decaying into denormal numbers.
    envelope = std::max (env, floorLevel);
    return smooth_();
}

float MeterBallistics::smooth_()
{
    float b = 0.0f, a = 0.0f;
    unpackSmoothing (smoothing.load (relaxed), b, a);
    // The coefficients are designed for the block rate, so this must run exactly once per frame,
    // after the envelope is updated.
    const float out = b * envelope + b * previousInput + a * previousOutput;
    previousInput = envelope;
    previousOutput = out;
    level.store (out, relaxed);
    return out;
}

float MeterBallistics::processMono (const FrameBuffer& frame)
{
    return processFrame_ ([&frame] (int i) { return std::fabs (frame.data[i]); });
}

void MeterBallistics::processMonoPair (MeterBallistics& first, const FrameBuffer& firstFrame,
                                       MeterBallistics& second, const FrameBuffer& secondFrame)
{
    // The magnitudes are taken here because processTogether expects them ready made. The two
    // meters must be different objects, since both envelopes are read before either is written
    // back.
    FrameBuffer magnitudes[2];
    for (int i = 0; i < frameSize; ++i)
    {
        magnitudes[0].data[i] = std::fabs (firstFrame.data[i]);
        magnitudes[1].data[i] = std::fabs (secondFrame.data[i]);
    }
    MeterBallistics* const meters[2] = {&first, &second};
    const FrameBuffer* const frames[2] = {&magnitudes[0], &magnitudes[1]};
    processTogether (meters, frames, 2);
}

namespace
{
// Envelopes of up to four meters per vector, `vectors` vectors at once: each lane chooses its
// branch by a select, so no branch follows the signal, and the vectors' recursions overlap.
template <int vectors>
void runEnvelopes (lanes::Lanes (&env)[2], const lanes::Lanes (&x)[2][frameSize],
                   const lanes::Lanes (&attack)[2], const lanes::Lanes (&keep)[2],
                   const lanes::Lanes (&top)[2])
{
    for (int i = 0; i < frameSize; ++i)
        for (int v = 0; v < vectors; ++v)
        {
            // Computed for every lane, also those that release; the limit sits inside this value
            // so that, as in processFrame_, it acts on the attack only.
            const lanes::Lanes up = atMost (top[v], env[v] + (x[v][i] - env[v]) * attack[v]);
            env[v] = lanes::select (x[v][i] > env[v], up, env[v] * keep[v]);
        }
}
} // namespace

void MeterBallistics::processTogether (MeterBallistics* const* meters, const FrameBuffer* const* magnitudes,
                                       int count)
{
    using lanes::Lanes;
    // Meters beyond the eighth are left out altogether: neither their envelope nor their level
    // moves.
    count = std::min (count, maxTogether);
    // Unused lanes keep an envelope of 0 that nothing moves.
    Lanes x[2][frameSize] = {}, attack[2] = {}, keep[2] = {}, top[2] = {}, env[2] = {};
    for (int k = 0; k < count; ++k)
    {
        const MeterBallistics& m = *meters[k];
        // Meter 5, for example, sits in vector 1, lane 1.
        const int v = k / 4, lane = k % 4;
        const float gain =
            (m.mode.load (relaxed) == 0 ? m.vuGain.load (relaxed) : m.ppmGain.load (relaxed)) * m.gainFactor;
        attack[v][lane] = m.attackCoefficient.load (relaxed);
        keep[v][lane] = 1.0f - m.releaseCoefficient.load (relaxed);
        top[v][lane] = m.fullScale.load (relaxed);
        env[v][lane] = m.envelope;
        for (int i = 0; i < frameSize; ++i)
            x[v][i][lane] = magnitudes[k]->data[i] * gain;
    }
    if (count > 4)
        runEnvelopes<2> (env, x, attack, keep, top);
    else
        runEnvelopes<1> (env, x, attack, keep, top);
    // Floor and smoothing run once per meter, so they stay scalar.
    for (int k = 0; k < count; ++k)
    {
        meters[k]->envelope = std::max (env[k / 4][k % 4], floorLevel);
        meters[k]->smooth_();
    }
}

float MeterBallistics::processStereo (const FrameBuffer& left, const FrameBuffer& right)
{
    // Magnitudes are averaged, not samples, so opposite channels do not cancel: 0.5 and -0.5 read
    // 0.5.
    return processFrame_ ([&left, &right] (int i)
                          { return (std::fabs (left.data[i]) + std::fabs (right.data[i])) * 0.5f; });
}

float MeterBallistics::decayFrame()
{
    const float keep = 1.0f - releaseCoefficient.load (relaxed);
    // Gives the same envelope as a frame of zeros, sample by sample.
    float env = envelope;
    for (int i = 0; i < frameSize; ++i)
        env = env * keep;
    envelope = std::max (env, floorLevel);
    return smooth_();
}

void MeterBallistics::decayMs (int elapsedMs)
{
    // 670 ms brings the envelope down to 1/e, about 0.37 of its value.
    envelope =
        std::max (floorLevel, envelope * std::exp (-0.001f * static_cast<float> (elapsedMs) / releaseTime));
    // The low-pass is put at rest on the new envelope; with its old memory the next frame would
    // pull the level back up.
    previousInput = envelope;
    previousOutput = envelope;
    level.store (envelope, relaxed);
}

void MeterBallistics::reset()
{
    envelope = 0.0f;
    previousInput = 0.0f;
    previousOutput = 0.0f;
    level.store (floorLevel, relaxed);
}

void MeterBallistics::getSmoothing (float& outB0, float& outB1, float& outA1) const
{
    // outA1 is the factor smooth_ adds for the previous output, not one to be subtracted.
    unpackSmoothing (smoothing.load (relaxed), outB0, outA1);
    outB1 = outB0;
}
} // namespace QM_DSP_PATH
