// Linked into a test program, this gives every test in it a virtual display: JUCE opens its
// display connection once, on first need, so the display must exist before the first component
// is made. Tests that need a window manager as well (focus, menus, stacking) start it themselves
// with qmtest::ensureVirtualDisplayWithWindowManager(). Add this file to the program's SOURCES
// beside tests/support/VirtualDisplay.cpp.
#include "tests/support/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
class DisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A failed assertion here would mark every test skipped, which CTest counts as no failure.
        if (!qmtest::ensureVirtualDisplay())
        {
            std::fprintf (stderr, "Xvfb could not be started\n");
            std::exit (1);
        }
        // As in the application: JUCE then handles X errors (such as properties set with atoms
        // only a window manager makes) instead of Xlib ending the program on them.
        if (juce::JUCEApplicationBase::createInstance == nullptr)
            juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
            { return nullptr; };
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new DisplayEnvironment);
} // namespace
