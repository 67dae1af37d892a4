/*
 * Checks the source tree and the build's description against the layer table, and checks the
 * checker itself on made-up input. The first three tests read the real tree: no breach may be left
 * without a waiver, and no waiver without a breach. The others write small trees or target lists
 * with known breaches and compare the complete sorted report, so that an unexpected line fails
 * them as much as an absent one.
 */
#include "tests/architecture/LayerRules.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;

// Sorting makes the comparison independent of the order in which breaches are found. The real tree
// is checked with keepWaived false, the made-up ones with true, so that a waiver cannot hide an
// expected line.
std::vector<std::string> texts (const std::vector<layers::Breach>& breaches, bool keepWaived)
{
    std::vector<std::string> lines;
    for (const auto& breach : breaches)
        if (keepWaived || !layers::isWaived (breach))
            lines.push_back (breach.text());
    std::sort (lines.begin(), lines.end());
    return lines;
}

// Both kinds together, because the list of waivers mixes them: some name a source file and its
// include, others a target and its link or source.
std::vector<layers::Breach> treeBreaches()
{
    auto breaches = layers::includeBreaches (QM_SOURCE_DIR);
    const auto build = layers::buildBreaches (layers::readTargets (QM_TARGETS_FILE, QM_SOURCE_DIR));
    breaches.insert (breaches.end(), build.begin(), build.end());
    return breaches;
}

TEST (Architecture, EveryIncludeOfOurFoldersFollowsTheTable)
{
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the offending lines.
    EXPECT_EQ (texts (layers::includeBreaches (QM_SOURCE_DIR), false), std::vector<std::string>());
}

TEST (Architecture, EveryLinkAndSourceOfTheBuildFollowsTheTable)
{
    const auto targets = layers::readTargets (QM_TARGETS_FILE, QM_SOURCE_DIR);
    // A description that cannot be opened yields no targets and hence no breaches. Asking for
    // these names first keeps the comparison below from passing on nothing.
    for (const char* name :
         {"qm_runtime", "qm_family", "qm_standalone", "qm_product", "qm_panel_layout", "qm_art"})
        EXPECT_TRUE (
            std::any_of (targets.begin(), targets.end(), [name] (const auto& t) { return t.name == name; }))
            << name << " is missing from the build's description";
    EXPECT_EQ (texts (layers::buildBreaches (targets), false), std::vector<std::string>());
}

// Compares the same two fields as isWaived, so a waiver survives when its include moves to another
// line. Once the breach is gone the waiver has to go too, or it would silently let the same breach
// back in.
TEST (Architecture, EveryWaiverStillNamesABreach)
{
    const auto breaches = treeBreaches();
    for (const auto& waiver : layers::waivers())
        EXPECT_TRUE (std::any_of (breaches.begin(), breaches.end(),
                                  [&] (const layers::Breach& b)
                                  { return b.file == waiver.file && b.what == waiver.what; }))
            << waiver.file << " -> " << waiver.what << " is mended: remove its waiver";
}

