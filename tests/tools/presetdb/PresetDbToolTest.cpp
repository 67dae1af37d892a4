// The preset database tool, run as the build runs it.
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetManager.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>

namespace
{
// Runs the preset database tool on fixture banks and on banks written by the tests, then checks
// its exit code, its message and the database file. A good build is opened again through the
// preset library and read back, then repeated to compare the bytes. The refusal tests check both
// starting points: with no database none may appear, and with an old one its content must stay.
// They also look for leftover files ending in .building.
const juce::File fixture (QM_PRESETDB_FIXTURE);

qmtest::ToolRun runTool (const juce::StringArray& args)
{
    return qmtest::runTool (QM_PRESETDB_TOOL, args);
}

} // namespace

TEST (PresetDbTool, BuildsTheSameDatabaseFromTheSameFiles)
{
    qmtest::TemporaryFolder temp;
    const auto output = temp.file ("factory-presets.db");
    // One bank comes as a folder and one as a .qkb file. They are given in the order in which the
    // banks are expected below.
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
    // The count covers the empty slot too: the three are slots 0 to 2, with nothing in slot 1.
    ASSERT_EQ (library.getNumPresets (1), 3);
    EXPECT_TRUE (library.isPresetEmpty (1, 1));

    juce::MemoryBlock content;
    // Reads from the second bank and then the first into the same block, so the second read has to
    // replace what the first one left there.
    for (const auto& [bank, preset, recLevel] : {std::tuple (1, 0, "0.2"), std::tuple (0, 0, "0.6")})
    {
        ASSERT_TRUE (library.readPresetContent (bank, preset, content));
        const auto state = zq::OutsideXml::fromBinary (content);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getStringAttribute ("rec_level"), recLevel);
    }
    // Closed before the tool runs again, so the library does not hold the file while the tool
    // replaces it.
    library.close();

    // Run again over the existing file: the same bytes.
    juce::MemoryBlock first, second;
    ASSERT_TRUE (output.loadFileAsData (first));
    ASSERT_EQ (runTool (args).exitCode, 0);
    ASSERT_TRUE (output.loadFileAsData (second));
    // Compares raw bytes, so a stored build time or an unstable order of rows would fail here even
    // if the presets read the same.
    EXPECT_EQ (first, second);
}

TEST (PresetDbTool, RefusesBadInputAndLeavesNoDatabase)
{
    qmtest::TemporaryFolder temp;
    const auto output = temp.file ("out.db");
    // Well formed apart from the product name, which is therefore the reason to refuse it.
    const auto foreign = temp.file ("foreign.qkb");
    ASSERT_TRUE (foreign.replaceWithText (R"(<bank name="B" product_name="Another Product"/>)"));
    // Names the right product, and its entity would expand to a harmless "x", so the declaration
    // itself is what must be refused.
    const auto entity = temp.file ("entity.qkb");
    ASSERT_TRUE (entity.replaceWithText (
        R"(<!DOCTYPE bank [<!ENTITY e "x">]><bank name="&e;" product_name="Quib MORVIKET"/>)"));

    struct Case
    {
        const char* name;
        juce::StringArray args;
        // 2 when the command line is wrong, 1 when it is understood but an input cannot be used.
        int exitCode;
    };
    // The last case allows one preset per bank, while the Basics fixture holds two.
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
        // The cases share one output path that starts out absent, so a file left by any of them
        // would show here.
        EXPECT_FALSE (output.exists()) << c.name;
        EXPECT_EQ (temp.get().findChildFiles (juce::File::findFiles, false, "*.building").size(), 0)
            << c.name;
    }
}

