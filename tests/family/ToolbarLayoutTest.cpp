/*
 * Checks computed values without opening a window: the toolbar's rectangles, the outlines of its
 * icons and the editor's options. The layout test runs one loop over a table whose rows hold both
 * the inputs and the expected rectangles, so a new variant needs only a new row. The expected
 * numbers are written out, not calculated, so a deliberate change of spacing has to be carried
 * into them by hand. The icon test uses a table in the same way, and the options test looks at
 * both the changed copy and the original.
 */
#include "family/QuibsEditorOptions.h"
#include "family/QuibsToolbarLayout.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

struct LayoutCase
{
    const char* name;
    int width, height, presetButtonWidth;
    // With withSaveAs, SAVE gets the upper half of the 30 and SAVE AS the lower; without it SAVE
    // takes all 30. With undoRedoAtRight the pair is counted back from the burger: redo at 865 - 5
    // - 30 = 830, undo at 830 - 1 - 30 = 799.
    bool withSaveAs, undoRedoAtRight;
    // Groups stand m apart, neighbours within a group 1 apart: power ends at 35, previous runs
    // from 40 to 70, next starts at 71. The label starts at 107 + 10 + 5 = 122 and stops s short
    // of the preset button's end, at 362 - 30 = 332, so it is 210 wide. For the 20-wide button
    // that end would be 122 - 30 = 92, left of the start, and the width is held at 0.
    Rect burger, power, previous, next, presetButton, save, saveAs, dirtyDot, label, a, copy, b, undo, redo;
};

// The product's 900 x 40 toolbar with a 260-wide preset button (m = 5, s = 30), its variants,
// and a height that is no multiple of 8.
const LayoutCase layoutCases[] = {
    {"product",
     900,
     40,
     260,
     true,
     false,
     {865, 5, 30, 30},
     {5, 5, 30, 30},
     {40, 5, 30, 30},
     {71, 5, 30, 30},
     {102, 5, 260, 30},
     {363, 5, 75, 15},
     {363, 20, 75, 15},
     {107, 5, 10, 30},
     {122, 5, 210, 30},
     {443, 5, 30, 30},
     {474, 5, 30, 30},
     {505, 5, 30, 30},
     {540, 5, 30, 30},
     {571, 5, 30, 30}},
    {"undo and redo at the right",
     900,
     40,
     260,
     true,
     true,
     {865, 5, 30, 30},
     {5, 5, 30, 30},
     {40, 5, 30, 30},
     {71, 5, 30, 30},
     {102, 5, 260, 30},
     {363, 5, 75, 15},
     {363, 20, 75, 15},
     {107, 5, 10, 30},
     {122, 5, 210, 30},
     {443, 5, 30, 30},
     {474, 5, 30, 30},
     {505, 5, 30, 30},
     {799, 5, 30, 30},
     {830, 5, 30, 30}},
    {"bank mode: SAVE full height",
     900,
     40,
     260,
     false,
     false,
     {865, 5, 30, 30},
     {5, 5, 30, 30},
     {40, 5, 30, 30},
     {71, 5, 30, 30},
     {102, 5, 260, 30},
     {363, 5, 75, 30},
     {},
     {107, 5, 10, 30},
     {122, 5, 210, 30},
     {443, 5, 30, 30},
     {474, 5, 30, 30},
     {505, 5, 30, 30},
     {540, 5, 30, 30},
     {571, 5, 30, 30}},
    {"height 44 rounds m down",
     900,
     44,
     260,
     true,
     false,
     {861, 5, 34, 34},
     {5, 5, 34, 34},
     {44, 5, 34, 34},
     {79, 5, 34, 34},
     {114, 5, 260, 34},
     {375, 5, 75, 17},
     {375, 22, 75, 17},
     {119, 5, 11, 34},
     {135, 5, 205, 34},
     {455, 5, 34, 34},
     {490, 5, 34, 34},
     {525, 5, 34, 34},
     {564, 5, 34, 34},
     {599, 5, 34, 34}},
    {"preset button narrower than the dot and chevron",
     900,
     40,
     20,
     true,
     false,
     {865, 5, 30, 30},
     {5, 5, 30, 30},
     {40, 5, 30, 30},
     {71, 5, 30, 30},
     {102, 5, 20, 30},
     {123, 5, 75, 15},
     {123, 20, 75, 15},
     {107, 5, 10, 30},
     {122, 5, 0, 30},
     {203, 5, 30, 30},
     {234, 5, 30, 30},
     {265, 5, 30, 30},
     {300, 5, 30, 30},
     {331, 5, 30, 30}},
};
} // namespace

