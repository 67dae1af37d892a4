#pragma once

#include "product/dsp/Biquad.h"
#include "product/dsp/CodePath.h"
#include "product/dsp/CoefficientExchange.h"
#include "product/dsp/DeskCoefficients.h"
#include "product/dsp/Lfo.h"
#include "product/dsp/MeterBank.h"
#include "product/dsp/StereoLanes.h"
#include "product/dsp/StereoOversampler.h"
#include "product/dsp/TEffect.h"

#include <atomic>
#include <memory>
#include <mutex>

inline namespace QM_DSP_PATH
{

class BasicDelay;

// The tape machine: record level into a record equaliser, the tape's saturation (optionally at
// four times the sample rate), playback equaliser and level, a voicing that follows tape speed
// (0 = 15 IPS, 1 = 7.5 IPS, 2 = 30 IPS) and bias (0 Normal, 1 Over), and wow and flutter from a
// delay line modulated by four slow oscillators. Two meters measure the signal after the record
// level. The tape runs while its mode is 1; off, it passes its input through (delayed by the
// oversampler's 4 samples while oversampling is on) and lets its meters fall.
//
// Thread: processFrame on the audio thread. Setters, setMode, getMeterLevel and decayMeters may
// come from one control thread while frames run (designs handed over whole between frames,
// values through atomics, the reset that switching on asks for is done by the audio thread);
// prepare and reset are configuration calls, made while no frame runs. Latency: none reported
// (the desk reports the oversampler's 4 samples itself).
class PellTapeSim : public TEffect
{
public:
    enum Row
    {
        rowRecordLevel = 0,
        rowPlaybackLevel,
        rowSpeed,
        rowBias,
        rowNoiseLevel,
        rowMeterMode,
        rowWowFlutter,
        rowMeterCalibration,
        rowMeterFullScale,
        rowOversampling,
        rowBlend,
        rowCount
    };

    PellTapeSim();
    ~PellTapeSim() override;

    void reset() override;
    void prepare (int numInputs, int numOutputs, float sampleRate) override;
    void getInfo (EffectInfo& info) override;
    float setNormalisedParameter (int index, bool onlyConvert, float normalised) override;
    float setParameter (int index, bool onlyConvert, float value) override;
    void processFrame (FrameBuffer* outputs, const FrameBuffer* inputs, int sideChainCount) override;
    float getMeterLevel (int meterIndex) override;
    void setMode (int newMode) override;
    void decayMeters (int elapsedMs) override;

    // Configuration time: the section's meters measure when `batch` runs, with the desk's other
    // meters, instead of during the frame (null: during the frame again).
    void deferMetersTo (MeterBatch* batch) { meters.deferTo (batch); }

    void updateVoicing();

    // Audio thread: whether the last frame ran the tape (mode 1) or passed the input through.
    bool ranLastFrame() const { return ranLast; }
    bool isOversampling() const { return oversampling.load (std::memory_order_relaxed); }
    float getWowFlutterDepth() const { return depth.load (std::memory_order_relaxed); }

    struct Coefficients
    {
        BiquadCoefficients voicing[2];
        FirstOrderCoefficients playbackLowPass[2], playbackHighPass[2], preEmphasis[2], deEmphasis[2];
    };
    Coefficients designedCoefficients() const;

private:
    void updateVoicing_(); // with the writer lock held
    void clearState_();
    void processRunning_ (FrameBuffer* outputs, const FrameBuffer* inputs, int channels);
    void applyWowFlutter_ (FrameBuffer* outputs, int channels, float depthNow);

    // Control side (guarded by writerLock).
    mutable std::mutex writerLock;
    float sampleRate = 1.0f;
    int speed = 0;
    int bias = 0;
    float noiseLevelTarget = 0.0f;
    bool noiseOn = false;
    float blendTarget = 1.0f;
    Coefficients designed;
    CoefficientExchange<Coefficients> exchange;

    // Shared with the audio thread.
    std::atomic<int> channelCount{2};
    std::atomic<float> audioSampleRate{1.0f};
    std::atomic<float> recordGainTarget{1.0f};
    std::atomic<float> playbackGainTarget{1.0f};
    std::atomic<float> depth{0.0f};
    std::atomic<bool> oversampling{false};
    ResetRequest resetRequest;
    MeterBank meters{2};

    // Audio side.
    bool ranLast = true;
    float recordGain = 1.0f;
    float playbackGain = 1.0f;
    int currentDelay = 0; // in 1/8192 sample
    lanes::Biquad voicing;
    lanes::FirstOrder playbackLowPass, playbackHighPass, preEmphasis, deEmphasis;
    lanes::SineKnee saturation;
    StereoOversampler oversampler;
    lanes::Lanes work[StereoOversampler::workSize];
    Lfo wow, wowDrift, flutter, flutterDrift;
    Biquad wowSmoother, flutterSmoother;
    std::unique_ptr<BasicDelay> wowDelays[2];
};
} // namespace QM_DSP_PATH
