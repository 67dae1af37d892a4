// The fallback processor: silence, no state, the layouts it accepts.
#include "framework/plugin/FailedAudioProcessor.h"

#include "tests/fakes/FakeProduct.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
// One input and one output bus with the standard channel set for each count: 1 is mono, 2 is
// stereo.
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
    // The buffer is filled with a tone raised by 0.25, so the silence checked later has to come
    // from processBlock() and not from an empty buffer.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (channel, i, std::sin ((float)i * 0.1f) * 0.5f + 0.25f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 10);

    {
        // The counter's scope holds just the processing call, since the setup above does allocate.
        qmtest::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (counter.heapCalls(), 0u);
    }
    // The magnitude is the highest absolute sample, so 0 means that the whole channel is silent.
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

// Without a wrapped processor 1 x 1 and 2 x 2 are accepted and mixed counts refused. With one, its
// answer counts, so 1 x 2 passes too.
TEST (FailedAudioProcessor, AsksTheWrappedProcessorAboutLayoutsElseTakesMonoAndStereoPairs)
{
    struct Case
    {
        int ins, outs;
        bool alone;
    };
    const Case cases[] = {{1, 1, true}, {2, 2, true}, {1, 2, false}, {2, 1, false}};

    // The count of living cores is shared between tests, so it is reset before the checks for 1
    // and 0.
    fake::control().reset();
    zq::FailedAudioProcessor alone (nullptr);
    {
        // A core takes every layout.
        zq::FailedAudioProcessor wrapping (std::make_unique<fake::FakeCore>());
        EXPECT_EQ (fake::control().coresAlive.load(), 1);
        for (const auto& c : cases)
        {
            EXPECT_EQ (alone.checkBusesLayoutSupported (layout (c.ins, c.outs)), c.alone)
                << c.ins << " x " << c.outs;
            EXPECT_TRUE (wrapping.checkBusesLayoutSupported (layout (c.ins, c.outs)))
                << c.ins << " x " << c.outs;
        }
    }
    EXPECT_EQ (fake::control().coresAlive.load(), 0) << "the fallback owns what it wraps";
    // The shared resources are gone once the wrapped core has been destroyed.
    EXPECT_EQ (zq::PluginResources::getInstance(), nullptr);
}
