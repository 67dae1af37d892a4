#pragma once

#include <functional>
#include <thread>

namespace zq
{
/** Turns SIGTERM and SIGHUP (a closed terminal, a service manager, `kill`) into a quit request on
    the message thread, so that the application saves its settings as it does on Ctrl-C (which
    JUCE handles itself).

    The signal handler only writes one byte to a pipe, which is async-signal-safe; a thread of its
    own waits on the pipe and hands each request to the message thread. One instance at a time:
    make it on the message thread and destroy it there; destruction puts back the handlers that
    were there before and joins the thread. Requests still queued for the message thread are
    dropped once it is gone. */
class QuitSignals
{
public:
    /** onQuit runs on the message thread, once for each signal received. */
    explicit QuitSignals (std::function<void()> onQuit);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

    /** False when the pipe could not be made or the handlers not installed (the process then
        ends on these signals as it would without this object). */
    bool isActive() const noexcept { return active; }

private:
    void waitForSignals (int readEnd);

    std::function<void()> onQuit;
    int pipeEnds[2] = {-1, -1};
    bool active = false;
    std::thread waiter;
};
} // namespace zq
