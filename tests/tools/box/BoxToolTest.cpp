// The resource box tool refuses outputs and fonts that would make folders, replace a folder or
// name a typeface with nothing.
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

namespace
{
qmtest::ToolRun runTool (const juce::StringArray& args)
{
    return qmtest::runTool (QM_BOX_TOOL, args);
}
} // namespace

TEST (BoxTool, RefusesMissingFoldersFoldersInPlaceOfFilesAndNamelessFonts)
{
    qmtest::TemporaryFolder temp;
    const auto sources = temp.file ("sources");
    ASSERT_TRUE (sources.getChildFile ("vector/a.svg").create());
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
        EXPECT_FALSE (temp.file ("no").exists());
        EXPECT_TRUE (emptyFolder.isDirectory());
        EXPECT_FALSE (juce::File (box).exists());
    }
}
