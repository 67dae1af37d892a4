#pragma once

#include "product/dsp/CodePath.h"
#include "product/dsp/FrameBuffer.h"

#include <atomic>
#include <cstdint>

inline namespace QM_DSP_PATH
{

// The meters' dB reading of a level: 20*log10(level), floored at -10000 below 1e-4 (and for a
// level that is not a number), never -inf or NaN.
float meterDecibels (float level);

// VU/PPM ballistics of one metered channel: a per-sample envelope with attack and release, held
// at the full scale, then one smoothing step per frame (at the block rate). The level starts at
// 1e-6; owners show meterDecibels (level).
// Thread: processing on the audio thread, allocation-free. The level and every setting are whole
// atomic values, so the message thread may read the level and change mode, calibration or full
// scale while frames are processed; prepare, reset and decayMs belong to the owner's thread.
class MeterBallistics
{
public:
    MeterBallistics();

    // Recomputes the coefficients for a new rate, only when it differs by more than 1 Hz.
    void prepare (float rate);
    // 0 VU (attack 23 ms), any other value PPM (1.4 ms); release 0.67 s either way.
    void setMode (int newMode);
    // VU gain := 10^((-14 - dB)/20) * 4.05; the PPM gain stays.
    void setCalibration (float dB);
    // The envelope never rises above 10^(dB/20).
    void setFullScale (float dB);

    float processMono (const FrameBuffer& frame);
    // Meters k < count (at most maxTogether) at once, meter k on magnitudes[k]: the |sample| of a
    // mono meter, (|left| + |right|) * 0.5 of a stereo one. Each reads exactly as processMono or
    // processStereo would, and all of them take about the time of one.
    static constexpr int maxTogether = 8;
    static void processTogether (MeterBallistics* const* meters, const FrameBuffer* const* magnitudes,
                                 int count);
    // processMono of two meters, each on its own frame, in the time of about one.
    static void processMonoPair (MeterBallistics& first, const FrameBuffer& firstFrame,
                                 MeterBallistics& second, const FrameBuffer& secondFrame);
    // As processMono on the mean of |left| and |right|.
    float processStereo (const FrameBuffer& left, const FrameBuffer& right);
    // One frame of release without input.
    float decayFrame();
    // Release over `elapsedMs` at once; the level and the smoothing follow the envelope directly.
    void decayMs (int elapsedMs);
    void reset();

    float getLevel() const { return level.load (std::memory_order_relaxed); }
    int getMode() const { return mode.load (std::memory_order_relaxed); }
    float getVuGain() const { return vuGain.load (std::memory_order_relaxed); }
    float getFullScale() const { return fullScale.load (std::memory_order_relaxed); }
    float getEnvelope() const { return envelope; }
    float getAttackCoefficient() const { return attackCoefficient.load (std::memory_order_relaxed); }
    float getReleaseCoefficient() const { return releaseCoefficient.load (std::memory_order_relaxed); }
    void getSmoothing (float& b0, float& b1, float& a1) const;

private:
    void computeCoefficients_ (float smoothingWc);
    template <typename Magnitude>
    float processFrame_ (Magnitude magnitudeOf);
    float smooth_();

    float sampleRate = 44100.0f;
    float envelope = 0.0f;
    std::atomic<float> attackTime{0.023f};
    std::atomic<float> attackCoefficient{0.0f};
    float blockRate = 1378.125f;
    float previousInput = 0.0f, previousOutput = 0.0f;
    // The smoothing's coefficients change together (a mode switch on the message thread while a
    // frame runs): b0 (which b1 equals) and a1 travel as one 64-bit word, so a frame never mixes
    // one mode's gain with the other's feedback.
    std::atomic<uint64_t> smoothing{0};
    float releaseTime = 0.67f;
    std::atomic<float> releaseCoefficient{0.0f};
    std::atomic<float> level{1e-6f};
    std::atomic<int> mode{0};
    std::atomic<float> vuGain{4.05f}, ppmGain{5.2f}, fullScale{2.0f};
    float gainFactor = 1.0f;
};
} // namespace QM_DSP_PATH
