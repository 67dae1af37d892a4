// The desktop opener against a stand-in "xdg-open" first on PATH that records its arguments.
#include "framework/runtime/DesktopOpener.h"

#include "tests/support/FakeDesktopOpener.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
using FakeOpener = qmtest::FakeDesktopOpener;

TEST (DesktopOpener, HandsEachTargetOverAsOneLiteralArgument)
{
    // Each target holds characters a shell would act on: ampersand, quotes, command substitution,
    // semicolon, pipe, redirection or spaces. They come through unchanged only if no shell reads
    // them.
    const char* const targets[] = {
        "https://example.com/download?a=1&b=2", "/tmp/it's \"quoted\"/file.pdf", "/tmp/$(touch pwned)/x",
        "/tmp/`touch pwned`; rm -rf x",         "https://example.com/a b|c>d",
    };
    for (const auto* target : targets)
    {
        FakeOpener opener;
        ASSERT_TRUE (zq::platform::openWithDesktop (target)) << target;
        EXPECT_EQ (opener.waitForLog(), juce::String ("[") + target + "]\ncount=1\n") << target;
        // The embedded touch commands name a relative path, so if one ran in this process's
        // working folder, its file would appear here.
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists()) << target;
    }
}

TEST (DesktopOpener, OpensAnExecutableFileWithoutRunningIt)
{
    FakeOpener opener;
    const auto ran = opener.folder.file ("ran");
    const auto program = opener.folder.file ("program.sh");
    // The script leaves the file "ran" behind when it is run, which turns an unwanted start into
    // something the test can see. The path is quoted in case it contains spaces.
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
    // The next call expects exactly the same text, so without this the old log could pass for the
    // new one.
    opener.log().deleteFile();

    // A folder is opened itself, not its parent, unlike the file above.
    ASSERT_TRUE (zq::platform::revealInFileBrowser (folder));
    EXPECT_EQ (opener.waitForLog(), "[" + folder.getFullPathName() + "]\ncount=1\n");
    opener.log().deleteFile();

    // The folder around missing.db exists, yet the call is refused: the target itself has to
    // exist.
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
    // PATH and the working folder belong to the whole process, so both are saved here and put back
    // at the end for later tests. The checks between are EXPECTs, which do not return early and
    // skip that.
    const auto previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    qmtest::TemporaryFolder empty, working;
    const auto planted = working.file ("xdg-open");
    planted.replaceWithText ("#!/bin/sh\ntouch \"$0.ran\"\n", false, false, "\n");
    // Executable and correctly named, so the planted file would qualify as a handler if the search
    // looked in the working folder.
    planted.setExecutePermission (true);

    // Relative entries ("." and the empty one) would find the handler in the working folder.
    working.get().setAsCurrentWorkingDirectory();
    // The value has three entries: the empty folder's absolute path, ".", and the empty one after
    // the last colon. The final 1 replaces the existing PATH.
    setenv ("PATH", (empty.get().getFullPathName() + ":.:").toRawUTF8(), 1);
    EXPECT_EQ (zq::platform::findDesktopOpener(), juce::File());
    EXPECT_FALSE (zq::platform::openWithDesktop ("https://example.com/"));

    // Left before the temporary folders are destroyed at the end of the test, so the process does
    // not stay in a folder being removed.
    previousFolder.setAsCurrentWorkingDirectory();
    setenv ("PATH", previousPath.toRawUTF8(), 1);
}
} // namespace
