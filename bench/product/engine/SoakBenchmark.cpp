// The desk's core under a host's load for as long as the benchmark runs: every host parameter
// automated at once, blocks of random sizes with host MIDI, state saves from the message thread.
// Each iteration is 100 ms of it. The soak is the run time: `--benchmark_min_time=600` soaks ten
// minutes. It fails when the audio thread allocated, freed, or took a lock other than the host
// events receiver's (taken only by blocks with MIDI, once each), or rendered a sample that is
// not finite; otherwise it reports how much audio the audio thread rendered per second.
#include "tests/product/engine/DeskSoak.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
void deskSoak (benchmark::State& state)
{
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
        setenv ("DISPLAY", "none", 1);
    juce::ScopedJuceInitialiser_GUI juce;

    auto soak = std::make_unique<producttest::DeskSoak>();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (auto _ : state)
        soak->runMessageThread (100);
    const auto counts = soak->stopAudio();
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    const int stateSaves = soak->stateSaves;
    soak.reset();

    const bool clean = counts.allocations == 0 && counts.frees == 0 && counts.locksInBlocksWithoutMidi == 0 &&
                       counts.locksInBlocksWithMidi <= (std::size_t)counts.blocksWithMidi &&
                       counts.samplesNotFinite == 0;
    state.counters["soak_s"] = seconds;
    state.counters["blocks"] = (double)counts.blocks;
    state.counters["audio_x_realtime"] = (double)counts.samples / producttest::DeskSoak::sampleRate / seconds;
    state.counters["state_saves"] = stateSaves;
    state.counters["allocations"] = (double)counts.allocations;
    state.counters["frees"] = (double)counts.frees;
    state.counters["foreign_locks"] =
        (double)counts.locksInBlocksWithoutMidi +
        (double)(counts.locksInBlocksWithMidi > (std::size_t)counts.blocksWithMidi
                     ? counts.locksInBlocksWithMidi - (std::size_t)counts.blocksWithMidi
                     : 0);
    if (!qmtest::LockCounter::isAvailable())
        state.SkipWithError ("locks cannot be counted under a sanitizer");
    else if (!clean)
        state.SkipWithError (
            "the audio thread allocated, freed, locked or rendered a sample that is not finite");
}
} // namespace

BENCHMARK (deskSoak)->Unit (benchmark::kMillisecond)->UseRealTime();
