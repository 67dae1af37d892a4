#pragma once

#include "tests/support/JuceAssertionTests.h"

#include <juce_core/juce_core.h>

namespace qmtest
{
// A command-line tool's exit code and what it wrote to stdout and stderr together.
struct ToolRun
{
    int exitCode;
    juce::String output;
};

// Runs the tool with the arguments as a user would and waits for it to end. A failed JUCE
// assertion in its output fails the running test.
inline ToolRun runTool (const juce::String& tool, const juce::StringArray& args, int timeoutMs = 120000)
{
    juce::ChildProcess process;
    juce::StringArray command (tool);
    command.addArray (args);
    if (!process.start (command))
        return {-1, "cannot start " + tool};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    expectNoJuceAssertions (tool.toStdString(), output.toStdString());
    return {(int)process.getExitCode(), output};
}
} // namespace qmtest
