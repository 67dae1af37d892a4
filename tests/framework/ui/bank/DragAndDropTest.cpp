/*
 * Calls the drag callbacks of the bank and preset lists directly, with made-up coordinates, and
 * checks the drop row, the order in the library and the logged dialogs. The row height h is the
 * unit of the y values, so a position such as h + 2 names a row and the half of it that is hit. A
 * file drop only posts its work, so runPosted() has to come between filesDropped() and a check of
 * its result. A row dragged within its own list has moved by the time itemDropped() returns.
 */
#include "framework/ui/bank/PresetListBoxes.h"
#include "tests/framework/ui/bank/PanelFixture.h"

using banktest::PanelFixture;

namespace
{
// Delivers the work that filesDropped() has posted; until then the library still shows its state
// from before the drop.
void runPosted()
{
    banktest::runPostedMessages();
}

// Builds what JUCE hands to a drop target: the row number as the description and the list as the
// source component. The source component is how a list tells its own rows from those of another
// list.
juce::DragAndDropTarget::SourceDetails rowDrag (juce::Component& list, int row, juce::Point<int> at)
{
    return {juce::var (row), &list, at};
}
} // namespace

TEST_F (PanelFixture, TheBankDropRowIsAnInsertionIndexOrNoneBesideTheList)
{
    fill (*library, {{"a"}, {"b"}, {"c"}});
    const auto panel = makePanel();
    auto& list = panel->getBankListBox();
    const auto h = list.getRowHeight();
    struct Case
    {
        int x, y, expected;
    };
    // The border lies at half a row: y = h / 2 - 1 still gives index 0, y = h / 2 gives 1, and h +
    // 1 is in the upper half of row 1, so 1 again. A y above the list is held at 0 and one below
    // the last row at 3, the number of banks. An x beside the list gives -1 whatever the y is.
    const Case cases[] = {
        {5, -1, 0},        {5, 1, 0},     {5, h / 2 - 1, 0}, {5, h / 2, 1}, {5, h + 1, 1},
        {5, 3 * h - 1, 3}, {5, 3 * h, 3}, {5, 150, 3},       {-5, 5, -1},   {500, h + 1, -1},
    };
    for (const auto& c : cases)
    {
        list.updateBankDropRow (c.x, c.y);
        EXPECT_EQ (list.getDropRow(), c.expected) << c.x << ", " << c.y;
    }
    list.fileDragExit ({});
    EXPECT_EQ (list.getDropRow(), -1);

    // Which files each list takes.
    makeLibrary (8);
    // Made after makeLibrary (8), so its preset list has eight fixed slots, while the first panel
    // goes on answering for banks of variable length.
    const auto fixed = makePanel();
    struct Interest
    {
        juce::StringArray files;
        bool banks, variablePresets, fixedPresets;
    };
    // The bank list takes several files as long as they are all of one kind. A fixed slot holds
    // one preset, so that list takes exactly one file. Case does not matter in the extension, a
    // folder named "x.qkb" does not count as one, and an empty list of files is refused
    // everywhere.
    const Interest interests[] = {
        {{"/x/a.qkb", "/x/b.qkb"}, true, false, false},
        {{"/x/A.QKB"}, true, false, false},
        {{"/x/a.qkp", "/x/b.qkp"}, true, true, false},
        {{"/x/a.qkp"}, true, true, true},
        {{"/x/a.qkb", "/x/b.qkp"}, false, false, false},
        {{"/x.qkb/a"}, false, false, false},
        {{}, false, false, false},
    };
    for (const auto& i : interests)
    {
        SCOPED_TRACE (i.files.joinIntoString (" "));
        EXPECT_EQ (list.isInterestedInFileDrag (i.files), i.banks);
        EXPECT_EQ (panel->getPresetListBox().isInterestedInFileDrag (i.files), i.variablePresets);
        EXPECT_EQ (fixed->getPresetListBox().isInterestedInFileDrag (i.files), i.fixedPresets);
    }
}

