// No JUCE here: only X, whose macros would clash with the test headers.
#include "tests/framework/standalone/FirstMaps.h"

#include <X11/Xlib.h>
#include <map>
#include <utility>

namespace qmtest
{
// Holds a connection of its own with two tables: the latest known size of each window, and the
// size frozen at its first map. A window created at 1x1, resized to 400x300, mapped and then
// resized again is kept as 400x300.
struct FirstMaps::Connection
{
    Display* display = XOpenDisplay (nullptr);
    std::map<Window, std::pair<int, int>> sizes;
    std::map<Window, std::pair<int, int>> firstMaps;

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    // Events come in the server's order: a window's last size before its map is its size then.
    void readEvents()
    {
        // The round trip brings in every event the server has already generated; False keeps them
        // queued. XNextEvent blocks on an empty queue, hence the XPending check.
        XSync (display, False);
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == CreateNotify)
                sizes[event.xcreatewindow.window] = {event.xcreatewindow.width, event.xcreatewindow.height};
            else if (event.type == ConfigureNotify)
                sizes[event.xconfigure.window] = {event.xconfigure.width, event.xconfigure.height};
            else if (event.type == MapNotify && firstMaps.count (event.xmap.window) == 0)
                firstMaps[event.xmap.window] = sizes[event.xmap.window];
        }
    }
};

FirstMaps::FirstMaps()
    : connection (std::make_unique<Connection>())
{
    if (auto* display = connection->display)
    {
        // This mask on the root reports its direct children only. The sync puts it into effect
        // before the constructor returns, so windows created afterwards are not missed.
        XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
        XSync (display, False);
    }
}

// Defined here because unique_ptr needs the complete Connection to delete it.
FirstMaps::~FirstMaps() = default;

bool FirstMaps::isWatching() const
{
    return connection->display != nullptr;
}

// Events are read only on this call; on false, width and height stay untouched.
bool FirstMaps::sizeAtFirstMap (void* nativeWindow, int& width, int& height)
{
    if (connection->display == nullptr)
        return false;
    connection->readEvents();
    const auto found = connection->firstMaps.find ((Window)nativeWindow);
    if (found == connection->firstMaps.end())
        return false;
    std::tie (width, height) = found->second;
    return true;
}
} // namespace qmtest
