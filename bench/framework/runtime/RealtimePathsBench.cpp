// What the audio thread pays for the cross-thread plumbing, per call.
#include "framework/runtime/AudioThreadHandover.h"
#include "framework/runtime/RealtimeSafeNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>
#include <thread>

namespace
{
class NullProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return {}; }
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

// A message manager whose message thread is another one, so that this thread takes the
// off-thread path of notify.
void makeMessageManagerElsewhere()
{
    static const bool made = []
    {
        std::thread ([] { juce::MessageManager::getInstance(); }).join();
        return true;
    }();
    juce::ignoreUnused (made);
}

void notifyOffTheMessageThread (benchmark::State& state)
{
    makeMessageManagerElsewhere();
    zq::RealtimeSafeNotifier notifier;
    for (auto _ : state)
        notifier.notify();
    notifier.consumePending();
}
BENCHMARK (notifyOffTheMessageThread);

void collectWithNothingAsked (benchmark::State& state)
{
    NullProcessor processor;
    zq::AudioThreadHandover handover;
    for (auto _ : state)
        handover.collect (processor, true);
}
BENCHMARK (collectWithNothingAsked);
} // namespace
