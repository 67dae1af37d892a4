// The resource box tool refuses outputs and fonts that would make folders, replace a folder or
// name a typeface with nothing.
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

namespace
{
// Runs the resource box tool as a separate process and judges it by its exit code, its message and
// the files it leaves. The tests build their inputs in a temporary folder, then go through a table
// of cases that differ in a few arguments. Refused cases must leave the disk as it was, while the
// relative path cases must put their files under the folder the tool was started in.
qmtest::ToolRun runTool (const juce::StringArray& args)
{
    return qmtest::runTool (QM_BOX_TOOL, args);
}
} // namespace

TEST (BoxTool, RefusesMissingFoldersFoldersInPlaceOfFilesAndNamelessFonts)
{
    qmtest::TemporaryFolder temp;
    const auto sources = temp.file ("sources");
    // Creating the file makes the folders above it as well, which gives the cases a sources folder
    // that exists.
    ASSERT_TRUE (sources.getChildFile ("vector/a.svg").create());
    // A folder under an output file's name. It is empty because an empty folder is the kind a
    // plain delete call would remove.
    const auto emptyFolder = temp.file ("empty.bin");
    ASSERT_TRUE (emptyFolder.createDirectory());
    const juce::String font = "Sans=" + juce::String (QM_BOX_FONT);
    const auto box = temp.file ("box.bin").getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray args;
        const char* expect;
    };
    const Case cases[] = {
        {"missing output folder",
         {"--font", font, "--out", temp.file ("no/such/box.bin").getFullPathName()},
         "does not exist"},
        {"empty folder as the output",
         {"--font", font, "--out", emptyFolder.getFullPathName()},
         "not a regular file"},
        {"missing digest folder",
         {"--font", font, "--out", box, "--digest-header", temp.file ("no/digest.h").getFullPathName()},
         "does not exist"},
        {"empty font name", {"--font", "=" + juce::String (QM_BOX_FONT), "--out", box}, "needs a name"},
        {"blank font name", {"--font", "  =" + juce::String (QM_BOX_FONT), "--out", box}, "needs a name"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringArray args{"--sources", sources.getFullPathName()};
        args.addArray (c.args);
        const auto run = runTool (args);
        EXPECT_NE (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (c.expect)) << run.output;
        // Both missing paths, no/such/box.bin and no/digest.h, start with this folder, so one
        // check covers them.
        EXPECT_FALSE (temp.file ("no").exists());
        EXPECT_TRUE (emptyFolder.isDirectory());
        // In the digest case the box path itself is good, so this also shows that the box is not
        // written before the digest's folder is checked.
        EXPECT_FALSE (juce::File (box).exists());
    }
}

// A missing sources folder is named, not answered with the usage alone.
TEST (BoxTool, SaysWhenTheSourcesFolderIsMissing)
{
    qmtest::TemporaryFolder temp;
    const auto box = temp.file ("box.bin");
    ASSERT_TRUE (temp.file ("plain-file").replaceWithText ("not a folder"));
    struct Case
    {
        const char* name;
        juce::File sources;
        const char* expect;
    };
    const Case cases[] = {
        {"missing folder", temp.file ("no-sources"), "the --sources folder does not exist: "},
        {"file in its place", temp.file ("plain-file"), "--sources is not a folder: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = runTool ({"--sources", c.sources.getFullPathName(), "--font",
                                   "Sans=" + juce::String (QM_BOX_FONT), "--out", box.getFullPathName()});
        EXPECT_EQ (run.exitCode, 1) << run.output;
        // The full path has to follow the message directly, so the user sees which folder was
        // meant.
        EXPECT_TRUE (run.output.contains (c.expect + c.sources.getFullPathName())) << run.output;
        EXPECT_FALSE (run.output.contains ("usage")) << run.output;
        EXPECT_FALSE (box.exists());
    }
}

// Relative paths are taken from the working folder, as a shell user means them.
TEST (BoxTool, TakesRelativePathsFromTheWorkingFolder)
{
    qmtest::TemporaryFolder temp;
    ASSERT_TRUE (temp.file ("sources/vector/a.svg").create());
    ASSERT_TRUE (temp.file ("fonts").createDirectory());
    ASSERT_TRUE (juce::File (QM_BOX_FONT).copyFileTo (temp.file ("fonts/Sans.ttf")));
    ASSERT_TRUE (temp.file ("out").createDirectory());
    // The shell takes the first argument after its script as $0, here the folder, and the rest as
    // "$@", here the tool and its arguments. The quotes keep paths with spaces whole, and exec
    // puts the tool in the shell's place, so the exit code is the tool's own.
    const auto inWorkingFolder = [&] (const juce::StringArray& args)
    {
        juce::StringArray command{"-c", "cd \"$0\" && exec \"$@\"", temp.get().getFullPathName(),
                                  QM_BOX_TOOL};
        command.addArray (args);
        return qmtest::runTool ("/bin/sh", command);
    };

    struct Case
    {
        const char* name;
        juce::StringArray args;
        int exitCode;
        juce::String expect;
        // Path of the file the case must produce, or null when it must produce none.
        const char* made;
    };
    const Case cases[] = {
        {"box and digest",
         {"--out", "box.bin", "--digest-header", "out/digest.h"},
         0,
         "box.bin: ",
         "out/digest.h"},
        {"dotted box path", {"--out", "./out/../out/box.bin"}, 0, "box.bin: ", "out/box.bin"},
        {"box in a missing folder",
         {"--out", "none/box.bin"},
         1,
         "the folder of --out does not exist: " + temp.file ("none").getFullPathName() + "\n",
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringArray args{"--sources", "sources", "--font", "Sans=fonts/Sans.ttf"};
        args.addArray (c.args);
        const auto run = inWorkingFolder (args);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (c.expect)) << run.output;
        // juce::File asserts on a relative path in debug builds, so this text would show that a
        // path reached it before being made absolute.
        EXPECT_FALSE (run.output.contains ("JUCE Assertion")) << run.output;
        EXPECT_TRUE (c.made == nullptr || temp.file (c.made).existsAsFile());
    }
    // Written by the first case alone, since the dotted path of the second resolves to
    // out/box.bin.
    EXPECT_TRUE (temp.file ("box.bin").existsAsFile());
    EXPECT_FALSE (temp.file ("none").exists());
}
