// The desktop opener against a stand-in "xdg-open" first on PATH that records its arguments.
#include "framework/runtime/DesktopOpener.h"

#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
// Puts a recording "xdg-open" first on PATH for one test and puts PATH back afterwards.
class FakeOpener
{
public:
    FakeOpener()
        : previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        const auto bin = folder.file ("bin");
        bin.createDirectory();
        // One line per argument between brackets, then the count; written aside and renamed,
        // so that the log appears whole.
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

    ~FakeOpener() { setenv ("PATH", previousPath.toRawUTF8(), 1); }

    juce::File log() const { return folder.file ("opened.log"); }

    // What the handler was given, once it has run (it runs as its own process).
    juce::String waitForLog() const
    {
        for (int i = 0; i < 1000 && !log().existsAsFile(); ++i)
            juce::Thread::sleep (5);
        return log().loadFileAsString();
    }

    qmtest::TemporaryFolder folder;

private:
    juce::String previousPath;
};

TEST (DesktopOpener, HandsEachTargetOverAsOneLiteralArgument)
{
    const char* const targets[] = {
        "https://example.com/download?a=1&b=2", "/tmp/it's \"quoted\"/file.pdf", "/tmp/$(touch pwned)/x",
        "/tmp/`touch pwned`; rm -rf x",         "https://example.com/a b|c>d",
    };
    for (const auto* target : targets)
    {
        FakeOpener opener;
        ASSERT_TRUE (zq::platform::openWithDesktop (target)) << target;
        EXPECT_EQ (opener.waitForLog(), juce::String ("[") + target + "]\ncount=1\n") << target;
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists()) << target;
    }
}

TEST (DesktopOpener, OpensAnExecutableFileWithoutRunningIt)
{
    FakeOpener opener;
    const auto ran = opener.folder.file ("ran");
    const auto program = opener.folder.file ("program.sh");
    program.replaceWithText ("#!/bin/sh\ntouch \"" + ran.getFullPathName() + "\"\n", false, false, "\n");
    program.setExecutePermission (true);

    ASSERT_TRUE (zq::platform::openWithDesktop (program.getFullPathName()));
    EXPECT_EQ (opener.waitForLog(), "[" + program.getFullPathName() + "]\ncount=1\n");
    EXPECT_FALSE (ran.exists());
}

TEST (DesktopOpener, RevealsOnlyWhatExists)
{
    FakeOpener opener;
    const auto folder = opener.folder.file ("some folder");
    folder.createDirectory();
    const auto file = folder.getChildFile ("presets.db");
    file.replaceWithText ("x");

    // A file's folder is opened: the handler of the file itself would open the file.
    ASSERT_TRUE (zq::platform::revealInFileBrowser (file));
    EXPECT_EQ (opener.waitForLog(), "[" + folder.getFullPathName() + "]\ncount=1\n");
    opener.log().deleteFile();

    ASSERT_TRUE (zq::platform::revealInFileBrowser (folder));
    EXPECT_EQ (opener.waitForLog(), "[" + folder.getFullPathName() + "]\ncount=1\n");
    opener.log().deleteFile();

    EXPECT_FALSE (zq::platform::revealInFileBrowser (folder.getChildFile ("missing.db")));
    EXPECT_FALSE (zq::platform::revealInFileBrowser (opener.folder.file ("missing folder")));
}

TEST (DesktopOpener, RefusesWhatWouldReadAsAnOptionOrNothing)
{
    FakeOpener opener;
    EXPECT_FALSE (zq::platform::openWithDesktop ({}));
    EXPECT_FALSE (zq::platform::openWithDesktop ("--manual"));
    EXPECT_FALSE (opener.log().exists());
}

TEST (DesktopOpener, AnswersFalseWithoutAHandlerOnPath)
{
    const auto previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    qmtest::TemporaryFolder empty, working;
    const auto planted = working.file ("xdg-open");
    planted.replaceWithText ("#!/bin/sh\ntouch \"$0.ran\"\n", false, false, "\n");
    planted.setExecutePermission (true);

    // Relative entries ("." and the empty one) would find the handler in the working folder.
    working.get().setAsCurrentWorkingDirectory();
    setenv ("PATH", (empty.get().getFullPathName() + ":.:").toRawUTF8(), 1);
    EXPECT_EQ (zq::platform::findDesktopOpener(), juce::File());
    EXPECT_FALSE (zq::platform::openWithDesktop ("https://example.com/"));

    previousFolder.setAsCurrentWorkingDirectory();
    setenv ("PATH", previousPath.toRawUTF8(), 1);
}
} // namespace
