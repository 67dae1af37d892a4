#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

namespace qmdisplay
{
// A virtual X server of this process's own (Xvfb on a display number it picks itself), and openbox
// on it when asked. Both are ended by their pids when this goes, and end on their own when the
// process that started them dies (strictly: the thread, so start it from one that stays). The server never resets: a client that leaves as the last one
// would otherwise tear down the connection of one still in its handshake (openbox's, most often).
class HeadlessDisplay
{
public:
    // Xvfb's and openbox's output go to xvfb.log and openbox.log in logFolder when one is given.
    // A server that announces its number but does not answer our own client is ended and started
    // once more, with the reason on stderr (a line starting with restartNotice). Returns null,
    // with the reason on stderr, when no display could be started.
    static std::unique_ptr<HeadlessDisplay> start (const std::string& logFolder = {});

    ~HeadlessDisplay();
    HeadlessDisplay (const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator= (const HeadlessDisplay&) = delete;

    // Starts openbox and returns once the root window carries its _NET_SUPPORTING_WM_CHECK.
    // False, with the reason on stderr, when openbox ended or did not get there within 30 s.
    bool startWindowManager();

    std::string name() const { return ":" + std::to_string (number); }
    pid_t serverPid() const { return server; }
    pid_t windowManagerPid() const { return windowManager; }

    // Starts args with DISPLAY naming this display; it ends when this process dies. The child
    // keeps this process's descriptors and output. Returns its pid, or -1.
    pid_t spawnClient (const char* const* args) const;

    static constexpr const char* restartNotice = "qm-virtual-display: restarting the display once:";

private:
    HeadlessDisplay() = default;
    bool startServer (std::string& reason);
    bool answersOurClient (std::string& reason) const;

    std::string logFolder;
    std::string windowManagerLog;
    bool ownWindowManagerLog = false;
    bool windowManagerFailed = false;
    int number = -1;
    pid_t server = -1;
    pid_t windowManager = -1;
};

// Ends pid (TERM, then KILL after 5 s) and reaps it. Nothing when pid is not positive.
void endChild (pid_t pid);

// A descriptor that becomes readable when pid ends (a pidfd), or -1.
int watchChild (pid_t pid);

// "status N", "signal N": how a child that waitpid reaped ended.
std::string describeStatus (int status);
} // namespace qmdisplay
