// The product's processor run offline, for what the running application must reproduce:
//   qm_e2e_reference render <out.wav> [state]      the test signal through a fresh processor
//                                                   (given the base-64 state), 512-sample blocks
//   qm_e2e_reference state-set <parameterId> <v>   prints the base-64 state after setting the
//                                                   parameter's normalised value
//   qm_e2e_reference state-get <state> <parameterId>  prints the parameter's value in that state
#include "framework/plugin/PluginCore.h"
#include "tests/e2e/TestSignal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <memory>

namespace
{
constexpr int blockSize = 512;
// Seconds of signal in the render; multiplied by the sample rate it gives the length of each
// channel.
constexpr int renderSeconds = 6;

// The wrapper type is picked up when an AudioProcessor is constructed, so it is set just before
// the creation and put back right after, leaving later processors unaffected.
std::unique_ptr<juce::AudioProcessor> makeProcessor()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = zq::createPluginCore();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

// Host calls may be handed on to the message thread: let them arrive.
void settle()
{
    // Needs the message manager that main's initialiser sets up, and blocks for about 300 ms while
    // queued messages are delivered.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
}

// Reads the text form of JUCE's MemoryBlock, which is not standard base-64: it starts with the
// byte count and a dot. Text that does not decode, or decodes to nothing, is refused before the
// processor is touched.
bool loadState (juce::AudioProcessor& processor, const juce::String& base64)
{
    juce::MemoryBlock block;
    if (!block.fromBase64Encoding (base64) || block.getSize() == 0)
        return false;
    processor.setStateInformation (block.getData(), (int)block.getSize());
    settle();
    return true;
}

// The base parameter class has no paramID, hence the cast; parameters without one are passed over.
// The pointer belongs to the processor and must not outlive it.
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withId->paramID == id)
                return parameter;
    return nullptr;
}

int render (const juce::String& path, const juce::String& state)
{
    auto processor = makeProcessor();
    if (processor == nullptr)
        return 1;
    // An empty state keeps the processor's defaults. The state is loaded before prepareToPlay, so
    // the preparation already sees it.
    if (state.isNotEmpty() && !loadState (*processor, state))
        return 1;
    processor->setPlayConfigDetails (2, 2, e2e::sampleRate, blockSize);
    processor->prepareToPlay (e2e::sampleRate, blockSize);

    const int total = renderSeconds * e2e::sampleRate;
    // Channel 0 is the input and channels 1 and 2 are the processor's outputs, the order in which
    // a recording is analysed, with the played signal first.
    std::vector<std::vector<float>> channels (3, std::vector<float> (std::size_t (total)));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Only whole blocks are processed; a remainder stays zero in all three channels. At 48000 Hz,
    // for example, 288000 samples make 562 blocks and leave 256 samples silent.
    for (int start = 0; start + blockSize <= total; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float s = e2e::testSignal (start + i);
            // Stored now because processBlock overwrites the buffer in place.
            channels[0][std::size_t (start + i)] = s;
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, s);
        }
        processor->processBlock (buffer, midi);
        // Events the processor may have put out must not come back as input of the next block.
        midi.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                channels[std::size_t (c + 1)][std::size_t (start + i)] = buffer.getSample (c, i);
    }
    processor->releaseResources();
    return e2e::writeWav (path.toStdString(), channels) ? 0 : 1;
}

int stateSet (const juce::String& id, float value)
{
    auto processor = makeProcessor();
    auto* parameter = processor != nullptr ? findParameter (*processor, id) : nullptr;
    if (parameter == nullptr)
        return 1;
    parameter->setValueNotifyingHost (value);
    // The change may still be on its way through the message thread; the state is taken after it
    // has arrived.
    settle();
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    std::printf ("%s\n", block.toBase64Encoding().toRawUTF8());
    return block.getSize() > 0 ? 0 : 1;
}

int stateGet (const juce::String& state, const juce::String& id)
{
    auto processor = makeProcessor();
    auto* parameter = processor != nullptr ? findParameter (*processor, id) : nullptr;
    // The loading runs only once the id is known to exist, and it settles before the value is
    // read. The printed value is normalised, like the one state-set takes.
    if (parameter == nullptr || !loadState (*processor, state))
        return 1;
    std::printf ("%.6f\n", (double)parameter->getValue());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Must outlive every processor made below, and settle depends on its message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String command = argc > 1 ? argv[1] : "";
    if (command == "render" && (argc == 3 || argc == 4))
        return render (argv[2], argc == 4 ? argv[3] : "");
    // getFloatValue gives 0 for text that is no number, so such a value sets the parameter to 0.
    if (command == "state-set" && argc == 4)
        return stateSet (argv[2], juce::String (argv[3]).getFloatValue());
    if (command == "state-get" && argc == 4)
        return stateGet (argv[2], argv[3]);
    std::fprintf (stderr,
                  "usage: %s render <out.wav> [state] | state-set <id> <value> | state-get <state> <id>\n",
                  argv[0]);
    return 2;
}
