#pragma once

#include "product/dsp/EngineParameters.h"
#include "product/dsp/FrameBuffer.h"

#include <atomic>
#include <memory>

// What an effect reports about itself (TEffect::getInfo). The caller presets the record (these
// defaults); an effect that does not override getInfo leaves it so and reports no latency.
struct EffectInfo
{
    const EngineParameterInfo* parameters = nullptr; // the effect's static table
    int parameterCount = 0;
    int reservedValue = 0;        // the desk's effect sets 1; nothing reads it
    bool reservedFlag = false;    // the desk's effect leaves it false; nothing reads it
    int latencySamples = 0;       // the effect's own latency
    int reservedCapacity = 16384; // preset by the caller, left alone by the desk's effect
};

// An audio effect that processes fixed frames of 32 samples and takes its parameters as engine
// values described by a static per-effect-type table (see EngineParameters.h).
//
// Thread: processFrame runs on the audio thread and allocates nothing; prepare, reset and the
// setters are called by the owner (TPublicEffect and its caller), which decides the threads.
// Latency: whatever getInfo reports; none unless an effect overrides it.
// Ownership: frames passed to processFrame belong to the caller; an effect owns only its own
// state (and workArray when it makes one).
class TEffect
{
public:
    TEffect() = default;
    virtual ~TEffect() = default;

    TEffect (const TEffect&) = delete;
    TEffect& operator= (const TEffect&) = delete;

    // Clears all filter, delay and meter state without changing settings.
    virtual void reset() = 0;

    // Called before processing and again whenever the host's configuration changes.
    virtual void prepare (int numInputs, int numOutputs, float sampleRate);

    // Fills what the effect knows about itself into a record the caller has preset.
    virtual void getInfo (EffectInfo& info);

    // Engine value of row `index` for a normalised value; unless onlyConvert, the effect then
    // applies it through its own setParameter. Answers the engine value.
    virtual float setNormalisedParameter (int index, bool onlyConvert, float normalised) = 0;

    // Clamps and converts the engine value by row `index`; unless onlyConvert, applies the clamped
    // value. Answers the normalised value; the base answers -1.
    virtual float setParameter (int index, bool onlyConvert, float value);

    virtual void setBpm (float bpm);

    // Reads one frame from each main input and each side-chain input (the side-chain frames follow
    // the main input frames in `inputs`) and writes one frame to each output. Outputs and inputs
    // must not be the same frames.
    virtual void processFrame (FrameBuffer* outputs, const FrameBuffer* inputs, int sideChainCount) = 0;

    // Meter level in dB; the base answers 0.
    virtual float getMeterLevel (int meterIndex);

    // Stores the on/off mode; switching to 1 (on) from another mode resets the effect, so that an
    // effect switched back on starts from silence. Nothing happens when the mode is unchanged.
    virtual void setMode (int newMode);

    // Lets the meters fall by the time that passed without processing.
    virtual void decayMeters (int elapsedMs);

    // Two settings kept for effects that use them; nothing in the desk reads them.
    virtual void setFirstSetting (int value);
    virtual void setSecondSetting (int value);

    // On/off mode: 1 (on) after construction. Atomic because the mode is switched from the
    // message thread while the audio thread reads it.
    std::atomic<int> mode{1};

protected:
    // setNormalisedParameter of an effect whose rows are `table`: the row's engine value, applied
    // through the effect's own setParameter unless onlyConvert.
    float applyNormalised (const EngineParameterInfo* table, int index, bool onlyConvert, float normalised);

    int firstSetting = 0;
    int secondSetting = 2;
    // Optional scratch owned by the effect; none unless the effect makes one.
    std::unique_ptr<float[]> workArray;
};
