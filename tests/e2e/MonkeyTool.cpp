// The helper of run-monkey-e2e.
//
//   qm_e2e_monkey actions SEED COUNT   the monkey's actions, one a line, from the seed alone
//   qm_e2e_monkey ping WINDOW MS       asks the window's program for a _NET_WM_PING answer
//
// The actions name places on the editor (editor pixels at 100 %), fractions of the newest
// window of the application (a menu, a dialog, a chooser, or the editor when nothing else is
// open) and keys. None of them is a key the window manager takes (no Alt, no Super, no function
// keys): a window closed by the window manager is not what the monkey tests. The same seed gives
// the same lines on every machine, so that a failure is replayed by its seed and action number.
//
// A ping is answered by the program's event loop, not by the X server: it tells whether the
// application's message thread still runs.
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/select.h>
#include <vector>

namespace
{
// splitmix64: small, and the same numbers everywhere.
class Random
{
public:
    explicit Random (std::uint64_t seed)
        : state (seed)
    {
    }

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    int below (int n) { return (int)(next() % (std::uint64_t)n); }
    int between (int low, int high) { return low + below (high - low + 1); }
    double fraction() { return (double)(next() >> 11) / (double)(1ull << 53); }

private:
    std::uint64_t state;
};

struct Point
{
    const char* name;
    int x, y;
};

// The editor's controls (editor pixels: the 40-pixel toolbar, then the panels below it).
constexpr Point controls[] = {
    {"power", 20, 20},        {"previous", 55, 20},      {"next", 86, 20},
    {"presetMenu", 232, 20},  {"save", 400, 12},         {"saveAs", 400, 28},
    {"a", 458, 20},           {"copyAB", 489, 20},       {"b", 520, 20},
    {"undo", 555, 20},        {"redo", 586, 20},         {"inputTrim", 74, 337},
    {"inputVu", 42, 206},     {"inputPpm", 110, 206},    {"outputVu", 791, 206},
    {"outputPpm", 859, 206},  {"mixLevel", 824, 340},    {"model", 825, 506},
    {"micPre", 75, 511},      {"tolerance", 75, 546},    {"recLevel", 242, 415},
    {"playLevel", 656, 415},  {"tapeSpeed", 314, 508},   {"bias", 448, 508},
    {"wowFlutter", 582, 508}, {"sourceInput", 416, 344}, {"sourceOutput", 481, 344},
    {"modeVu", 416, 452},     {"modePpm", 481, 452},     {"tapePower", 216, 514},
    {"linkLevels", 338, 400}, {"leftReel", 302, 160},    {"rightReel", 601, 160},
};
constexpr Point knobs[] = {
    {"inputTrim", 74, 337},  {"mixLevel", 824, 340}, {"recLevel", 242, 415},   {"playLevel", 656, 415},
    {"tapeSpeed", 314, 508}, {"bias", 448, 508},     {"wowFlutter", 582, 508},
};
constexpr const char* keys[] = {"Return",       "Tab",    "shift+Tab", "space",     "BackSpace",
                                "Delete",       "Up",     "Down",      "Left",      "Right",
                                "Home",         "End",    "Page_Up",   "Page_Down", "ctrl+z",
                                "ctrl+shift+z", "ctrl+y", "ctrl+c",    "ctrl+v",    "ctrl+a"};
// Letters and digits only: a typed file name stays in the chooser's folder.
constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

template <typename T, int N>
const T& pick (Random& random, const T (&items)[N])
{
    return items[random.below (N)];
}

std::string fraction (Random& random)
{
    char text[16];
    std::snprintf (text, sizeof text, "%.3f", random.fraction());
    return text;
}

// One action. The burger menu and its entries come often: they open the choosers and the audio
// settings, whose ends are what a monkey finds least by chance.
std::string nextAction (Random& random)
{
    const int roll = random.below (1000);
    char line[160];
    if (roll < 220)
    {
        // Down 4 is "Audio settings" (after Ver., Manual, Preferences); from the bottom, Up 1 is
        // "Import preset(s)" and Up 2 the Export submenu with "Current state" and "All presets".
        const int entry = random.below (100);
        if (entry < 30)
            return "burger Down 4";
        if (entry < 50)
            return "burger Up 1";
        if (entry < 80)
            return "burger Up 2 sub " + std::to_string (random.between (1, 2));
        return "burger Down " + std::to_string (random.between (1, 7));
    }
    if (roll < 420)
    {
        const auto& p = pick (random, controls);
        std::snprintf (line, sizeof line, "point %d %d %d %s", p.x, p.y, random.below (100) < 15 ? 3 : 1,
                       p.name);
        return line;
    }
    if (roll < 500)
    {
        const auto& k = pick (random, knobs);
        const int dy = random.between (10, 120) * (random.below (2) == 0 ? -1 : 1);
        std::snprintf (line, sizeof line, "knob %d %d %d %s", k.x, k.y, dy, k.name);
        return line;
    }
    if (roll < 520)
    {
        const auto& p = pick (random, controls);
        std::snprintf (line, sizeof line, "ctrlpoint %d %d %s", p.x, p.y, p.name);
        return line;
    }
    if (roll < 670)
    {
        // A quarter in the bottom band, where dialogs and choosers keep their buttons.
        const auto x = fraction (random);
        const auto y = random.below (4) == 0 ? std::to_string (0.85 + 0.15 * random.fraction()).substr (0, 5)
                                             : fraction (random);
        return "click " + x + " " + y + " " + (random.below (100) < 15 ? "3" : "1");
    }
    if (roll < 690)
        return "double " + fraction (random) + " " + fraction (random);
    if (roll < 740)
        return "drag " + fraction (random) + " " + fraction (random) + " " +
               std::to_string (random.between (-150, 150)) + " " +
               std::to_string (random.between (-150, 150));
    if (roll < 800)
        return "wheel " + fraction (random) + " " + fraction (random) + " " +
               (random.below (2) == 0 ? "up" : "down") + " " + std::to_string (random.between (1, 6));
    // Escape often, so that the monkey leaves what it opened and comes back to the menu.
    if (roll < 870)
        return "key Escape";
    if (roll < 970)
        return std::string ("key ") + pick (random, keys);
    std::string word;
    for (int n = random.between (1, 8); n > 0; --n)
        word += letters[random.below ((int)sizeof letters - 1)];
    return "type " + word;
}

int printActions (std::uint64_t seed, long count)
{
    Random random (seed);
    for (long i = 0; i < count; ++i)
        if (std::printf ("%s\n", nextAction (random).c_str()) < 0)
            return 1;
    return std::fflush (stdout) == 0 ? 0 : 1;
}

// Offers the window a drag of a type nobody takes (XdndEnter) and waits for its XdndStatus, which
// the program sends from its event loop; then withdraws the offer (XdndLeave). JUCE answers
// _NET_WM_PING to a destination that no client receives, so the drag protocol is the round trip.
// Now and then JUCE lets an offer go unanswered while it is idle, so the offer is made again
// every quarter second, as a drag source repeats its position while the pointer moves; the bound
// stays the whole wait. Answers 0 when a status came within the time.
int ping (Window window, long timeoutMs)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "ping: cannot open the display\n");
        return 2;
    }
    // The source of the offer: the status comes to it.
    const Window source = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    const Atom enter = XInternAtom (display, "XdndEnter", False);
    const Atom status = XInternAtom (display, "XdndStatus", False);
    const Atom leave = XInternAtom (display, "XdndLeave", False);
    const auto send = [&] (Atom type, long first, long second)
    {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)source;
        event.xclient.data.l[1] = first;
        event.xclient.data.l[2] = second;
        XSendEvent (display, window, False, NoEventMask, &event);
        XFlush (display);
    };
    const auto type = (long)XInternAtom (display, "application/x-qm-monkey-probe", False);

    const auto start = std::chrono::steady_clock::now();
    const auto elapsedMs = [&start]
    {
        return (long)std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() -
                                                                            start)
            .count();
    };
    const int fd = ConnectionNumber (display);
    int result = 1;
    for (long nextOffer = 0; result != 0;)
    {
        if (elapsedMs() >= nextOffer)
        {
            send (enter, 3L << 24, type);
            nextOffer += 250;
        }
        while (XPending (display) > 0)
        {
            XEvent reply;
            XNextEvent (display, &reply);
            if (reply.type == ClientMessage && reply.xclient.message_type == status &&
                (Window)reply.xclient.data.l[0] == window)
                result = 0;
        }
        const long left = std::min (timeoutMs, nextOffer) - elapsedMs();
        if (result == 0 || elapsedMs() >= timeoutMs)
            break;
        if (left <= 0)
            continue;
        fd_set readable;
        FD_ZERO (&readable);
        FD_SET (fd, &readable);
        timeval wait = {(time_t)(left / 1000), (suseconds_t)((left % 1000) * 1000)};
        select (fd + 1, &readable, nullptr, nullptr, &wait);
    }
    if (result == 0)
        std::printf ("answered in %ld ms\n", elapsedMs());
    else
        std::printf ("no answer within %ld ms\n", timeoutMs);
    send (leave, 0, 0);
    XDestroyWindow (display, source);
    XCloseDisplay (display);
    return result;
}

bool parseNumber (const char* text, unsigned long long& value)
{
    char* end = nullptr;
    value = std::strtoull (text, &end, 0);
    return end != text && *end == 0;
}
} // namespace

int main (int argc, char** argv)
{
    unsigned long long a = 0, b = 0;
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc == 4 && parseNumber (argv[2], a) && parseNumber (argv[3], b))
    {
        if (command == "actions")
            return printActions (a, (long)b);
        if (command == "ping")
            return ping ((Window)a, (long)b);
    }
    std::fprintf (stderr, "usage: qm_e2e_monkey actions SEED COUNT | ping WINDOW MS\n");
    return 2;
}
