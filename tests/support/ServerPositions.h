#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qmtest
{
// Where a point of a component is on the screen as the X server has it. JUCE updates its idea of a
// window's place only on the events it gets, and the window manager may move the window inside
// its frame after the last of them: the window then sits a title bar lower than JUCE says.
class ServerPositions
{
public:
    ServerPositions();
    ~ServerPositions();
    ServerPositions (const ServerPositions&) = delete;
    ServerPositions& operator= (const ServerPositions&) = delete;

    juce::Point<int> operator() (juce::Component& component, juce::Point<int> local) const
    {
        auto* peer = component.getPeer();
        int x = 0, y = 0;
        if (peer == nullptr || !windowOrigin (peer->getNativeHandle(), x, y))
            return component.localPointToGlobal (local);
        return juce::Point<int> (x, y) + peer->getComponent().getLocalPoint (&component, local);
    }

private:
    // The window's top left on the root window; false without a connection to the display.
    bool windowOrigin (void* nativeWindow, int& x, int& y) const;

    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace qmtest
