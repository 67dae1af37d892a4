/*
 * Provides a small audio processor that applies a gain and a fixed delay, and the factory through
 * which the host code obtains it. prepareToPlay() has to run before audio passes: until then the
 * delay line has no channels and processBlock() outputs silence. Tests can swap the factory's
 * function to supply another processor.
 */
#include "tests/fakes/standalone/FakeProduct.h"

#include "framework/plugin/PluginCore.h"

namespace fakeproduct
{
namespace
{
class FakeEditor : public juce::AudioProcessorEditor
{
public:
    explicit FakeEditor (juce::AudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
        setSize (300, 150);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }
};
} // namespace

FakeProcessor::FakeProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    auto parameter =
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"gain", 1}, "Gain", 0.0f, 1.0f, 0.5f);
    // The raw pointer is kept for quick access, while addParameter() takes over ownership.
    gainParameter = parameter.get();
    addParameter (parameter.release());
    setLatencySamples (latencySamples);
}

void FakeProcessor::prepareToPlay (double, int)
{
    delayLine.setSize (2, latencySamples);
    // Resizing does not promise zeroed samples, so old audio could otherwise leak into the first
    // 64 outputs.
    delayLine.clear();
    delayPosition = 0;
}

void FakeProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const float g = gainParameter->get();
    const int channels = juce::jmin (buffer.getNumChannels(), delayLine.getNumChannels());
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            auto* samples = buffer.getWritePointer (c);
            auto* delayed = delayLine.getWritePointer (c);
            // The old sample is read before the new one replaces it, so a slot is read again 64
            // samples later: input 0 comes out at position 64. The gain is applied on the way in,
            // so a change is heard only after the delay.
            const float out = delayed[delayPosition];
            delayed[delayPosition] = samples[i] * g;
            samples[i] = out;
        }
        // Advances once per frame, after the channel loop, because the channels share one
        // position.
        delayPosition = (delayPosition + 1) % latencySamples;
    }
    for (int c = channels; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());
}

juce::AudioProcessorEditor* FakeProcessor::createEditor()
{
    return new FakeEditor (*this);
}

void FakeProcessor::getStateInformation (juce::MemoryBlock& block)
{
    juce::XmlElement xml ("fake");
    xml.setAttribute ("gain", (double)gainParameter->get());
    copyXmlToBinary (xml, block);
}

void FakeProcessor::setStateInformation (const void* data, int size)
{
    // Counts unreadable data as well, which leaves the gain as it was. Readable XML without the
    // attribute sets 0.5.
    ++setStateCalls;
    if (const auto xml = getXmlFromBinary (data, size))
        *gainParameter = (float)xml->getDoubleAttribute ("gain", 0.5);
}

std::function<std::unique_ptr<juce::AudioProcessor>()> nextProcessor;

void useDefaultProcessor()
{
    nextProcessor = [] { return std::make_unique<FakeProcessor>(); };
}
} // namespace fakeproduct

std::unique_ptr<juce::AudioProcessor> zq::createPluginCore()
{
    // An empty function is replaced by the default, and stays replaced. To get no processor, a
    // test has to install a function that returns null.
    if (!fakeproduct::nextProcessor)
        fakeproduct::useDefaultProcessor();
    return fakeproduct::nextProcessor();
}
