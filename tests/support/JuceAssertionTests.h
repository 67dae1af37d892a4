#pragma once

#include "support/JuceAssertionWatch.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

namespace qmtest
{
/** RUN_ALL_TESTS, each JUCE assertion failing the test that runs when it comes, whichever thread
    it comes on; one outside any test fails the program. X errors are handled as in the
    application. */
inline int runAllTestsFailingJuceAssertions()
{
    handleXErrorsAsTheApplicationDoes();
    juceAssertions::report ([] (const std::string& assertion) { ADD_FAILURE() << assertion; });
    const int result = RUN_ALL_TESTS();
    juceAssertions::report (nullptr);
    return result;
}

/** Fails the running test with the JUCE assertions in a child process's output. */
inline void expectNoJuceAssertions (const std::string& program, const std::string& output)
{
    const auto assertions = juceAssertions::assertionsIn (output);
    EXPECT_TRUE (assertions.empty()) << program << " failed JUCE assertions:\n" << assertions;
}
} // namespace qmtest