// Every fault the library would pass over in silence, or a build would regret, fails the tool with
// its reason; no database is left behind, and an existing one stays as it was.
TEST (PresetDbTool, RefusesFaultyBanksPresetsAndArguments)
{
    qmtest::TemporaryFolder temp;
    const auto output = temp.file ("out.db");
    const auto oldDatabase = juce::String ("an older database");
    // The state used where the fault lies elsewhere: it holds an effect, which the foreign state
    // below lacks.
    const juce::String state = R"(<setup version="1"><effect id="KX_MORVIKET"/></setup>)";
    // The attributes go inside the opening tag and the body between the tags. A case can thus
    // leave out the index, spoil it, or move the content from the body into an attribute.
    const auto presetWith = [] (const juce::String& attributes, const juce::String& body)
    {
        return "<preset manager_format_version=\"1\" name=\"P\" flag=\"0\" product_name=\"Quib MORVIKET\" " +
               attributes + ">" + body + "</preset>";
    };
    const auto preset = [&] (const juce::String& attributes) { return presetWith (attributes, state); };
    const auto bank = [] (const juce::String& children)
    { return R"(<bank name="B" product_name="Quib MORVIKET">)" + children + "</bank>"; };
    // Writes the text and returns the path, so the case table can create its files in place. It
    // uses EXPECT because the ASSERT macros cannot be used in a lambda that returns a value.
    const auto file = [&] (const juce::String& name, const juce::String& text)
    {
        const auto f = temp.file (name);
        EXPECT_TRUE (f.replaceWithText (text));
        return f.getFullPathName();
    };
    // A bank given as a folder with one preset file. The cases that use it pass no index
    // attribute, unlike the presets inside a .qkb bank.
    const auto folderOf = [&] (const juce::String& name, const juce::String& presetText)
    {
        const auto folder = temp.file (name);
        EXPECT_TRUE (folder.createDirectory());
        EXPECT_TRUE (folder.getChildFile ("01.qkp").replaceWithText (presetText));
        return folder.getFullPathName();
    };
    // A bank named with the encoded surrogate ED A0 80, which is not UTF-8.
    const auto surrogate = temp.file ("surrogate.qkb");
    {
        auto text = bank (preset ("index=\"0\"")).toStdString();
        // The match starts at the n of name, so 6 characters on is the B and 7 is just behind it.
        // The name becomes B followed by the three bytes. They are added to a std::string and
        // written as raw data, so no text conversion can alter them.
        text.replace (text.find ("name=\"B\"") + 7, 0, "\xed\xa0\x80");
        ASSERT_TRUE (surrogate.replaceWithData (text.data(), text.size()));
    }
    const auto fifo = temp.file ("fifo.qkb");
    // A FIFO without a writer would block a tool that opened it before checking its type.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // A sound bank for the cases whose fault is in the options or in the list of inputs.
    const auto good = file ("good.qkb", bank (preset ("index=\"0\"")));

    struct Case
    {
        const char* name;
        juce::StringArray inputs;
        juce::StringArray options;
        const char* expect;
    };
    // Four slots are numbered 0 to 3, so index 4 is the first one beyond them. The wrapping
    // version code is 2^32 + 1, which cut to 32 bits would pass as 1.
    const Case cases[] = {
        {"repeated index",
         {file ("a.qkb", bank (preset ("index=\"1\"") + preset ("index=\"1\"")))},
         {},
         "repeats the index"},
        {"missing index", {file ("b.qkb", bank (preset ("")))}, {}, "has no index"},
        {"index not a number", {file ("c.qkb", bank (preset ("index=\"two\"")))}, {}, "not a whole number"},
        {"negative index", {file ("d.qkb", bank (preset ("index=\"-1\"")))}, {}, "not a whole number"},
        {"index beyond the slots",
         {file ("e.qkb", bank (preset ("index=\"4\"")))},
         {"--presets-per-bank", "4"},
         "beyond"},
        {"another product's preset",
         {file ("f.qkb", bank (preset ("index=\"0\"").replace ("\"Quib MORVIKET\"", "\"Other\"")))},
         {},
         "not a valid preset"},
        {"a bank in the bank", {file ("g.qkb", bank (bank (preset ("index=\"0\""))))}, {}, "is not a preset"},
        {"garbage base 64",
         {file ("h.qkb", bank (presetWith ("index=\"0\" content=\"@@not base 64@@\"", {})))},
         {},
         "not base 64"},
        {"content not a state",
         {file ("i.qkb", bank (presetWith ("index=\"0\" content=\"YWJj\"", {})))},
         {},
         "not a preset state"},
        {"empty content", {file ("j.qkb", bank (presetWith ("index=\"0\" content=\"\"", {})))}, {}, "empty"},
        {"no content", {folderOf ("Empty", presetWith ("", {}))}, {}, "no content"},
        {"foreign state",
         {folderOf ("Foreign", presetWith ("", "<state kind=\"1\"><setup/></state>"))},
         {},
         "holds no effect"},
        {"encoded surrogate", {surrogate.getFullPathName()}, {}, "UTF-8"},
        {"a FIFO as input", {fifo.getFullPathName()}, {}, "not a regular file"},
        {"output is an input", {good, output.getFullPathName()}, {}, "is the input"},
        {"version code below 0", {good}, {"--version-code", "-1"}, "--version-code needs a whole number"},
        {"version code that would wrap",
         {good},
         {"--version-code", "4294967297"},
         "--version-code needs a whole number"},
        {"huge presets per bank",
         {good},
         {"--presets-per-bank", "2000000000"},
         "--presets-per-bank needs a whole number"},
        {"presets per bank not a number",
         {good},
         {"--presets-per-bank", "8x"},
         "--presets-per-bank needs a whole number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Restored for each case, so text found unchanged afterwards belongs to this run. It also
        // makes the output exist for the case that names it as an input.
        ASSERT_TRUE (output.replaceWithText (oldDatabase));
        juce::StringArray args{"--output", output.getFullPathName()};
        args.addArray (c.options);
        args.addArray (c.inputs);
        const auto run = runTool (args);
        EXPECT_NE (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.startsWith ("presetdb: ")) << run.output;
        // The reason is checked as well as the exit code, so a case refused for some other fault
        // does not count as a pass.
        EXPECT_TRUE (run.output.contains (c.expect)) << run.output;
        EXPECT_EQ (output.loadFileAsString(), oldDatabase);
        EXPECT_EQ (temp.get().findChildFiles (juce::File::findFiles, false, "*.building").size(), 0);
    }

    // The same good bank builds, so the faults above are what was refused.
    ASSERT_TRUE (output.deleteFile());
    const auto run = runTool ({"--output", output.getFullPathName(), good});
    EXPECT_EQ (run.exitCode, 0) << run.output;
}

TEST (PresetDbTool, ReplacesOnlyARegularFile)
{
    qmtest::TemporaryFolder temp;
    const auto folder = temp.file ("out.db");
    // The output name is taken by an empty folder, which must be refused and not removed to make
    // room.
    ASSERT_TRUE (folder.createDirectory());
    const auto run =
        runTool ({"--output", folder.getFullPathName(), fixture.getChildFile ("Basics").getFullPathName()});
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.output.contains ("not a regular file")) << run.output;
    EXPECT_TRUE (folder.isDirectory());
}
