// The tests run on JUCE's message thread. They need no display: without one named, JUCE would
// try ":0", which may be a virtual display another test is running and will close under us.
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
        setenv ("DISPLAY", "none", 1);
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceRunning;
    return RUN_ALL_TESTS();
}
