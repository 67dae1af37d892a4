#pragma once

// Finding and driving real windows on the test's virtual display.
#include "tests/support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>
#include <vector>

namespace qmtest
{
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

// Types one key into the window the way a user would (a key press and release from the X
// server), once the window manager has given it the focus, and waits until the window has seen
// the release: by then the key's shortcut has run.
inline void pressKey (juce::Component& window, const char* key)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([peer] { return peer->isFocused(); }));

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

    const auto id = juce::String ((juce::pointer_sized_uint)peer->getNativeHandle());
    juce::ChildProcess xdotool;
    ASSERT_TRUE (xdotool.start (juce::StringArray{"xdotool", "key", "--window", id, key}, 0));
    ASSERT_TRUE (xdotool.waitForProcessToFinish (10000));
    EXPECT_EQ (xdotool.getExitCode(), 0u);
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return listener.released; })) << key;
    if (alive != nullptr)
        alive->removeKeyListener (&listener);
}

} // namespace qmtest
