// Talks to the window manager through JUCE's loaded X library, on a connection of its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "framework/standalone/FrameExtents.h"

#include <chrono>
#include <cstdlib>
#include <poll.h>

namespace zq
{
#if JUCE_LINUX
namespace
{
// Holds one X display open for the length of a call, so that an early return in
// waitForFrameExtents also closes it. X keeps event masks per client: what is selected here leaves
// the mask of JUCE's own connection alone.
class Connection
{
public:
    Connection()
    {
        // An unset or empty DISPLAY falls back to ":0.0"; a failed open leaves `display` null,
        // which the caller tests first.
        const juce::String name (std::getenv ("DISPLAY"));
        display = x().xOpenDisplay ((name.isEmpty() ? ":0.0" : name).toRawUTF8());
    }
    ~Connection()
    {
        if (display != nullptr)
            x().xCloseDisplay (display);
    }

    static juce::X11Symbols& x() { return *juce::X11Symbols::getInstance(); }

    ::Atom atom (const char* name) const { return x().xInternAtom (display, name, False); }

    // The 32-bit items of a property, empty when it is absent or of another type.
    juce::Array<unsigned long> items (::Window window, ::Atom property, ::Atom type) const
    {
        ::Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        juce::Array<unsigned long> result;
        // Xlib hands 32-bit items back as longs, 64 bits wide on 64-bit Linux, hence the cast to
        // unsigned long.
        if (x().xGetWindowProperty (display, window, property, 0, 1024, False, type, &actualType, &format,
                                    &count, &after, &data) == Success &&
            actualType == type && format == 32)
            result.addArray (reinterpret_cast<const unsigned long*> (data), (int)count);
        // Xlib owns the buffer: it is freed after the copy, and also when the type or format did
        // not match.
        if (data != nullptr)
            x().xFree (data);
        return result;
    }

    // A window manager runs when the check window named on the root names itself too: a manager
    // that ended leaves its properties on the root behind.
    bool managerAnswers (::Atom request) const
    {
        // If the root names window 0x400001, the same property on 0x400001 must hold 0x400001 too.
        // The size test comes first, so named[0] exists.
        const auto root = x().xDefaultRootWindow (display);
        const auto check = atom ("_NET_SUPPORTING_WM_CHECK");
        const auto named = items (root, check, XA_WINDOW);
        if (named.size() != 1 || items ((::Window)named[0], check, XA_WINDOW) != named)
            return false;
        return items (root, atom ("_NET_SUPPORTED"), XA_ATOM).contains (request);
    }

    ::Display* display = nullptr;
};
} // namespace

bool waitForFrameExtents (const juce::ComponentPeer& peer, int timeoutMilliseconds)
{
    Connection connection;
    auto* display = connection.display;
    if (display == nullptr)
        return false;
    auto& x = Connection::x();
    const auto window = reinterpret_cast<::Window> (peer.getNativeHandle());
    const auto request = connection.atom ("_NET_REQUEST_FRAME_EXTENTS");
    const auto extents = connection.atom ("_NET_FRAME_EXTENTS");
    if (!connection.managerAnswers (request))
        return false;

    // Watched before it is asked for, so that an answer cannot come unseen.
    x.xSelectInput (display, window, PropertyChangeMask);
    // False keeps events that have already arrived in the queue for the loop below.
    x.xSync (display, False);
    if (connection.items (window, extents, XA_CARDINAL).size() == 4)
        return true;

    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = window;
    ask.xclient.message_type = request;
    ask.xclient.format = 32;
    // The event goes to the root with the masks a window manager selects there; its `window` field
    // says which window is meant.
    x.xSendEvent (display, x.xDefaultRootWindow (display), False,
                  SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    x.xFlush (display);

    // Fixed once on a steady clock, so neither unrelated events nor a change of system time
    // lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);
    for (;;)
    {
        // Emptied before poll, which sees only unread bytes on the socket, not events Xlib has
        // already queued.
        while (x.xPending (display) > 0)
        {
            XEvent event;
            x.xNextEvent (display, &event);
            // Deleting the property sends a PropertyNotify too, hence the test of its state.
            if (event.type == PropertyNotify && event.xproperty.atom == extents &&
                event.xproperty.state == PropertyNewValue)
                return connection.items (window, extents, XA_CARDINAL).size() == 4;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // With 1000 ms allowed and 400 gone, 600 are left; less than one truncates to 0 and ends
        // the wait.
        if (left <= 0)
            return false;
        pollfd fd{x.xConnectionNumber (display), POLLIN, 0};
        // The result is not needed: after data, a timeout or a signal the loop looks at queue and
        // clock again.
        poll (&fd, 1, (int)left);
    }
}
#else
bool waitForFrameExtents (const juce::ComponentPeer&, int)
{
    return false;
}
#endif
} // namespace zq
