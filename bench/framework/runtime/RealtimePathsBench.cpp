// What the audio thread pays for the cross-thread plumbing, per call.
#include "framework/runtime/AudioThreadHandover.h"
#include "framework/runtime/RealtimeSafeNotifier.h"
#include "tests/support/StubAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// The message thread is another one (bench/BenchmarkMain.cpp): notify takes the audio thread's path.
void notifyOffTheMessageThread (benchmark::State& state)
{
    zq::RealtimeSafeNotifier notifier;
    for (auto _ : state)
        notifier.notify();
    if (!notifier.consumePending())
        state.SkipWithError ("notify ran on the message thread");
}
BENCHMARK (notifyOffTheMessageThread);

void collectWithNothingAsked (benchmark::State& state)
{
    qmtest::StubAudioProcessor processor;
    zq::AudioThreadHandover handover;
    for (auto _ : state)
        handover.collect (processor, true);
}
BENCHMARK (collectWithNothingAsked);
} // namespace
