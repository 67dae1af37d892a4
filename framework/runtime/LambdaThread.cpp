/*
 * Runs a stored function on a thread and stops threads without killing them.
 */
#include "framework/runtime/LambdaThread.h"

namespace zq
{
bool stopThreadCleanly (juce::Thread& thread, int timeoutMs)
{
    thread.signalThreadShouldExit();
    // Comes after the flag, so a thread woken from wait already finds it set.
    thread.notify();
    return thread.waitForThreadToExit (timeoutMs);
}

LambdaThread::LambdaThread (const juce::String& threadName)
    : juce::Thread (threadName)
{
}

LambdaThread::~LambdaThread() = default;

void LambdaThread::startWith (std::function<void()> body)
{
    if (!isThreadRunning())
        function = std::move (body);
    startThread();
}

void LambdaThread::run()
{
    if (function)
        function();
}
} // namespace zq
