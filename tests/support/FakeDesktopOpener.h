#pragma once

// Puts a recording stand-in for the desktop's opener ("xdg-open") first on PATH while the object
// lives, and puts PATH back afterwards. It writes one line per argument between brackets, then
// the count, aside and renamed, so that the log appears whole.
#include "tests/support/TemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace qmtest
{
class FakeDesktopOpener
{
public:
    FakeDesktopOpener()
        : previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        const auto bin = folder.file ("bin");
        bin.createDirectory();
        const auto script = bin.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\n"
                                "log=\"" +
                                    log().getFullPathName() +
                                    "\"\n"
                                    "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$log.part\"\n"
                                    "echo \"count=$#\" >> \"$log.part\"\n"
                                    "mv \"$log.part\" \"$log\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~FakeDesktopOpener() { setenv ("PATH", previousPath.toRawUTF8(), 1); }

    FakeDesktopOpener (const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator= (const FakeDesktopOpener&) = delete;

    juce::File log() const { return folder.file ("opened.log"); }

    // What the opener was given, once it has run (it runs as a process of its own, so this
    // waits for its log, up to 20 s on a loaded machine); empty when it never ran.
    juce::String waitForLog() const
    {
        for (int i = 0; i < 4000 && !log().existsAsFile(); ++i)
            juce::Thread::sleep (5);
        return log().loadFileAsString();
    }

    // The log an opener given exactly this one argument writes.
    static juce::String logOf (const juce::String& argument) { return "[" + argument + "]\ncount=1\n"; }

    TemporaryFolder folder;

private:
    juce::String previousPath;
};
} // namespace qmtest