// A folder for one test's files, removed with everything in it when the test ends, also after a
// failed expectation.
struct TemporaryTree
{
    // The test's name keeps the folders of different tests apart. It comes from the running test,
    // so an object of this type can only be made inside one.
    TemporaryTree()
        : root (fs::temp_directory_path() /
                ("qm-layers-" + std::to_string (::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Clears what an interrupted run with the same name may have left. The folder itself
        // appears with the first write.
        fs::remove_all (root);
    }
    ~TemporaryTree() { fs::remove_all (root); }

    void write (const std::string& file, const std::string& text)
    {
        // An ofstream creates no folders, so they are made first. The temporary stream closes at
        // the end of its statement, so the text is on disk before the checker reads it.
        fs::create_directories ((root / file).parent_path());
        std::ofstream (root / file) << text;
    }

    fs::path root;
};

TEST (Architecture, AnIncludeAcrossAForbiddenEdgeIsNamedWithItsFileLineAndEdge)
{
    struct File
    {
        const char* path;
        const char* text;
    };
    // Permitted and forbidden includes are mixed within the files. Resources.cpp may reach the
    // editor while Setup.cpp in the same folder may not, since that exception names single files.
    // The spaced-out directive in family/Setup.h must be recognised and the commented one in
    // Prefs.h ignored. framework/newthing has no place in the table, so even an include of
    // framework/runtime is a breach. MenuTest.cpp gives no line, because tests/ is not scanned.
    const File files[] = {
        {"family/Menu.cpp", "#include \"family/Menu.h\"\n#include \"framework/standalone/Window.h\"\n"},
        {"family/Setup.h",
         "#include \"product/dsp/TPublicEffect.h\"\n  #  include \"product/dsp/Biquad.h\"\n"},
        {"product/engine/Core.cpp", "#include \"product/editor/Editor.h\"\n"},
        {"product/engine/Resources.cpp", "#include \"product/editor/AppLookAndFeel.h\"\n"},
        {"product/engine/Setup.cpp",
         "#include \"product/engine/Setup.h\"\n#include \"product/editor/Editor.h\"\n"},
        {"product/editor/Editor.cpp",
         "#include \"product/engine/Core.h\"\n#include \"product/dsp/Biquad.h\"\n"},
        {"product/dsp/Biquad.h", "#include <cmath>\n#include \"framework/runtime/Utilities.h\"\n"},
        {"framework/runtime/Prefs.h",
         "#include <juce_gui_basics/juce_gui_basics.h>\n#include \"qm_box_key.h\"\n"
         "// #include \"product/engine/Core.h\"\n"},
        {"framework/plugin/Core.h",
         "#include \"framework/presets/Presets.h\"\n#include \"framework/ui/Widget.h\"\n"},
        {"framework/newthing/Thing.h", "#include \"framework/runtime/Utilities.h\"\n"},
        {"app/Main.cpp", "#include \"framework/standalone/App.h\"\n#include \"product/engine/Core.h\"\n"},
        {"tools/art/Panels.cpp",
         "#include \"product/editor/PanelLayout.h\"\n#include \"tools/common/Copy.h\"\n"
         "#include \"tools/box/Box.h\"\n#include \"tests/support/MessageLoop.h\"\n"},
        {"bench/family/Bench.cpp", "#include \"family/Menu.h\"\n#include \"tests/fakes/FakeProduct.h\"\n"},
        {"tests/family/MenuTest.cpp", "#include \"tests/support/MessageLoop.h\"\n"},
    };
    TemporaryTree tree;
    for (const auto& file : files)
        tree.write (file.path, file.text);

    EXPECT_EQ (texts (layers::includeBreaches (tree.root), true),
               (std::vector<std::string>{
                   "app/Main.cpp:2: app -> product/engine (product/engine/Core.h)",
                   "bench/family/Bench.cpp:2: bench -> tests (tests/fakes/FakeProduct.h)",
                   "family/Menu.cpp:2: family -> framework/standalone (framework/standalone/Window.h)",
                   "family/Setup.h:2: family -> product/dsp (product/dsp/Biquad.h)",
                   "framework/newthing/Thing.h:1: ? -> framework/runtime (framework/runtime/Utilities.h)",
                   "framework/plugin/Core.h:2: framework/plugin -> framework/ui (framework/ui/Widget.h)",
                   "product/dsp/Biquad.h:2: product/dsp -> framework/runtime (framework/runtime/Utilities.h)",
                   "product/editor/Editor.cpp:2: product/editor -> product/dsp (product/dsp/Biquad.h)",
                   "product/engine/Setup.cpp:2: product/engine -> product/editor (product/editor/Editor.h)",
                   "tools/art/Panels.cpp:3: tools/art -> tools/box (tools/box/Box.h)",
                   "tools/art/Panels.cpp:4: tools/art -> tests (tests/support/MessageLoop.h)",
               }));
}

TEST (Architecture, AForbiddenLinkABorrowedSourceAndACycleAreNamedWithTheirTarget)
{
    // qm_product and qm_editor link each other. Both links are permitted by folder, so the pair
    // shows up only as a cycle, once, under the name that sorts first. qm_art may compile
    // Copy.cpp, a shared helper, but not PanelLayout.cpp, although it may link the library that
    // holds it. qm_juce is not in the list and is passed over.
    const std::vector<layers::Target> targets = {
        {"qm_runtime", "framework/runtime", {"qm_juce"}, {"framework/runtime/Utilities.cpp"}},
        {"qm_standalone", "framework/standalone", {"qm_runtime"}, {"framework/standalone/Window.cpp"}},
        {"qm_family", "family", {"qm_runtime", "qm_standalone"}, {"family/Menu.cpp"}},
        {"qm_product",
         "product/engine",
         {"qm_family", "qm_editor", "qm_panel_layout"},
         {"product/engine/Core.cpp", "product/editor/Editor.cpp"}},
        {"qm_editor", "product/editor", {"qm_product"}, {"product/editor/Looks.cpp"}},
        {"qm_panel_layout", "product/editor", {}, {"product/editor/PanelLayout.cpp"}},
        {"qm_art",
         "tools/art",
         {"qm_runtime", "qm_panel_layout"},
         {"tools/art/Panels.cpp", "tools/common/Copy.cpp", "product/editor/PanelLayout.cpp"}},
        {"qm_render",
         "tools/render",
         {"qm_product", "qm_test_support", "qm_art"},
         {"tools/render/Render.cpp"}},
        {"bench_family", "bench/family", {"qm_family", "qm_test_support"}, {"bench/family/Bench.cpp"}},
        {"qm_test_support", "tests", {}, {"tests/support/AllocationCounter.cpp"}},
    };
    EXPECT_EQ (texts (layers::buildBreaches (targets), true),
               (std::vector<std::string>{
                   "bench_family: bench -> tests (qm_test_support)",
                   "qm_art: tools/art -> product/editor (product/editor/PanelLayout.cpp)",
                   "qm_editor: a cycle (qm_editor -> qm_product -> qm_editor)",
                   "qm_family: family -> framework/standalone (qm_standalone)",
                   "qm_render: tools/render -> tests (qm_test_support)",
                   "qm_render: tools/render -> tools/art (qm_art)",
               }));
}

TEST (Architecture, TheBuildsDescriptionKeepsOurTargetsWithTheirFoldersAndSources)
{
    TemporaryTree tree;
    const std::string root = tree.root.string();
    // One target a line: name, folder, links and sources, separated by '|', the last two being
    // lists separated by ';'. qm_juce sits at the root itself, in none of our folders, so four
    // lines give three targets. The sources under build/ and /usr/src are dropped from qm_art,
    // which itself stays.
    const std::vector<std::string> lines = {
        "qm_art|" + root + "/tools/art|qm_runtime;qm_panel_layout|" + root + "/tools/art/Panels.cpp;" + root +
            "/build/generated/x.cpp;/usr/src/y.cpp",
        "qm_juce|" + root + "||",
        "qm_dsp|" + root + "/product/dsp||" + root + "/product/dsp/Biquad.cpp",
        "qm_fake|" + root + "/tests/fakes||",
    };
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    tree.write ("targets.txt", text);

    const auto targets = layers::readTargets (tree.root / "targets.txt", tree.root);
    // ASSERT rather than EXPECT: with fewer targets the indexing below would run past the end.
    ASSERT_EQ (targets.size(), 3u);
    EXPECT_EQ (targets[0].name, "qm_art");
    EXPECT_EQ (targets[0].folder, "tools/art");
    EXPECT_EQ (targets[0].links, (std::vector<std::string>{"qm_runtime", "qm_panel_layout"}));
    EXPECT_EQ (targets[0].sources, (std::vector<std::string>{"tools/art/Panels.cpp"}));
    EXPECT_EQ (targets[1].name, "qm_dsp");
    // An empty links field must not shift the sources into its place.
    EXPECT_TRUE (targets[1].links.empty());
    EXPECT_EQ (targets[1].sources, (std::vector<std::string>{"product/dsp/Biquad.cpp"}));
    // A target under tests/ is kept although its own links are not judged, so that links to it can
    // be recognised.
    EXPECT_EQ (targets[2].folder, "tests/fakes");
}
} // namespace
