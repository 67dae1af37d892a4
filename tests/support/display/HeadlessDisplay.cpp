#include "tests/support/display/HeadlessDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qmdisplay
{
namespace
{
// What the server and the window manager do may take long on a loaded machine.
constexpr int startSeconds = 30;

using Clock = std::chrono::steady_clock;

int millisecondsUntil (Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
    return left > 0 ? static_cast<int> (left) : 0;
}

// This process's environment with DISPLAY set to display (kept as it is when display is empty).
class Environment
{
public:
    explicit Environment (const std::string& display)
    {
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (display.empty() || std::strncmp (*entry, "DISPLAY=", 8) != 0)
                entries.emplace_back (*entry);
        if (!display.empty())
            entries.push_back ("DISPLAY=" + display);
        for (auto& entry : entries)
            pointers.push_back (entry.data());
        pointers.push_back (nullptr);
    }

    char** get() { return pointers.data(); }

private:
    std::vector<std::string> entries;
    std::vector<char*> pointers;
};

struct SpawnOptions
{
    std::string display;         // DISPLAY for the child; empty: as this process has it
    std::string output;          // a file for its stdout and stderr; empty: as this process has them
    int keepFd = -1;             // the one descriptor above 2 it keeps, when ownDescriptors is false
    bool ownDescriptors = false; // it gets none of this process's descriptors above 2
};

pid_t spawn (const char* const* args, const SpawnOptions& options)
{
    Environment environment (options.display);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;

    // Only async-signal-safe calls from here: the parent may have other threads.
    // It ends with the process that started it, even one killed with SIGKILL.
    prctl (PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit (127);
    sigset_t none;
    sigemptyset (&none);
    sigprocmask (SIG_SETMASK, &none, nullptr);
    signal (SIGPIPE, SIG_DFL);
    if (!options.output.empty())
    {
        const int out = open (options.output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out < 0)
            _exit (127);
        dup2 (out, 1);
        dup2 (out, 2);
        close (out);
    }
    if (options.ownDescriptors)
    {
        const int input = open ("/dev/null", O_RDONLY);
        dup2 (input, 0);
        // A test's pipes or a script's lock held by a server would outlive them.
        syscall (SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */);
        if (options.keepFd >= 0)
            fcntl (options.keepFd, F_SETFD, 0);
    }
    execvpe (args[0], const_cast<char* const*> (args), environment.get());
    _exit (127);
}

std::string readFile (const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen (path.c_str(), "r"))
    {
        char buffer[512];
        size_t got = 0;
        while ((got = std::fread (buffer, 1, sizeof buffer, file)) > 0)
            text.append (buffer, got);
        std::fclose (file);
    }
    return text;
}

// Waits until pid has ended or the deadline passed; true when it ended (status then set).
bool waitForEnd (pid_t pid, int milliseconds, int& status)
{
    const int watch = watchChild (pid);
    if (watch >= 0)
    {
        pollfd ended{watch, POLLIN, 0};
        while (poll (&ended, 1, milliseconds) < 0 && errno == EINTR)
        {
        }
        close (watch);
    }
    return waitpid (pid, &status, WNOHANG) == pid;
}
} // namespace

std::string describeStatus (int status)
{
    if (WIFSIGNALED (status))
        return "signal " + std::to_string (WTERMSIG (status));
    return "status " + std::to_string (WEXITSTATUS (status));
}

int watchChild (pid_t pid)
{
    return static_cast<int> (syscall (SYS_pidfd_open, pid, 0));
}

void endChild (pid_t pid)
{
    if (pid <= 0)
        return;
    int status = 0;
    kill (pid, SIGTERM);
    if (waitForEnd (pid, 5000, status))
        return;
    kill (pid, SIGKILL);
    waitpid (pid, &status, 0);
}

std::unique_ptr<HeadlessDisplay> HeadlessDisplay::start (const std::string& logFolder)
{
    std::unique_ptr<HeadlessDisplay> display (new HeadlessDisplay);
    display->logFolder = logFolder;
    std::string reason;
    if (display->startServer (reason) && display->answersOurClient (reason))
        return display;
    if (display->server <= 0)
    {
        std::fprintf (stderr, "qm-virtual-display: %s\n", reason.c_str());
        return nullptr;
    }
    // A guard, not the cause's mend: a display our own client finds dead gets one more start.
    std::fprintf (stderr, "%s %s\n", restartNotice, reason.c_str());
    endChild (display->server);
    display->server = -1;
    if (display->startServer (reason) && display->answersOurClient (reason))
        return display;
    std::fprintf (stderr, "qm-virtual-display: %s\n", reason.c_str());
    return nullptr;
}

bool HeadlessDisplay::startServer (std::string& reason)
{
    int fds[2];
    if (pipe2 (fds, O_CLOEXEC) != 0)
    {
        reason = std::string ("no pipe for Xvfb: ") + std::strerror (errno);
        return false;
    }
    // -displayfd: the server picks a free number and writes it. -nopn: a number where only some
    // of its sockets could be made is not taken. -noreset: see the class comment.
    const std::string fd = std::to_string (fds[1]);
    const char* const args[] = {"Xvfb", "-displayfd", fd.c_str(), "-noreset",     "-nopn", "-nolisten",
                                "tcp",  "-screen",    "0",        "1280x1024x24", nullptr};
    SpawnOptions options;
    options.output = logFolder.empty() ? "/dev/null" : logFolder + "/xvfb.log";
    options.keepFd = fds[1];
    options.ownDescriptors = true;
    server = spawn (args, options);
    close (fds[1]);
    if (server < 0)
    {
        close (fds[0]);
        reason = std::string ("Xvfb could not be started: ") + std::strerror (errno);
        return false;
    }

    std::string text;
    const auto deadline = Clock::now() + std::chrono::seconds (startSeconds);
    pollfd announced{fds[0], POLLIN, 0};
    char c = 0;
    while (text.find ('\n') == std::string::npos)
    {
        const int ready = poll (&announced, 1, millisecondsUntil (deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || read (fds[0], &c, 1) != 1)
            break;
        text += c;
    }
    close (fds[0]);
    if (text.empty() || text.back() != '\n')
    {
        int status = 0;
        if (waitpid (server, &status, WNOHANG) == server)
        {
            reason = "Xvfb ended (" + describeStatus (status) + ") before it announced a display";
            server = -1;
        }
        else
            reason = "Xvfb announced no display within " + std::to_string (startSeconds) + " s";
        return false;
    }
    number = std::atoi (text.c_str());
    return true;
}

bool HeadlessDisplay::answersOurClient (std::string& reason) const
{
    Display* connection = XOpenDisplay (name().c_str());
    if (connection == nullptr)
    {
        reason = "Xvfb (pid " + std::to_string (server) + ") announced " + name() + ", which does not answer";
        return false;
    }
    // The server that answers must be ours, not another one on the same number.
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool ours =
        getsockopt (ConnectionNumber (connection), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
        peer.pid == server;
    XCloseDisplay (connection);
    if (!ours)
        reason = name() + " answers from pid " + std::to_string (peer.pid) + ", not from our Xvfb (pid " +
                 std::to_string (server) + ")";
    return ours;
}

bool HeadlessDisplay::startWindowManager()
{
    if (windowManager > 0)
        return true;
    if (windowManagerFailed)
        return false; // said once; the tests after it fail without a second start
    windowManagerFailed = true;
    Display* connection = XOpenDisplay (name().c_str());
    if (connection == nullptr)
    {
        std::fprintf (stderr, "qm-virtual-display: %s does not answer\n", name().c_str());
        return false;
    }
    const Window root = DefaultRootWindow (connection);
    const Atom check = XInternAtom (connection, "_NET_SUPPORTING_WM_CHECK", False);
    // Watched before the first look, so that a change in between is not missed.
    XSelectInput (connection, root, PropertyChangeMask);
    XSync (connection, False);

    if (logFolder.empty())
    {
        windowManagerLog =
            "/tmp/qm-openbox-" + std::to_string (getpid()) + "-" + std::to_string (number) + ".log";
        ownWindowManagerLog = true;
    }
    else
        windowManagerLog = logFolder + "/openbox.log";
    const char* const args[] = {"openbox", "--sm-disable", nullptr};
    SpawnOptions options;
    options.display = name();
    options.output = windowManagerLog;
    options.ownDescriptors = true;
    windowManager = spawn (args, options);
    if (windowManager < 0)
    {
        XCloseDisplay (connection);
        std::fprintf (stderr, "qm-virtual-display: openbox could not be started: %s\n",
                      std::strerror (errno));
        return false;
    }
    const int ended = watchChild (windowManager);

    const auto hasCheck = [&]
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool set = XGetWindowProperty (connection, root, check, 0, 1, False, XA_WINDOW, &type, &format,
                                             &items, &after, &data) == Success &&
                         type == XA_WINDOW && items == 1;
        if (data != nullptr)
            XFree (data);
        return set;
    };

    const auto deadline = Clock::now() + std::chrono::seconds (startSeconds);
    // Waits until done() holds, handling the events that may make it hold, and calling ask()
    // every 100 ms when given; empty when it holds.
    const auto waitUntil = [&] (auto done, const char* what, auto ask) -> std::string
    {
        while (!done())
        {
            if (XPending (connection) > 0) // read already with a reply: poll would not see them
            {
                XEvent event;
                XNextEvent (connection, &event);
                continue;
            }
            if (millisecondsUntil (deadline) == 0)
                return std::string ("openbox did not ") + what + " within " + std::to_string (startSeconds) +
                       " s";
            ask();
            pollfd watched[] = {{ConnectionNumber (connection), POLLIN, 0}, {ended, POLLIN, 0}};
            const int ready =
                poll (watched, ended >= 0 ? 2 : 1, std::min (100, millisecondsUntil (deadline)));
            if (ready <= 0)
                continue;
            if (int status = 0;
                (watched[1].revents & POLLIN) != 0 && waitpid (windowManager, &status, 0) == windowManager)
            {
                windowManager = -1;
                return "openbox ended (" + describeStatus (status) + ")";
            }
        }
        return {};
    };

    std::string failure = waitUntil (hasCheck, "set _NET_SUPPORTING_WM_CHECK", [] {});
    if (failure.empty())
    {
        // Openbox sets that property early in its start: what it is sent before its event loop
        // runs may be lost, and a window mapped then is never managed. It answers a request for
        // a window's frame extents from that loop only, so the request is sent until answered.
        const Window probe = XCreateSimpleWindow (connection, root, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput (connection, probe, PropertyChangeMask);
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = probe;
        request.xclient.message_type = XInternAtom (connection, "_NET_REQUEST_FRAME_EXTENTS", False);
        request.xclient.format = 32;
        const auto ask = [&]
        {
            XSendEvent (connection, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
            XFlush (connection);
        };
        const Atom extents = XInternAtom (connection, "_NET_FRAME_EXTENTS", False);
        const auto answered = [&]
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            const bool set = XGetWindowProperty (connection, probe, extents, 0, 4, False, XA_CARDINAL, &type,
                                                 &format, &items, &after, &data) == Success &&
                             items == 4;
            if (data != nullptr)
                XFree (data);
            return set;
        };
        failure = waitUntil (answered, "answer a request for frame extents", ask);
        XDestroyWindow (connection, probe);
    }
    if (ended >= 0)
        close (ended);
    XCloseDisplay (connection);
    if (failure.empty())
    {
        windowManagerFailed = false;
        return true;
    }
    std::fprintf (stderr, "qm-virtual-display: %s on %s; its output:\n%s", failure.c_str(), name().c_str(),
                  readFile (windowManagerLog).c_str());
    return false;
}

pid_t HeadlessDisplay::spawnClient (const char* const* args) const
{
    SpawnOptions options;
    options.display = name();
    return spawn (args, options);
}

HeadlessDisplay::~HeadlessDisplay()
{
    endChild (windowManager);
    endChild (server);
    if (ownWindowManagerLog)
        unlink (windowManagerLog.c_str());
}
} // namespace qmdisplay
