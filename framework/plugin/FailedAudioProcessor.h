#pragma once

#include "framework/runtime/ProductIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace zq
{
// The processor a host gets when the plug-in core could not start (resources missing or
// damaged): it outputs silence, keeps no state, and its editor tells the user why.
// It owns the core that failed. processBlock runs on the audio thread and only clears the
// buffer; everything else runs on the message thread.
class FailedAudioProcessor : public juce::AudioProcessor
{
public:
    explicit FailedAudioProcessor (std::unique_ptr<juce::AudioProcessor> wrappedProcessor);
    ~FailedAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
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

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;

    juce::AudioProcessor* getWrappedProcessor() const { return wrapped.get(); }

protected:
    bool isBusesLayoutSupported (const BusesLayout&) const override;

private:
    std::unique_ptr<juce::AudioProcessor> wrapped;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FailedAudioProcessor)
};

// Says that the product failed to load; a click shows the reason again in an alert window.
class FailedAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::AsyncUpdater
{
public:
    explicit FailedAudioProcessorEditor (juce::AudioProcessor&);
    ~FailedAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr const char* alertTitle = QM_PRODUCT_NAME " Error";

private:
    void handleAsyncUpdate() override;
    void showReason_();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FailedAudioProcessorEditor)
};
} // namespace zq
