// What the core adds to every block besides the render: the hand-over check, latency, the play
// head and the slot runner, over a setup whose engine only halves the signal.
#include "tests/fakes/FakeProduct.h"

#include <benchmark/benchmark.h>

namespace
{
struct PlayingHost : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        info.setPpqPosition (ppq);
        return info;
    }
    double ppq = 0.0;
};

void coreBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = (int)state.range (0);
    auto processor = zq::createPluginCore();
    processor->setPlayConfigDetails (2, 2, 48000.0, blockSize);
    processor->prepareToPlay (48000.0, blockSize);
    PlayingHost host;
    processor->setPlayHead (&host);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, blockSize);
        host.ppq += 0.5; // a moving position, as while playing
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    processor->setPlayHead (nullptr);
}
} // namespace

BENCHMARK (coreBlock)->Arg (32)->Arg (512);
