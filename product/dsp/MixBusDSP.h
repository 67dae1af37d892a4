#pragma once

#include "product/dsp/CodePath.h"
#include "product/dsp/CoefficientExchange.h"
#include "product/dsp/DeskCoefficients.h"
#include "product/dsp/MeterBank.h"
#include "product/dsp/StereoLanes.h"
#include "product/dsp/TEffect.h"

#include <atomic>
#include <memory>
#include <mutex>

inline namespace QM_DSP_PATH
{

class BasicDelay;

// One section of the console, a channel strip (role 0) or the mix bus (role 1), after one of
// three models: 0 "S4000", 1 "n80", 2 "T88". Component tolerances chosen by an instance number
// 0..15 make every section a little different; in stereo each channel leaks a filtered, echoed
// copy of itself into the other. Two meters measure the level after the input stage.
//
// Thread: processFrame on the audio thread. Setters, setMode, getMeterLevel and decayMeters may
// come from one control thread while frames run: designs are handed over whole between frames,
// gains and switches through atomics, meter levels are read atomically; nothing locks or
// allocates on the audio thread. prepare and reset are configuration calls, made while no frame
// runs. Latency: none. Mono or stereo; more inputs are treated as stereo.
class MixBusDSP : public TEffect
{
public:
    enum Row
    {
        rowModel = 0,
        rowInputTrim,
        rowMixLevel,
        rowTolerance,
        rowMeterMode,
        rowInstance,
        rowPower,
        rowRole,
        rowMeterCalibration,
        rowMeterFullScale,
        rowCount
    };

    MixBusDSP();
    ~MixBusDSP() override;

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

    void setConsoleModel (int model);
    int getConsoleModel() const;

    static const EngineParameterInfo* parameterTable();

    // The coefficients a model set-up produces; public so that tests can look at a design.
    struct Coefficients
    {
        bool channelRole = true; // the post gain applies in the channel role only
        float lowFrequencyFactor = 4.0f;
        float crosstalkAmount = 0.0f;
        int crosstalkDelay = 0;
        BiquadCoefficients lowPass[2], voicing[2], tolerance[2];
        FirstOrderCoefficients highPass[2], preEmphasis[2], deEmphasis[2], crosstalkHighPass[2];
        float mainPositiveLimit = 1.0f, mainNegativeLimit = -10.0f;
        float mainPositiveKnee = 0.0f, mainNegativeKnee = -8.0f;
        float outputPositiveLimit[2] = {1.0f, 1.0f};
        float outputNegativeLimit = -1.0f;
        float toleranceDesignFrequency[2] = {0.0f, 0.0f};
    };
    Coefficients designedCoefficients() const;

private:
    void setConsoleModel_ (int model); // with the writer lock held
    void applyCoefficients_ (const Coefficients& c);
    void clearState_();

    // Control side: the settings the designs are made from (guarded by writerLock).
    mutable std::mutex writerLock;
    float sampleRate = 1.0f;
    int model = -1;
    float mixLevel = 0.0f;
    bool toleranceOn = true;
    int instance = 0;
    int role = 0;
    Coefficients designed;
    CoefficientExchange<Coefficients> exchange;

    // Shared with the audio thread.
    std::atomic<int> channelCount{2};
    std::atomic<int> power{1};
    std::atomic<float> inputGainTarget{1.0f};
    std::atomic<float> mixGainTarget{1.0f};
    ResetRequest resetRequest;
    MeterBank meters{2};

    // Audio side.
    bool channelRole = true;
    bool emphasisFlat = false;
    bool toleranceFlat = false;
    float inputGain = 1.0f;
    float mixGain = 1.0f;
    float rootedMixGain = 1.0f, mixGainFifthRoot = 1.0f; // pow (rootedMixGain, 0.2)
    float lowFrequencyFactor = 4.0f;
    float crosstalkAmount = 0.0f;
    int crosstalkDelay = 0;
    lanes::Biquad lowPass, voicing, tolerance;
    lanes::FirstOrder highPass1, highPass2, preEmphasis, deEmphasis, crosstalkHighPass;
    lanes::HardClip lowFrequencyClip, outputClip;
    lanes::SineKnee mainClip;
    std::unique_ptr<BasicDelay> crosstalkDelays[2];
};
} // namespace QM_DSP_PATH
