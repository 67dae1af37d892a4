// main() for tests that need JUCE: the tests run on the message thread, with the message
// manager up, and pump its loop through tests/support/MessageLoop.h. Every JUCE assertion fails
// the test that hit it; one in the teardown or at static destruction (a leak report) fails the
// program.
#include "framework/runtime/InterfaceTeardown.h"
#include "tests/support/JuceAssertionTests.h"
#include "tests/support/MessageLoop.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Without DISPLAY, JUCE falls back to ":0", which may be another test's short-lived Xvfb:
    // its going away would end this program. Tests that need a display start their own.
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
        setenv ("DISPLAY", "none", 1);
    juce::ScopedJuceInitialiser_GUI juceRunning;
    const int result = qmtest::runAllTestsFailingJuceAssertions();
    // As the application does at shutdown: process-wide looks and boxes go before JUCE.
    zq::InterfaceTeardown::run();
    return result;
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
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        runMessageLoopFor (5);
    }
    return true;
}
} // namespace qmtest
