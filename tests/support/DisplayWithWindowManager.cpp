// Linked into a test program, this gives every test in it the virtual display and its window
// manager: JUCE opens its display connection once, on first need, so both must exist before the
// first component is made. Add it to the program's SOURCES beside VirtualDisplay.cpp.
#include "tests/framework/standalone/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
class DisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A failed assertion here would mark every test skipped, which CTest counts as no failure.
        if (!qmtest::ensureVirtualDisplayWithWindowManager())
        {
            std::fprintf (stderr, "Xvfb or openbox could not be started\n");
            std::exit (1);
        }
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new DisplayEnvironment);
} // namespace
