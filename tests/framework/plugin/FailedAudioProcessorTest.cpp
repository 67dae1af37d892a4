// The fallback processor: silence, no state, the layouts it accepts.
#include "framework/plugin/FailedAudioProcessor.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
// Accepts only mono in, stereo out: tells apart whose answer the fallback gives.
class MonoToStereoOnly : public juce::AudioProcessor
{
public:
    MonoToStereoOnly()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo())
                                    .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
    }
    const juce::String getName() const override { return "wrapped"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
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

    static inline bool destroyed = false;
    ~MonoToStereoOnly() override { destroyed = true; }

protected:
    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        return layout.getMainInputChannels() == 1 && layout.getMainOutputChannels() == 2;
    }
};

juce::AudioProcessor::BusesLayout layout (int ins, int outs)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
    l.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
    return l;
}
} // namespace

TEST (FailedAudioProcessor, OutputsSilenceWithoutAllocatingAndLeavesMidiAlone)
{
    zq::FailedAudioProcessor processor (nullptr);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (channel, i, std::sin ((float)i * 0.1f) * 0.5f + 0.25f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 10);

    {
        qmtest::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (counter.count(), 0u);
    }
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (buffer.getMagnitude (channel, 0, 256), 0.0f) << "channel " << channel;
    EXPECT_EQ (midi.getNumEvents(), 1);
}

TEST (FailedAudioProcessor, KeepsNoStateAndDescribesItself)
{
    zq::FailedAudioProcessor processor (nullptr);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    EXPECT_EQ (state.getSize(), 0u);
    EXPECT_EQ (processor.getName(), "");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
}

TEST (FailedAudioProcessor, AsksTheWrappedProcessorAboutLayoutsElseTakesMonoAndStereoPairs)
{
    struct Case
    {
        int ins, outs;
        bool alone, wrapped;
    };
    const Case cases[] = {
        {1, 1, true, false}, {2, 2, true, false}, {1, 2, false, true}, {2, 1, false, false}};

    zq::FailedAudioProcessor alone (nullptr);
    MonoToStereoOnly::destroyed = false;
    {
        zq::FailedAudioProcessor wrapping (std::make_unique<MonoToStereoOnly>());
        for (const auto& c : cases)
        {
            EXPECT_EQ (alone.checkBusesLayoutSupported (layout (c.ins, c.outs)), c.alone)
                << c.ins << " x " << c.outs;
            EXPECT_EQ (wrapping.checkBusesLayoutSupported (layout (c.ins, c.outs)), c.wrapped)
                << c.ins << " x " << c.outs;
        }
    }
    EXPECT_TRUE (MonoToStereoOnly::destroyed) << "the fallback owns what it wraps";
}
