// X errors in a test program end nothing, as in the application.
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

// Xlib's macros come last: they clash with GoogleTest's names.
// clang-format off
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
// clang-format on

namespace
{
TEST (XErrors, ABadWindowOnJucesConnectionLeavesTheProgramRunning)
{
    ASSERT_TRUE (qmtest::ensureVirtualDisplayWithWindowManager());
    juce::Component window;
    window.setSize (40, 30);
    window.addToDesktop (0);
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (display, nullptr);
    auto* x = juce::X11Symbols::getInstance();
    // What JUCE does when a window's manager has just destroyed the frame it asks about.
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ (x->xQueryTree (display, (::Window)0x1fffffff, &root, &parent, &children, &count), 0);
    x->xSync (display, False);
    window.removeFromDesktop();
}
} // namespace
