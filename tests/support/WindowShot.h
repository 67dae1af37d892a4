#pragma once

// Window tests: commands run on the test's own virtual display, and what a window shows there.
#include <juce_gui_basics/juce_gui_basics.h>

namespace qmtest
{
// Runs a command to its end (10 s at most); true when it exited with 0.
inline bool runCommand (const juce::StringArray& command, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    if (!process.start (command))
        return false;
    const auto text = process.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    return process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
}

// The pixels of the component's window, as the X server shows them (ImageMagick's import).
inline juce::Image grabWindow (juce::Component& component)
{
    const auto file = juce::File::createTempFile (".png");
    const auto window =
        "0x" + juce::String::toHexString ((juce::pointer_sized_int)component.getWindowHandle());
    if (!runCommand ({"import", "-window", window, "png:" + file.getFullPathName()}))
        return {};
    auto image = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    return image;
}
} // namespace qmtest