TEST_F (PanelFixture, BankFilesDropInOrderAndPresetFilesMakeOneNewBank)
{
    fill (*library, {{"a"}, {"b"}});
    const auto panel = makePanel();
    auto& list = panel->getBankListBox();
    const auto h = list.getRowHeight();

    // The unreadable file stands in the middle on purpose: it must use up no index, so "One" lands
    // at 1 and "Three" at 2.
    const auto one = folder.file ("one.qkb"), bad = folder.file ("bad.qkb"),
               three = folder.file ("three.qkb");
    ASSERT_TRUE (one.replaceWithText (bankFileText ("One", {"o"})));
    ASSERT_TRUE (bad.replaceWithText ("not xml"));
    ASSERT_TRUE (three.replaceWithText (bankFileText ("Three", {"t"})));
    // The lower half of row 0: the banks go in from index 1, after the callback returned.
    list.filesDropped ({one.getFullPathName(), bad.getFullPathName(), three.getFullPathName()}, 5, h - 2);
    EXPECT_EQ (bankNames().joinIntoString (","), "Bank 1,Bank 2");
    runPosted();
    EXPECT_EQ (bankNames().joinIntoString (","), "Bank 1,One,Three,Bank 2");
    EXPECT_EQ (services.log.joinIntoString ("\n"),
               "error Invalid bank|bad.qkb does not contain a valid bank for this product");
    EXPECT_EQ (list.getDropRow(), -1);

    const auto p1 = folder.file ("p1.qkp"), p2 = folder.file ("p2.qkp"), p3 = folder.file ("p3.qkp");
    ASSERT_TRUE (p1.replaceWithText (presetFileText ("P1")));
    // Well-formed XML, unlike bad.qkb above, so it is refused for its content and not by the
    // parser.
    ASSERT_TRUE (p2.replaceWithText ("<preset/>"));
    ASSERT_TRUE (p3.replaceWithText (presetFileText ("P3")));
    services.log.clear();
    // y = 1 is in the upper half of row 0, which is insertion index 0, so the new bank comes
    // first.
    list.filesDropped ({p1.getFullPathName(), p2.getFullPathName(), p3.getFullPathName()}, 5, 1);
    runPosted();
    EXPECT_EQ (bankNames().joinIntoString (","), "New bank,Bank 1,One,Three,Bank 2");
    EXPECT_EQ (namesOf (0).joinIntoString (","), "P1,P3");
    // No answer is queued for this question, and the services then take the first button: P3 is
    // still imported after p2 was skipped.
    EXPECT_EQ (
        services.log.joinIntoString ("\n"),
        "ask Invalid preset|\"" + p2.getFullPathName() +
            "\"\ndoes not contain a valid preset for this product and will be skipped|Continue with next "
            "file|Abort");

    // With banks of eight fixed slots, ten files fill the first eight.
    makeLibrary (8);
    const auto fixed = makePanel();
    juce::StringArray ten;
    for (int i = 0; i < 10; ++i)
    {
        const auto file = folder.file ("f" + juce::String (i) + ".qkp");
        ASSERT_TRUE (file.replaceWithText (presetFileText ("F" + juce::String (i))));
        ten.add (file.getFullPathName());
    }
    fixed->getBankListBox().filesDropped (ten, 5, 1);
    runPosted();
    EXPECT_EQ (namesOf (0).joinIntoString (","), "F0,F1,F2,F3,F4,F5,F6,F7");
}

TEST_F (PanelFixture, PresetFilesDropBetweenRowsOrOntoAFixedSlot)
{
    fill (*library, {{"a", "b", "c"}});
    const auto panel = makePanel();
    auto& list = panel->getPresetListBox();
    const auto h = list.getRowHeight();
    const auto x = folder.file ("x.qkp"), y = folder.file ("y.qkp");
    ASSERT_TRUE (x.replaceWithText (presetFileText ("X")));
    ASSERT_TRUE (y.replaceWithText (presetFileText ("Y")));

    // 3 * h + 5 lies below the three rows, so the insertion index is 3 and both files are appended
    // in their given order.
    list.filesDropped ({x.getFullPathName(), y.getFullPathName()}, 5, 3 * h + 5);
    runPosted();
    EXPECT_EQ (namesOf (0).joinIntoString (","), "a,b,c,X,Y");

    makeLibrary (8);
    // An empty name leaves the slot empty, which namesOf() shows as "<empty>".
    fill (*library, {{"a", ""}});
    const auto fixed = makePanel();
    auto& slots = fixed->getPresetListBox();
    // A filled slot asks; "No" keeps it, an empty one takes the file without a question.
    services.answers = {false};
    slots.filesDropped ({x.getFullPathName()}, 5, 2);
    runPosted();
    // Only the first two of the eight slots are compared.
    EXPECT_EQ (namesOf (0).joinIntoString (",", 0, 2), "a,<empty>");
    EXPECT_EQ (services.log.joinIntoString ("\n"),
               "ask Overwrite preset|The preset will be overwritten. Continue?|Yes|No");
    services.log.clear();
    slots.filesDropped ({x.getFullPathName()}, 5, h + 2);
    runPosted();
    EXPECT_EQ (namesOf (0).joinIntoString (",", 0, 2), "a,X");
    EXPECT_TRUE (services.log.isEmpty());
}

