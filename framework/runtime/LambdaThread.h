#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace zq
{
/** Asks a thread to exit, wakes it and waits up to `timeoutMs` (-1: without limit) for it to
    end. Unlike juce::Thread::stopThread it never kills the thread: false when it still runs. */
bool stopThreadCleanly (juce::Thread& thread, int timeoutMs);

/** A thread that runs a stored function. Its owner keeps it, starts it with startWith and stops
    it (stopThreadCleanly) before destroying it; it may be started again once it has ended. */
class LambdaThread : public juce::Thread
{
public:
    explicit LambdaThread (const juce::String& threadName);
    ~LambdaThread() override;

    /** Not running: `body` replaces the stored function. Running: `body` is dropped and the
        running function left alone. Then starts the thread (nothing when it runs). */
    void startWith (std::function<void()> body);

    void run() override;

protected:
    std::function<void()> function;
};
} // namespace zq
