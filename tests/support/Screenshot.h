#pragma once

#include "tests/support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qmtest
{
// The whole screen of the display DISPLAY names, written to `file` by ImageMagick's import and
// read back; a null image when that failed.
inline juce::Image takeScreenshot (const juce::File& file)
{
    file.deleteFile();
    juce::ChildProcess import;
    if (!import.start (juce::StringArray{"import", "-window", "root", file.getFullPathName()}) ||
        !import.waitForProcessToFinish (20000) || import.getExitCode() != 0)
        return {};
    return juce::ImageFileFormat::loadFrom (file);
}

// Takes screenshots, pumping the message loop between them, until `ready` accepts one (the
// windows have been mapped and painted); the last one taken either way.
inline juce::Image screenshotWhen (const juce::File& file,
                                   const std::function<bool (const juce::Image&)>& ready,
                                   int timeoutMilliseconds = 10000)
{
    juce::Image shot;
    runMessageLoopUntil (
        [&]
        {
            runMessageLoopFor (50);
            shot = takeScreenshot (file);
            return shot.isValid() && ready (shot);
        },
        timeoutMilliseconds);
    return shot;
}
} // namespace qmtest
