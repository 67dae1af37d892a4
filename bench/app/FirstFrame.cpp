// Watches the X server's damage and prints, in nanoseconds of the realtime clock, when the first
// frame that covers a named window's whole area with something drawn in it reached the server:
// what the user sees, where the window's mapping only says that a window exists.
//
//   qm_first_frame <window name> <timeout ms>
// Prints "ready" once watching, then the time (or "none" at the time-out).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>

namespace
{
long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Window findNamed (Display* display, Window window, const char* name)
{
    // The name may be UTF-8 (JUCE sets it so), which XFetchName does not hand back.
    XTextProperty text{};
    if (XGetWMName (display, window, &text) != 0 && text.value != nullptr)
    {
        const bool same =
            text.nitems == std::strlen (name) && std::memcmp (text.value, name, text.nitems) == 0;
        XFree (text.value);
        if (same)
            return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window result = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned i = 0; i < count && result == 0; ++i)
            result = findNamed (display, children[i], name);
        if (children != nullptr)
            XFree (children);
    }
    return result;
}

// Something is drawn when no one colour fills nearly all of the window.
bool looksDrawn (Display* display, Window window, int width, int height)
{
    XImage* image = XGetImage (display, window, 0, 0, static_cast<unsigned> (width),
                               static_cast<unsigned> (height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    std::map<unsigned long, long> counts;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4)
            ++counts[XGetPixel (image, x, y)];
    XDestroyImage (image);
    long most = 0, total = 0;
    for (const auto& [pixel, n] : counts)
    {
        most = n > most ? n : most;
        total += n;
    }
    return total > 0 && most * 10 < total * 9;
}

// The window's area in root coordinates; empty while it is not viewable.
XRectangle windowArea (Display* display, Window root, Window window)
{
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
        !XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child))
        return {};
    return {static_cast<short> (x), static_cast<short> (y), static_cast<unsigned short> (attributes.width),
            static_cast<unsigned short> (attributes.height)};
}

int ignoreErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <window name> <timeout ms>\n", argv[0]);
        return 2;
    }
    const char* name = argv[1];
    const long long deadline = nowNs() + std::atoll (argv[2]) * 1000000LL;
    Display* display = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0;
    if (display == nullptr || !XDamageQueryExtension (display, &eventBase, &errorBase))
    {
        std::fprintf (stderr, "no display with the damage extension\n");
        return 1;
    }
    XSetErrorHandler (ignoreErrors); // the window may go while it is looked at
    const Window root = DefaultRootWindow (display);
    XDamageCreate (display, root, XDamageReportRawRectangles);
    XSync (display, False);
    std::printf ("ready\n");
    std::fflush (stdout);

    Window target = 0;
    XRectangle area{};
    Region covered = XCreateRegion();
    while (nowNs() < deadline)
    {
        if (XPending (display) == 0)
        {
            pollfd fd{ConnectionNumber (display), POLLIN, 0};
            poll (&fd, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent (display, &event);
        if (event.type != eventBase + XDamageNotify)
            continue;
        const auto received = nowNs();
        const auto& damage = *reinterpret_cast<XDamageNotifyEvent*> (&event);
        if (target == 0)
        {
            target = findNamed (display, root, name);
            if (target == 0)
                continue;
            area = windowArea (display, root, target);
        }
        if (area.width == 0)
        {
            area = windowArea (display, root, target);
            continue;
        }
        XRectangle r = damage.area;
        XUnionRectWithRegion (&r, covered, covered);
        if (XRectInRegion (covered, area.x, area.y, area.width, area.height) != RectangleIn)
            continue;
        // The window may have been resized since (JUCE maps it small first): judge its area now.
        const auto now = windowArea (display, root, target);
        if (now.width != area.width || now.height != area.height || now.x != area.x || now.y != area.y)
        {
            area = now;
            continue;
        }
        if (looksDrawn (display, target, area.width, area.height))
        {
            std::printf ("%lld\n", received);
            return 0;
        }
        XDestroyRegion (covered);
        covered = XCreateRegion();
    }
    std::printf ("none\n");
    return 0;
}
