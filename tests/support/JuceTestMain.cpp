// main() for tests that need JUCE: the tests run on the message thread, with the message
// manager up, and pump its loop through tests/support/MessageLoop.h.
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceRunning;
    return RUN_ALL_TESTS();
}

namespace qmtest
{
void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        runMessageLoopFor (5);
    }
    return true;
}
} // namespace qmtest