TEST_F (PanelFixture, RowsDraggedWithinTheirListMoveTheirBankOrPreset)
{
    fill (*library, {{"p0", "p1", "p2", "p3", "p4", "p5"}, {"b"}, {"c"}});
    const auto panel = makePanel (200, 600);
    auto& banks = panel->getBankListBox();
    auto& presets = panel->getPresetListBox();
    const auto h = banks.getRowHeight();

    // Bank row 0 onto the lower half of row 2: it becomes bank 2.
    banks.itemDropped (rowDrag (banks, 0, {5, 2 * h + h - 2}));
    // y = 3 * h - 2 gives insertion index 3, counted with the dragged bank still in its place.
    // Taking out row 0 moves the gap down by one, so the bank ends at index 2.
    EXPECT_EQ (bankNames().joinIntoString (","), "Bank 2,Bank 3,Bank 1");
    // Onto its own row: nothing moves.
    banks.itemDropped (rowDrag (banks, 0, {5, 2}));
    EXPECT_EQ (bankNames().joinIntoString (","), "Bank 2,Bank 3,Bank 1");
    // Rows of another list are refused.
    EXPECT_FALSE (banks.isInterestedInDragSource (rowDrag (presets, 0, {})));
    EXPECT_TRUE (banks.isInterestedInDragSource (rowDrag (banks, 0, {})));

    // Preset row 5 onto the upper half of row 1: preset 5 goes to index 1.
    banks.selectRow (2);
    // "Bank 1" with its six presets now sits at index 2, and the preset list works on the shown
    // bank. Without this selection the next drop would move a row of another bank.
    ASSERT_EQ (panel->getShownBank(), 2);
    presets.itemDropped (rowDrag (presets, 5, {5, h + 2}));
    // Dragged upwards, the preset leaves a place behind the gap, so insertion index 1 is also its
    // final index.
    EXPECT_EQ (namesOf (2).joinIntoString (","), "p0,p5,p1,p2,p3,p4");
    EXPECT_EQ (presets.getDropRow(), -1);
}

TEST_F (PanelFixture, TheMarkerIsALineBetweenRowsOrAnOutlineAroundAFixedSlot)
{
    fill (*library, {{"a", "b"}, {"c"}});
    const auto panel = makePanel();
    auto& banks = panel->getBankListBox();
    const auto h = banks.getRowHeight();
    const auto marker = juce::Colours::yellow;

    banks.updateBankDropRow (5, h + h / 2 + 1); // lower half of row 1: after it
    ASSERT_EQ (banks.getDropRow(), 2);
    // The snapshot paints the list into an image at once, so no window and no repaint message is
    // needed.
    auto image = banks.createComponentSnapshot (banks.getLocalBounds());
    // The line is drawn across the border of rows 1 and 2: the last pixel row above it and the
    // first one below it are coloured, and the border at h stays free.
    EXPECT_EQ (image.getPixelAt (50, 2 * h), marker);
    EXPECT_EQ (image.getPixelAt (50, 2 * h - 1), marker);
    EXPECT_NE (image.getPixelAt (50, 2 * h + 3), marker);
    EXPECT_NE (image.getPixelAt (50, h), marker);
    banks.fileDragExit ({});
    // The image is a copy of the earlier state, so a new one has to be taken to see that the
    // marker is gone.
    image = banks.createComponentSnapshot (banks.getLocalBounds());
    EXPECT_NE (image.getPixelAt (50, 2 * h), marker);

    // Fixed slots, files from outside: the slot under the pointer is outlined.
    makeLibrary (4);
    fill (*library, {{"a", "b"}});
    const auto fixed = makePanel();
    auto& slots = fixed->getPresetListBox();
    slots.fileDragMove ({"/x/a.qkp"}, 5, h + 2);
    // y = h + 2 means slot 1 itself here, not the gap before it.
    ASSERT_EQ (slots.getDropRow(), 1);
    image = slots.createComponentSnapshot (slots.getLocalBounds());
    // The outline runs along the first and last pixel rows of slot 1, h and 2 * h - 1, and leaves
    // its middle unpainted.
    EXPECT_EQ (image.getPixelAt (50, h), marker);
    EXPECT_EQ (image.getPixelAt (50, 2 * h - 1), marker);
    EXPECT_NE (image.getPixelAt (50, h + h / 2), marker);
}
