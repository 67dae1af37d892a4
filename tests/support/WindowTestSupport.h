#pragma once

// Finding and driving real windows on the test's virtual display.
#include "tests/support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>
#include <vector>

namespace qmtest
{
// How long a window test waits for the screen: a loaded machine may take seconds to map a window.
constexpr int windowTimeoutMs = 20000;

template <typename WindowType>
inline WindowType* findWindow (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<WindowType*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == title && window->isShowing())
                return window;
    return nullptr;
}

inline std::vector<juce::TextButton*> buttonsOf (juce::Component& root)
{
    std::vector<juce::TextButton*> found;
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            found.push_back (button);
        for (auto* inner : buttonsOf (*child))
            found.push_back (inner);
    }
    return found;
}

// Runs xdotool with the arguments, waiting for it up to 10 s; true when it ended with 0.
inline bool runXdotool (const juce::StringArray& arguments)
{
    juce::StringArray command{"xdotool"};
    command.addArray (arguments);
    juce::ChildProcess xdotool;
    if (!xdotool.start (command, 0))
        return false;
    if (!xdotool.waitForProcessToFinish (10000))
    {
        xdotool.kill();
        return false;
    }
    return xdotool.getExitCode() == 0;
}

// Types one key into the window the way a user would: the window manager is asked to activate
// it (a new window is not always given the focus at once), the key goes to it as a press and a
// release, and this waits until the window has seen the release: by then the key's shortcut ran.
inline void pressKey (juce::Component& window, const char* key)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto id = juce::String ((juce::pointer_sized_uint)peer->getNativeHandle());
    ASSERT_TRUE (runXdotool ({"windowactivate", "--sync", id}));
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([peer] { return peer->isFocused(); }, windowTimeoutMs));

    struct ReleaseSeen : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
        bool keyStateChanged (bool isKeyDown, juce::Component*) override
        {
            released = released || !isKeyDown;
            return false;
        }
        bool released = false;
    } listener;
    juce::Component::SafePointer<juce::Component> alive (&window);
    window.addKeyListener (&listener); // heard before the buttons' shortcuts

    ASSERT_TRUE (runXdotool ({"key", "--window", id, key}));
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return listener.released; }, windowTimeoutMs)) << key;
    if (alive != nullptr)
        alive->removeKeyListener (&listener);
}

} // namespace qmtest
