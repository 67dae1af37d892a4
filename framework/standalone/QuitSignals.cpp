/*
 * Carries a signal over three threads of control: the handler writes a byte to a pipe, the waiter
 * thread reads it, and the message thread runs the callback. A handler receives no object, so the
 * pipe's write end and the previous actions are file-level state, held by one instance at a time.
 * Construction makes the pipe, then the thread, then installs the handlers; destruction puts the
 * handlers back before it closes the write end, joins the thread and closes the read end.
 */
#include "framework/standalone/QuitSignals.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace zq
{
namespace
{
constexpr int handledSignals[] = {SIGTERM, SIGHUP};

std::atomic<int> signalWriteEnd{-1};
// Same order as handledSignals: entry i restores signal i.
struct sigaction previousActions[std::size (handledSignals)];

extern "C" void writeQuitRequest (int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const int fd = signalWriteEnd.load (std::memory_order_relaxed);
    if (fd >= 0)
    {
        const char byte = 'q';
        // A full pipe already holds a request: dropping this one loses nothing.
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }
    errno = savedErrno;
}

// Only the write end is non-blocking: the handler must not stall, while the waiter is meant to
// sleep in read.
bool makePipe (int ends[2])
{
    if (::pipe (ends) != 0)
        return false;
    for (int i = 0; i < 2; ++i)
        ::fcntl (ends[i], F_SETFD, FD_CLOEXEC); // children of the application must not hold it
    ::fcntl (ends[1], F_SETFL, ::fcntl (ends[1], F_GETFL) | O_NONBLOCK);
    return true;
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> quit)
    : onQuit (std::move (quit))
{
    static_assert (std::atomic<int>::is_always_lock_free, "the signal handler reads the pipe end");
    if (signalWriteEnd.load() >= 0 || !makePipe (pipeEnds))
        return;

    waiter = std::thread ([this, readEnd = pipeEnds[0]] { waitForSignals (readEnd); });
    // Published before the handlers are installed, so the first signal finds the pipe.
    signalWriteEnd.store (pipeEnds[1]);

    struct sigaction action = {};
    action.sa_handler = writeQuitRequest;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    active = true;
    // The call stands left of `&& active`, so a failure for SIGTERM does not skip SIGHUP.
    for (size_t i = 0; i < std::size (handledSignals); ++i)
        active = ::sigaction (handledSignals[i], &action, &previousActions[i]) == 0 && active;
}

QuitSignals::~QuitSignals()
{
    if (signalWriteEnd.load() == pipeEnds[1] && pipeEnds[1] >= 0)
    {
        for (size_t i = 0; i < std::size (handledSignals); ++i)
            ::sigaction (handledSignals[i], &previousActions[i], nullptr);
        signalWriteEnd.store (-1);
    }
    if (pipeEnds[1] >= 0)
        ::close (pipeEnds[1]); // the waiter reads the end of the pipe and stops
    if (waiter.joinable())
        waiter.join();
    if (pipeEnds[0] >= 0)
        ::close (pipeEnds[0]);
}

void QuitSignals::waitForSignals (int readEnd)
{
    // Shared with the queued requests, so that a request that outlives this object finds it gone.
    auto callback = std::make_shared<std::function<void()>> (onQuit);
    for (;;)
    {
        char byte = 0;
        const auto n = ::read (readEnd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        juce::MessageManager::callAsync (
            [weak = std::weak_ptr<std::function<void()>> (callback)]
            {
                if (auto quit = weak.lock())
                    (*quit)();
            });
    }
}
} // namespace zq
