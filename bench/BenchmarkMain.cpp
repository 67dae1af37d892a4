// main() of the benchmark programs that link JUCE. The benchmarks run with JUCE's message manager
// up, as the application runs its code: on the message thread, or (built with
// QM_BENCHMARK_MESSAGE_THREAD_ELSEWHERE) beside a message thread of their own, as the audio
// thread runs. The process-wide looks and boxes go before JUCE, as at the application's shutdown.
// A failed JUCE assertion, a leak report at exit among them, fails the program
// (support/JuceAssertionWatch.h).
#include "framework/runtime/InterfaceTeardown.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <thread>

namespace
{
#if QM_BENCHMARK_MESSAGE_THREAD_ELSEWHERE
// The message thread waits while the benchmarks run: it handles nothing they post, and nothing
// they register is touched by two threads.
class RunningJuce
{
public:
    RunningJuce() { started.wait(); }

    ~RunningJuce()
    {
        finished.signal();
        messageThread.join();
    }

private:
    juce::WaitableEvent started, finished;
    std::thread messageThread{[this]
                              {
                                  juce::ScopedJuceInitialiser_GUI juceRunning;
                                  started.signal();
                                  finished.wait();
                                  zq::InterfaceTeardown::run();
                              }};
};
#else
class RunningJuce
{
public:
    ~RunningJuce() { zq::InterfaceTeardown::run(); }

private:
    juce::ScopedJuceInitialiser_GUI juceRunning;
};
#endif
} // namespace

int main (int argc, char** argv)
{
    // Without DISPLAY, JUCE falls back to ":0", which may be a test's short-lived Xvfb.
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
        setenv ("DISPLAY", "none", 1);
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    {
        RunningJuce juce;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
