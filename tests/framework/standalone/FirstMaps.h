#pragma once

#include <memory>

namespace qmtest
{
// Watches the X server, from its construction on, for windows mapped straight on the root (no
// window manager reparents them) and keeps the size each one had when it was first mapped: what
// the user is shown first, whatever the toolkit thinks of the window by then.
class FirstMaps
{
public:
    FirstMaps();
    ~FirstMaps();
    FirstMaps (const FirstMaps&) = delete;
    FirstMaps& operator= (const FirstMaps&) = delete;

    // False without a connection to the display.
    bool isWatching() const;

    // The size `nativeWindow` had at its first map; false when it has not been mapped.
    bool sizeAtFirstMap (void* nativeWindow, int& width, int& height);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace qmtest
