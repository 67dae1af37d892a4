#include "framework/runtime/LambdaThreadLauncher.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace zq
{
namespace
{
// The threads that outlived their stop's time-out. Each is deleted once it has ended on its own:
// at the next abandonment, or when JUCE shuts down, before its leak checks at exit. One still
// running then stays: deleting it would wait for it without limit.
class AbandonedThreads : private juce::DeletedAtShutdown
{
public:
    static void add (std::unique_ptr<LambdaThreadLauncher::LaunchedThread> thread)
    {
        const std::lock_guard<std::mutex> hold (lock());
        if (instance == nullptr)
            instance = new AbandonedThreads(); // JUCE's shutdown list owns it
        instance->deleteEnded();
        instance->threads.push_back (std::move (thread));
    }

private:
    ~AbandonedThreads() override
    {
        const std::lock_guard<std::mutex> hold (lock());
        for (auto& thread : threads)
            if (!stopThreadCleanly (*thread, thread->getStopTimeoutMs()))
                juce::ignoreUnused (thread.release());
        instance = nullptr;
    }

    void deleteEnded()
    {
        threads.erase (std::remove_if (threads.begin(), threads.end(),
                                       [] (const auto& thread) { return !thread->isThreadRunning(); }),
                       threads.end());
    }

    static std::mutex& lock()
    {
        static std::mutex instanceLock;
        return instanceLock;
    }

    static inline AbandonedThreads* instance = nullptr;
    std::vector<std::unique_ptr<LambdaThreadLauncher::LaunchedThread>> threads;
};
} // namespace

LambdaThreadLauncher::LaunchedThread::LaunchedThread (LambdaThreadLauncher& owner,
                                                      const LaunchOptions& options)
    : LambdaThread (options.name)
    , stopTimeoutMs (options.stopTimeoutMs)
    , launcher (owner)
{
    function = options.body;
}

LambdaThreadLauncher::LaunchedThread::~LaunchedThread()
{
    cancelPendingUpdate();
}

void LambdaThreadLauncher::LaunchedThread::run()
{
    if (function)
        function();

    // Whatever the body captured is released here, on its own thread.
    function = nullptr;

    // Whoever asked this thread to exit is stopping it and deletes it.
    if (threadShouldExit())
        return;

    triggerAsyncUpdate();
}

void LambdaThreadLauncher::LaunchedThread::handleAsyncUpdate()
{
    launcher.remove (this); // deletes this object: nothing may follow
}

LambdaThreadLauncher::~LambdaThreadLauncher()
{
    std::vector<std::unique_ptr<LaunchedThread>> stopping;
    {
        const juce::ScopedLock sl (lock);
        stopping.swap (threads);
    }

    for (auto& thread : stopping)
        stopAndDelete_ (std::move (thread));
}

LambdaThreadLauncher& LambdaThreadLauncher::getDefault()
{
    static LambdaThreadLauncher instance;
    return instance;
}

void LambdaThreadLauncher::launch (const LaunchOptions& options)
{
    auto thread = std::make_unique<LaunchedThread> (*this, options);
    auto* started = thread.get();
    {
        const juce::ScopedLock sl (lock);
        threads.push_back (std::move (thread));
    }
    started->startThread();
}

void LambdaThreadLauncher::remove (LaunchedThread* thread)
{
    const juce::ScopedLock sl (lock);
    auto found =
        std::find_if (threads.begin(), threads.end(), [thread] (auto& t) { return t.get() == thread; });
    if (found == threads.end())
        return;

    auto removed = std::move (*found);
    threads.erase (found);
    stopAndDelete_ (std::move (removed));
}

int LambdaThreadLauncher::getNumThreads() const
{
    const juce::ScopedLock sl (lock);
    return static_cast<int> (threads.size());
}

void LambdaThreadLauncher::stopAndDelete_ (std::unique_ptr<LaunchedThread> thread)
{
    if (!stopThreadCleanly (*thread, thread->getStopTimeoutMs()))
    {
        DBG ("Thread \"" << thread->getThreadName() << "\" did not end in time and was left running");
        AbandonedThreads::add (std::move (thread));
    }
}
} // namespace zq
