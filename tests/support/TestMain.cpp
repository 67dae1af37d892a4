// main() for tests that link JUCE but need no message manager: GoogleTest's own, with every
// JUCE assertion failing the test that hit it.
#include "tests/support/JuceAssertionTests.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    return qmtest::runAllTestsFailingJuceAssertions();
}
