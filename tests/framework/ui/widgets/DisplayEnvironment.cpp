#include "tests/framework/standalone/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// The whole program runs on its own Xvfb, started before anything asks JUCE for the desktop.
class DisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // As a standalone application does: JUCE handles X errors (a missing window manager's
        // atoms) instead of Xlib ending the program on them.
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        // A failed assertion here would mark every test skipped, which CTest counts as no failure.
        if (!qmtest::ensureVirtualDisplay())
        {
            std::fprintf (stderr, "Xvfb could not be started\n");
            std::exit (1);
        }
    }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new DisplayEnvironment);
} // namespace
