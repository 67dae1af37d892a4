// Every test of this program runs with the virtual display and its window manager: JUCE opens
// its display connection once, on first need, so it must exist before the first component.
#include "tests/framework/standalone/VirtualDisplay.h"

#include <gtest/gtest.h>

namespace
{
class DisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE (qmtest::ensureVirtualDisplayWithWindowManager())
            << "Xvfb or openbox could not be started";
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new DisplayEnvironment);
} // namespace
