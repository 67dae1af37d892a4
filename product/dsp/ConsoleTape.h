#pragma once

#include "product/dsp/CodePath.h"
#include "product/dsp/MeterBank.h"
#include "product/dsp/MixBusDSP.h"
#include "product/dsp/PellTapeSim.h"
#include "product/dsp/TEffect.h"

#include <atomic>
#include <memory>

inline namespace QM_DSP_PATH
{

// The desk, effect type 407: console channel -> tape machine -> tape-output meter -> output level
// (Mix Level, times 1.02) -> console bus. Its twenty engine parameters (table 407, the rows of
// `Row`) map onto the three sections and their meters. Meters: 0 console input, 1 tape (its
// output or its input, as "Meter Tape In/Out" says), 2 console output, 3 tape input, 4 tape
// output, all in dB.
//
// Thread: processFrame on the audio thread; the setters, setMode, getMeterLevel and decayMeters
// may come from one control thread while frames run, without locks on the audio thread (see the
// sections); meter decays asked for there take effect with the next frame. prepare and reset are
// configuration calls, made while no frame runs.
// Latency: 4 samples while oversampling is on (the tape's oversampler, or its matching delay
// while the tape is off), else none. Mono or stereo: more inputs are processed as their first
// two; with one channel every further output carries that channel.
class ConsoleTape : public TEffect
{
public:
    enum Row
    {
        rowConsolePower = 0,
        rowConsoleModel,
        rowInputTrim,
        rowMicPre,
        rowMixLevel,
        rowTolerance,
        rowInstance,
        rowMeterInputMode,
        rowMeterOutputMode,
        rowTapePower,
        rowRecordLevel,
        rowPlaybackLevel,
        rowTapeSpeed,
        rowBias,
        rowWowFlutter,
        rowMeterTapeMode,
        rowMeterTapeSource,
        rowMeterCalibration,
        rowMeterFullScale,
        rowOversampling,
        rowCount
    };

    enum Meter
    {
        meterConsoleInput = 0,
        meterTape,
        meterConsoleOutput,
        meterTapeInput,
        meterTapeOutput
    };

    static constexpr int oversamplingLatency = 4;
    static constexpr int maxOutputs = 8;

    ConsoleTape();
    ~ConsoleTape() override;

    void reset() override;
    void prepare (int numInputs, int numOutputs, float sampleRate) override;
    void getInfo (EffectInfo& info) override;
    float setNormalisedParameter (int index, bool onlyConvert, float normalised) override;
    float setParameter (int index, bool onlyConvert, float value) override;
    void processFrame (FrameBuffer* outputs, const FrameBuffer* inputs, int sideChainCount) override;
    float getMeterLevel (int meterIndex) override;
    void setMode (int newMode) override;
    void decayMeters (int elapsedMs) override;

    // Table 407: rowCount rows.
    static const EngineParameterInfo* parameterTable();

    // The sections, for tests that look inside the desk.
    const MixBusDSP& channelSection() const { return channel; }
    const MixBusDSP& busSection() const { return bus; }
    const PellTapeSim& tapeSection() const { return tape; }

private:
    MixBusDSP channel;
    MixBusDSP bus;
    PellTapeSim tape;
    MeterBank tapeOutputMeter{1};
    // Every meter of the desk measures once per frame, together, after the bus.
    MeterBatch meterBatch;

    // Shared with the audio thread.
    std::atomic<int> channelCount{2};
    std::atomic<int> outputCount{2};
    std::atomic<float> outputGainTarget{1.0f};
    std::atomic<bool> consolePowerApplied{true};
    std::atomic<bool> tapeMeterShowsOutput{false};
    std::atomic<bool> oversampling{false};

    // Control side.
    bool consolePowerRequested = true;
    bool tapePowerRequested = true;

    // Audio side.
    float outputGain = 1.0f;
};

// A new desk compiled for this code path.
std::unique_ptr<TEffect> createConsoleTapeOnPath();
} // namespace QM_DSP_PATH

// A new desk, owned by the caller (the setup hands it to its TPublicEffect), on the fastest code
// path this processor runs (DeskPath.h).
std::unique_ptr<TEffect> createConsoleTape();
