#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace fakeproduct
{
// A small stand-in for the product's processor: stereo in and out, one host parameter "gain"
// (the linear gain, default 0.5), a fixed latency made by a delay line, and its gain as state.
class FakeProcessor : public juce::AudioProcessor
{
public:
    static constexpr int latencySamples = 64;

    FakeProcessor();

    juce::AudioParameterFloat& gain() { return *gainParameter; }

    const juce::String getName() const override { return "Fake"; }
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int size) override;

    int setStateCalls = 0;

private:
    juce::AudioParameterFloat* gainParameter;
    juce::AudioBuffer<float> delayLine;
    int delayPosition = 0;
};

// A processor that keeps no state, like the framework's fallback after a failed start.
class StatelessProcessor : public FakeProcessor
{
public:
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// What the next createPluginCore() returns; tests replace it (null: no processor at all).
extern std::function<std::unique_ptr<juce::AudioProcessor>()> nextProcessor;
void useDefaultProcessor();
} // namespace fakeproduct
