// qm-virtual-display: a virtual display (and openbox) for scripts and test commands.
//   qm-virtual-display run [--window-manager] [--logs FOLDER] -- COMMAND...
//     runs COMMAND on its own display and exits with its status once display and all are ended;
//   qm-virtual-display serve [--window-manager] [--logs FOLDER]
//     prints the display's number on a line of its own once it is up, then keeps it until
//     SIGTERM, SIGINT or SIGHUP. Xvfb or openbox ending before that is an error (status 1).
// Both end what they started by pid, and what they started ends with them even on SIGKILL.
#include "tests/support/display/HeadlessDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
int usage()
{
    std::fprintf (stderr, "usage: qm-virtual-display run [--window-manager] [--logs FOLDER] -- COMMAND...\n"
                          "       qm-virtual-display serve [--window-manager] [--logs FOLDER]\n");
    return 2;
}

// Waits for one of the watched children to end or for a signal. Returns the index of the child
// that ended (its status in status), or -1 with the signal's number in signalNumber.
int waitForChildOrSignal (int signals, const std::vector<int>& watches, int& signalNumber)
{
    std::vector<pollfd> fds{{signals, POLLIN, 0}};
    for (const int watch : watches)
        fds.push_back ({watch, POLLIN, 0});
    while (true)
    {
        if (poll (fds.data(), fds.size(), -1) < 0)
            continue; // EINTR: the signals are blocked, so only a stop and continue gets here
        if ((fds[0].revents & POLLIN) != 0)
        {
            signalfd_siginfo info{};
            if (read (signals, &info, sizeof info) == static_cast<ssize_t> (sizeof info))
            {
                signalNumber = static_cast<int> (info.ssi_signo);
                return -1;
            }
        }
        for (size_t i = 1; i < fds.size(); ++i)
            if ((fds[i].revents & POLLIN) != 0)
                return static_cast<int> (i - 1);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string mode = argv[1];
    bool withWindowManager = false;
    std::string logs;
    int next = 2;
    for (; next < argc; ++next)
    {
        const std::string option = argv[next];
        if (option == "--window-manager")
            withWindowManager = true;
        else if (option == "--logs" && next + 1 < argc)
            logs = argv[++next];
        else if (option == "--")
        {
            ++next;
            break;
        }
        else
            return usage();
    }
    if ((mode == "run" && next >= argc) || (mode != "run" && mode != "serve") ||
        (mode == "serve" && next < argc))
        return usage();

    // Signals are read from a descriptor, so that each one ends the children in order.
    sigset_t ending;
    sigemptyset (&ending);
    for (const int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset (&ending, s);
    sigprocmask (SIG_BLOCK, &ending, nullptr);
    signal (SIGPIPE, SIG_IGN); // a reader of the number that went away is no reason to die
    const int signals = signalfd (-1, &ending, SFD_CLOEXEC);

    auto display = qmdisplay::HeadlessDisplay::start (logs);
    if (display == nullptr || (withWindowManager && !display->startWindowManager()))
        return 1;

    std::vector<pid_t> children{display->serverPid()};
    if (withWindowManager)
        children.push_back (display->windowManagerPid());
    const auto names = [] (size_t i) { return i == 0 ? "Xvfb" : "openbox"; };

    if (mode == "serve")
    {
        std::printf ("%s\n", display->name().c_str() + 1);
        std::fflush (stdout);
        std::fclose (stdout);
    }
    else
    {
        const pid_t command = display->spawnClient (argv + next);
        if (command < 0)
        {
            std::fprintf (stderr, "qm-virtual-display: %s could not be started\n", argv[next]);
            return 1;
        }
        children.insert (children.begin(), command);
    }

    std::vector<int> watches;
    for (const pid_t child : children)
        watches.push_back (qmdisplay::watchChild (child));
    int signalNumber = 0;
    const int ended = waitForChildOrSignal (signals, watches, signalNumber);
    if (ended < 0)
    {
        if (mode == "run")
            qmdisplay::endChild (children.front()); // the command, before its display
        return 128 + signalNumber;
    }
    int status = 0;
    if (mode == "run" && ended == 0)
    {
        waitpid (children.front(), &status, 0);
        return WIFSIGNALED (status) ? 128 + WTERMSIG (status) : WEXITSTATUS (status);
    }
    // Left unreaped, so that the display ends a zombie rather than a pid taken again since.
    siginfo_t info{};
    waitid (P_PID, static_cast<id_t> (children[static_cast<size_t> (ended)]), &info, WEXITED | WNOWAIT);
    status = info.si_code == CLD_EXITED ? (info.si_status & 0xff) << 8 : info.si_status & 0x7f;
    const size_t which = mode == "run" ? static_cast<size_t> (ended) - 1 : static_cast<size_t> (ended);
    std::fprintf (stderr, "qm-virtual-display: %s on %s ended (%s) while in use\n", names (which),
                  display->name().c_str(), qmdisplay::describeStatus (status).c_str());
    if (mode == "run")
        qmdisplay::endChild (children.front());
    return 1;
}
