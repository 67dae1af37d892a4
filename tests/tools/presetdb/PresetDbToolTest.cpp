// The preset database tool, run as the build runs it.
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetManager.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
const juce::File fixture (QM_PRESETDB_FIXTURE);

struct Run
{
    int exitCode;
    juce::String output;
};

Run runTool (const juce::StringArray& args)
{
    juce::ChildProcess process;
    juce::StringArray command (QM_PRESETDB_TOOL);
    command.addArray (args);
    if (!process.start (command))
        return {-1, "cannot start"};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (30000);
    return {(int)process.getExitCode(), output};
}

} // namespace

TEST (PresetDbTool, BuildsTheSameDatabaseFromTheSameFiles)
{
    qmtest::TemporaryFolder temp;
    const auto output = temp.file ("factory-presets.db");
    const juce::StringArray args{"--output", output.getFullPathName(),
                                 fixture.getChildFile ("Basics").getFullPathName(),
                                 fixture.getChildFile ("Extras.qkb").getFullPathName()};
    const auto run = runTool (args);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    zq::PresetManager library ("Quib MORVIKET", 0, output);
    ASSERT_TRUE (library.open (false, false));
    EXPECT_EQ (library.getUserVersion(), 66053);
    ASSERT_EQ (library.getNumBanks(), 2);
    EXPECT_EQ (library.getBankName (0), "Basics");
    EXPECT_EQ (library.getBankName (1), "Extras");
    ASSERT_EQ (library.getNumPresets (0), 2);
    EXPECT_EQ (library.getPresetName (0, 0), "Warm");
    EXPECT_EQ (library.getPresetName (0, 1), "Clean & Bright");
    EXPECT_EQ (library.getPresetFlag (0, 1), 1);
    ASSERT_EQ (library.getNumPresets (1), 3);
    EXPECT_TRUE (library.isPresetEmpty (1, 1));

    juce::MemoryBlock content;
    ASSERT_TRUE (library.readPresetContent (1, 0, content));
    EXPECT_EQ (content.toString(), "abc");
    ASSERT_TRUE (library.readPresetContent (0, 0, content));
    const auto state = zq::OutsideXml::fromBinary (content);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getChildByName ("setup")->getStringAttribute ("rec_level"), "0.6");
    library.close();

    // Run again over the existing file: the same bytes.
    juce::MemoryBlock first, second;
    ASSERT_TRUE (output.loadFileAsData (first));
    ASSERT_EQ (runTool (args).exitCode, 0);
    ASSERT_TRUE (output.loadFileAsData (second));
    EXPECT_EQ (first, second);
}

TEST (PresetDbTool, RefusesBadInputAndLeavesNoDatabase)
{
    qmtest::TemporaryFolder temp;
    const auto output = temp.file ("out.db");
    const auto foreign = temp.file ("foreign.qkb");
    ASSERT_TRUE (foreign.replaceWithText (R"(<bank name="B" product_name="Another Product"/>)"));
    const auto entity = temp.file ("entity.qkb");
    ASSERT_TRUE (entity.replaceWithText (
        R"(<!DOCTYPE bank [<!ENTITY e "x">]><bank name="&e;" product_name="Quib MORVIKET"/>)"));

    struct Case
    {
        const char* name;
        juce::StringArray args;
        int exitCode;
    };
    const Case cases[] = {
        {"no arguments", {}, 2},
        {"no input", {"--output", output.getFullPathName()}, 2},
        {"unknown option",
         {"--output", output.getFullPathName(), "--colour", "red", foreign.getFullPathName()},
         2},
        {"another product's bank", {"--output", output.getFullPathName(), foreign.getFullPathName()}, 1},
        {"entity declarations", {"--output", output.getFullPathName(), entity.getFullPathName()}, 1},
        {"missing file", {"--output", output.getFullPathName(), temp.file ("none.qkb").getFullPathName()}, 1},
        {"more presets than slots",
         {"--output", output.getFullPathName(), "--presets-per-bank", "1",
          fixture.getChildFile ("Basics").getFullPathName()},
         1},
    };
    for (const auto& c : cases)
    {
        const auto run = runTool (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.name << ": " << run.output;
        EXPECT_TRUE (run.output.startsWith ("presetdb: ")) << c.name << ": " << run.output;
        EXPECT_FALSE (output.exists()) << c.name;
        EXPECT_EQ (temp.get().findChildFiles (juce::File::findFiles, false, "*.building").size(), 0)
            << c.name;
    }
}