TEST (QuibsToolbarLayout, PlacesEveryChildByTheEighthOfItsHeight)
{
    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (c.name);
        const auto l = QuibsToolbarLayout::compute (c.width, c.height, c.presetButtonWidth, c.withSaveAs,
                                                    c.undoRedoAtRight);
        EXPECT_EQ (l.burger, c.burger);
        EXPECT_EQ (l.power, c.power);
        EXPECT_EQ (l.previous, c.previous);
        EXPECT_EQ (l.next, c.next);
        EXPECT_EQ (l.presetButton, c.presetButton);
        EXPECT_EQ (l.save, c.save);
        // A row without SAVE AS leaves its rectangle empty as a filler, so what compute returns
        // there is not checked.
        if (c.withSaveAs)
        {
            EXPECT_EQ (l.saveAs, c.saveAs);
        }
        EXPECT_EQ (l.dirtyDot, c.dirtyDot);
        EXPECT_EQ (l.name, c.label);
        EXPECT_EQ (l.a, c.a);
        EXPECT_EQ (l.copy, c.copy);
        EXPECT_EQ (l.b, c.b);
        EXPECT_EQ (l.undo, c.undo);
        EXPECT_EQ (l.redo, c.redo);
    }
}

TEST (QuibsToolbarIcons, EachIconLiesWhereItsStrokesWereDrawn)
{
    struct Case
    {
        const char* name;
        juce::Path path;
        // Given as x, y, width, height. The two side chevrons mirror each other about x = 30: 22
        // to 35 against 25 to 38.
        juce::Rectangle<float> bounds;
    };
    // The undo arc runs anticlockwise from the bottom to the left, redo clockwise from the bottom
    // to the right; each ends in an arrowhead 4 points either side of its end and 4 below, which
    // only shows in the bounds on the side the arc ends.
    const Case cases[] = {
        {"power", QuibsToolbarIcons::power(), {10, 5, 40, 45}},
        {"left chevron", QuibsToolbarIcons::leftChevron(), {22, 12, 13, 36}},
        {"right chevron", QuibsToolbarIcons::rightChevron(), {25, 12, 13, 36}},
        {"down chevron", QuibsToolbarIcons::downChevron(), {19, 20, 22, 20}},
        {"undo", QuibsToolbarIcons::undo(), {10, 14, 36, 32}},
        {"redo", QuibsToolbarIcons::redo(), {14, 14, 36, 32}},
        {"burger", QuibsToolbarIcons::burger(), {12, 15, 36, 30}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto b = c.path.getBounds();
        // The edges are compared, not the sizes, so an icon of the right size in the wrong place
        // fails too.
        EXPECT_NEAR (b.getX(), c.bounds.getX(), 0.3f);
        EXPECT_NEAR (b.getY(), c.bounds.getY(), 0.3f);
        EXPECT_NEAR (b.getRight(), c.bounds.getRight(), 0.3f);
        EXPECT_NEAR (b.getBottom(), c.bounds.getBottom(), 0.3f);
        EXPECT_TRUE (QuibsToolbarIcons::area().contains (b));
    }
}

TEST (QuibsEditorOptions, EachCopyWithChangesOneFieldOnly)
{
    const QuibsEditorOptions defaults;
    EXPECT_EQ (defaults.presetButtonWidth, 320);
    EXPECT_TRUE (defaults.manualFile.isEmpty());
    EXPECT_FALSE (defaults.bankMode || defaults.exportImport || defaults.undoRedoAtRight);

    const auto manual = juce::File ("/opt/quib/Manual.pdf");
    // Each call works on the result of the one before, so the last copy must carry all three
    // changes.
    const auto options = defaults.withPresetButtonWidth (260).withManualFile (manual).withExportImport (true);
    EXPECT_EQ (options.presetButtonWidth, 260);
    EXPECT_EQ (options.manualFile, manual.getFullPathName());
    EXPECT_TRUE (options.exportImport);
    EXPECT_FALSE (options.bankMode || options.undoRedoAtRight);
    EXPECT_EQ (defaults.presetButtonWidth, 320) << "the original stays as it was";
}
