#include "tests/framework/standalone/VirtualDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qmtest
{
namespace
{
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe (fds) != 0)
            return;

        // -displayfd: the server chooses a free display number and writes it to the pipe.
        std::string fd = std::to_string (fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addclose (&actions, fds[0]);
        // Not the test's output: a program that crashes leaves its server behind, and CTest
        // would wait for ever on a pipe the server holds open.
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned =
            posix_spawnp (&pid, "Xvfb", &actions, nullptr, const_cast<char**> (argv), environ);
        posix_spawn_file_actions_destroy (&actions);
        close (fds[1]);
        if (spawned != 0)
        {
            pid = -1;
            close (fds[0]);
            return;
        }

        std::string number;
        pollfd waitFor{fds[0], POLLIN, 0};
        char c = 0;
        // The server answers within a second on a quiet machine; a loaded one may take far longer.
        while (poll (&waitFor, 1, 30000) > 0 && read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close (fds[0]);

        if (number.empty())
            return;

        setenv ("DISPLAY", (":" + number).c_str(), 1);
        running = true;
    }

    ~VirtualDisplay()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

    bool running = false;

private:
    pid_t pid = -1;
};

// Openbox on the display DISPLAY names, up once the root window carries its check property.
class WindowManager
{
public:
    WindowManager()
    {
        const char* argv[] = {"openbox", "--sm-disable", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_addopen (&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int spawned =
            posix_spawnp (&pid, "openbox", &actions, nullptr, const_cast<char**> (argv), environ);
        posix_spawn_file_actions_destroy (&actions);
        if (spawned != 0)
        {
            pid = -1;
            return;
        }
        // Polls for a state another process reaches, on a loaded machine too: up to 30 s.
        for (int attempt = 0; attempt < 300 && !running; ++attempt)
        {
            running = hasCheckProperty();
            if (running)
                break;
            if (int status = 0; waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1; // it ended: say so now rather than after the time-out
                fprintf (stderr, "openbox ended (status %d):\n", status);
                if (FILE* log = fopen (logFile.c_str(), "r"))
                {
                    char line[512];
                    while (fgets (line, sizeof line, log) != nullptr)
                        fputs (line, stderr);
                    fclose (log);
                }
                return;
            }
            usleep (100 * 1000);
        }
    }

    ~WindowManager()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
        unlink (logFile.c_str());
    }

    bool running = false;

private:
    static bool hasCheckProperty()
    {
        FILE* out = popen ("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r");
        if (out == nullptr)
            return false;
        std::string text;
        char buffer[256];
        while (fgets (buffer, sizeof buffer, out) != nullptr)
            text += buffer;
        pclose (out);
        return text.find ("window id") != std::string::npos;
    }

    pid_t pid = -1;
    const std::string logFile = "/tmp/qm-openbox-" + std::to_string (getpid()) + ".log";
};
} // namespace

bool ensureVirtualDisplay()
{
    static VirtualDisplay display;
    return display.running;
}

bool ensureVirtualDisplayWithWindowManager()
{
    if (!ensureVirtualDisplay())
        return false;
    static WindowManager windowManager; // made after the display, so it ends first
    return windowManager.running;
}
} // namespace qmtest
