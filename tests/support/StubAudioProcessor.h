#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <thread>
#include <utility>

namespace qmtest
{
// The least juce::AudioProcessor: for code that only needs one to point at, lock or ask
// whether it renders non-realtime.
class StubAudioProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "stub"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// Runs `body` on a thread of its own and waits for it; the calling (message) thread is busy
// meanwhile and handles nothing.
template <typename Body>
void runOnOtherThreadAndWait (Body&& body)
{
    std::thread other (std::forward<Body> (body));
    other.join();
}
} // namespace qmtest
