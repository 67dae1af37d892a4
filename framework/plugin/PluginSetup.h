#pragma once

#include "framework/plugin/Parameter.h"
#include "framework/plugin/ParameterId.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace zq
{
// The replaceable processing unit of a plug-in core: the parameter model of the effect, the
// engine that renders it, the bus layout, sample rate and tempo, and the preset the state came
// from. The product implements it. Fields, parameters and the XML belong to the message thread.
class PluginSetup
{
public:
    // The audio engine a setup hands out. process runs on the audio thread; prepare to
    // setParameter on the message thread, and setBpm and setPpqPosition also on the audio thread
    // at the start of a block. The implementation makes those calls safe against process.
    class Engine
    {
    public:
        virtual ~Engine() = default;

        // Outputs first; the caller may pass the same channels for both.
        virtual void process (float** outputs, const float* const* inputs, int numSamples) = 0;
        virtual void prepare (int numInputChannels, int numOutputChannels, float sampleRate) = 0;
        virtual void setSideChainChannels (int numChannels) = 0;
        virtual void setBpm (float bpm) = 0;
        virtual void setPpqPosition (double) {}
        virtual int getLatency (int blockSize) = 0;
        // Value in engine units; the framework does not use the answer.
        virtual float setParameter (const ParameterId& id, int engineIndex, float value) = 0;
        virtual void decayMeters (int elapsedMilliseconds) = 0;
    };

    // Kinds of state (createXml, loadXml).
    enum StateKind
    {
        hostState = 0,
        presetState = 1,
        undoState = 2
    };

    PluginSetup() = default;
    virtual ~PluginSetup() = default;

    PluginSetup (const PluginSetup&) = delete;
    PluginSetup& operator= (const PluginSetup&) = delete;

    // Asked with the seconds since the setup was retired, whether its tail has played out.
    virtual bool isTailFinished (float secondsSinceRetirement);
    // Called once when the setup is retired from the current slot.
    virtual void deactivated();
    // Called for every value set through the core, changed or not; answers the change flags.
    virtual int setParameter (const ParameterId& id, int changeFlags);
    virtual Parameter* getParameter (const ParameterId& id) = 0;
    // Sends the parameter's value to the engine as its type code says.
    virtual void sendParameterToEngine (const ParameterId& id);
    virtual std::unique_ptr<juce::XmlElement> createXml (int kind) = 0;
    // An error text, empty on success.
    virtual juce::String loadXml (const juce::XmlElement* element, int kind) = 0;
    virtual Engine* getEngine() = 0;

    //==============================================================================
    const juce::String& getSourceBankName() const { return sourceBankName; }
    const juce::String& getSourcePresetName() const { return sourcePresetName; }
    // The decimal id of the source preset, or empty.
    const juce::String& getSourcePresetId() const { return sourcePresetId; }
    bool setSourceBankName (const juce::String& name);
    bool setSourcePresetName (const juce::String& name);
    bool setSourcePresetId (const juce::String& id);

    float getBpm() const { return bpm; }
    // True when the tempo differs from the stored one (a stored NaN differs from everything).
    bool setBpm (float newBpm);

    // The most side-chain channels the engine is told of (0 unless raised).
    int getSideChainLimit() const { return sideChainLimit; }
    void setSideChainLimit (int limit) { sideChainLimit = limit; }

    const juce::Array<juce::AudioChannelSet>& getInputChannelSets() const { return inputChannelSets; }
    const juce::Array<juce::AudioChannelSet>& getOutputChannelSets() const { return outputChannelSets; }
    // Takes the layout and prepares the engine, only when a side differs from the setup's.
    void setBuses (const juce::Array<juce::AudioChannelSet>& inputs,
                   const juce::Array<juce::AudioChannelSet>& outputs);

    float getSampleRate() const { return sampleRate; }
    // Stored only; prepareEngine hands it to the engine.
    void setSampleRate (float rate) { sampleRate = rate; }

    // Prepares the engine for the first buses and the sample rate (44100 when unset, limited to
    // 11025 .. 192000) and tells it the side-chain channels of the second input bus.
    void prepareEngine();

    bool isInactive() const { return inactive; }
    void setInactive (bool isNowInactive) { inactive = isNowInactive; }

    // Readers through getParameter: empty, false or 0 for an unknown id.
    juce::String getParameterName (const ParameterId& id);
    bool getParameterBoolValue (const ParameterId& id);
    int getParameterIndex (const ParameterId& id);
    float getParameterNormalisedValue (const ParameterId& id);
    float getParameterDefaultNormalisedValue (const ParameterId& id);

private:
    juce::String sourceBankName;
    juce::String sourcePresetName;
    juce::String sourcePresetId;
    float bpm = 120.0f;
    int sideChainLimit = 0;
    juce::Array<juce::AudioChannelSet> inputChannelSets;
    juce::Array<juce::AudioChannelSet> outputChannelSets;
    float sampleRate = 0.0f;
    bool inactive = false;
};

// The product's setup factory: the core asks it for every setup it needs.
std::unique_ptr<PluginSetup> createPluginSetup();
} // namespace zq
