// No JUCE here: only X, whose macros would clash with the test headers.
#include "tests/support/ServerPositions.h"

#include <X11/Xlib.h>

namespace qmtest
{
struct ServerPositions::Connection
{
    // A null name makes Xlib use DISPLAY; if opening fails this stays null, which windowOrigin()
    // reports as false.
    Display* display = XOpenDisplay (nullptr);
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

ServerPositions::ServerPositions()
    : connection (std::make_unique<Connection>())
{
}

// Defined here because unique_ptr can delete Connection only where its type is complete.
ServerPositions::~ServerPositions() = default;

bool ServerPositions::windowOrigin (void* nativeWindow, int& x, int& y) const
{
    auto* display = connection->display;
    if (display == nullptr)
        return false;
    Window child = 0;
    // Maps the window's own (0, 0) to root coordinates; zero means the windows are on different
    // screens.
    return XTranslateCoordinates (display, (Window)nativeWindow, DefaultRootWindow (display), 0, 0, &x, &y,
                                  &child) != 0;
}
} // namespace qmtest
