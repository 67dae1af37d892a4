// What the audio thread pays for the cross-thread plumbing, per call.
#include "framework/runtime/AudioThreadHandover.h"
#include "framework/runtime/RealtimeSafeNotifier.h"
#include "tests/support/StubAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <thread>

namespace
{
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
    qmtest::StubAudioProcessor processor;
    zq::AudioThreadHandover handover;
    for (auto _ : state)
        handover.collect (processor, true);
}
BENCHMARK (collectWithNothingAsked);
} // namespace
