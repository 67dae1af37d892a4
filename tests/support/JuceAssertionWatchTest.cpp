// The watch of support/JuceAssertionWatch.h, seen from outside: this program runs itself as
// a child that hits a JUCE assertion somewhere, and the child's exit status and output must say
// which test failed, or that the program did.
#include "tests/support/JuceAssertionTests.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const childCase = "QM_JUCE_ASSERTION_CASE";
const char* const testName = "JuceAssertionWatch.FailsTheTestOrTheProgramThatHitIt";

struct Child
{
    int exitCode;
    std::string output;
};

Child runSelfAs (const std::string& caseName)
{
    setenv (childCase, caseName.c_str(), 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const bool started = child.start (juce::StringArray (self, juce::String ("--gtest_filter=") + testName));
    unsetenv (childCase);
    if (!started)
        return {-1, "cannot start " + self.toStdString()};
    const auto output = child.readAllProcessOutput().toStdString();
    child.waitForProcessToFinish (60000);
    return {(int)child.getExitCode(), output};
}

// Made before main() and before the program's other statics, as early as a library's static may
// be made: its leak is reported after theirs are destroyed.
struct MadeBeforeMain
{
    MadeBeforeMain()
    {
        if (const char* caseName = std::getenv (childCase);
            caseName && std::string (caseName) == "leaking from before main")
            new juce::XmlElement ("early");
    }
};
__attribute__ ((init_priority (200))) const MadeBeforeMain madeBeforeMain;

// What a child does, by its case.
void actAs (const std::string& caseName)
{
    if (caseName == "in the test")
        jassertfalse;
    if (caseName == "on another thread")
        std::thread ([] { jassertfalse; }).join();
    if (caseName == "leaking at exit")
        new juce::XmlElement ("left"); // found by JUCE's leak detector when statics go
}
} // namespace

TEST (JuceAssertionWatch, FailsTheTestOrTheProgramThatHitIt)
{
    if (const char* caseName = std::getenv (childCase))
    {
        actAs (caseName);
        return;
    }

    struct Row
    {
        const char* caseName;
        int exitCode;
        std::vector<std::string> said; // in the child's output
    };
    const std::string failedTest = std::string ("[  FAILED  ] ") + testName;
    const std::string assertion = "JUCE Assertion failure in JuceAssertionWatchTest.cpp:";
    const Row rows[] = {
        {"nothing", 0, {"[  PASSED  ] 1 test."}},
        {"in the test", 1, {assertion, "on the main thread", failedTest}},
        {"on another thread", 1, {assertion, "on a thread JUCE did not start", failedTest}},
        {"leaking from before main",
         1,
         {"[  PASSED  ] 1 test.",
          "JUCE Assertion failure in juce_LeakedObjectDetector.h:", "FAILED: 1 failed JUCE"}},
        {"leaking at exit",
         1,
         {"[  PASSED  ] 1 test.",
          "JUCE Assertion failure in juce_LeakedObjectDetector.h:", "FAILED: 1 failed JUCE"}},
    };
    for (const auto& row : rows)
    {
        const auto child = runSelfAs (row.caseName);
        EXPECT_EQ (child.exitCode, row.exitCode) << row.caseName << "\n" << child.output;
        for (const auto& text : row.said)
            EXPECT_NE (child.output.find (text), std::string::npos)
                << row.caseName << ": no \"" << text << "\" in\n"
                << child.output;
    }
}

// A tool's output, as tests/support/ToolRun.h hands it over: one failure naming every assertion.
TEST (JuceAssertionWatch, FailsTheTestWithTheAssertionsOfAChild)
{
    struct Row
    {
        const char* output;
        std::vector<std::string> assertions;
    };
    const Row rows[] = {
        {"", {}},
        {"wrote out.wav\nJUCE Assertion in nothing\n", {}},
        {"wrote out.wav\nJUCE Assertion failure in juce_String.cpp:315\ndone\n",
         {"JUCE Assertion failure in juce_String.cpp:315"}},
        {"JUCE Assertion failure in a.cpp:1\nJUCE Assertion failure in b.cpp:2",
         {"JUCE Assertion failure in a.cpp:1", "JUCE Assertion failure in b.cpp:2"}},
    };
    for (const auto& row : rows)
    {
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter capture (
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            qmtest::expectNoJuceAssertions ("tool", row.output);
        }
        ASSERT_EQ (results.size(), row.assertions.empty() ? 0 : 1) << row.output;
        for (const auto& assertion : row.assertions)
            EXPECT_NE (std::string (results.GetTestPartResult (0).message()).find (assertion),
                       std::string::npos)
                << assertion;
    }
}
