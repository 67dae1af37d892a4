#pragma once

#include <juce_core/juce_core.h>

namespace zq::platform
{
/** Opens a URL, a file or a folder with the desktop's handler for it: `xdg-open` on Linux,
    `open` on macOS, found on PATH (relative PATH entries are skipped) and started with the
    target as one literal argument, never through a shell. The target itself is never run, even
    an executable file: the handler decides what to do with it.

    Answers false, starting nothing, when the target is empty or begins with "-" (it would read
    as an option), or when the handler program is not found.
    True means the handler was started, not that it succeeded. The handler is not waited for;
    finished handlers are reaped on later calls. Any thread. */
bool openWithDesktop (const juce::String& urlOrPath);

/** Shows a file or folder in the file browser: a folder is opened, a file's folder is opened
    (macOS selects the file there). Nothing happens, and false is answered, when it does not
    exist. Any thread. */
bool revealInFileBrowser (const juce::File& fileOrFolder);

/** The program the opener starts, as found on PATH now; none when it is missing. */
juce::File findDesktopOpener();
} // namespace zq::platform
