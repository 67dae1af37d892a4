#include "tests/framework/standalone/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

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
        ASSERT_TRUE (qmtest::ensureVirtualDisplay()) << "Xvfb could not be started";
    }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new DisplayEnvironment);
} // namespace
