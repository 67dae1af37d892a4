/*
 * Follows the selection of banks and presets in the panel: what is shown at first, what each bank
 * remembers, and how both move when the library changes. The panel leaves its selection in the
 * interfaceValues of the core, where the next panel for that core finds it, so a test that needs
 * another start clears or overwrites that store. Indices count banks and presets in the library,
 * while rows count lines in a list, and the two differ as soon as a panel hides a bank. Button
 * layout and a panel without a library are covered as well.
 */
#include "framework/ui/bank/PresetListBoxes.h"
#include "tests/framework/ui/bank/PanelFixture.h"

using banktest::PanelFixture;

namespace
{
// Gives the library index behind the selected row, or -1. The list reports -1 when nothing is
// selected, which the range check turns down along with a row past the end. With rows for banks 1
// and 2 only, row 1 gives bank 2.
int selectedBank (zq::PluginPresetManagerComponent& panel)
{
    const auto row = panel.getBankListBox().getSelectedRow();
    return juce::isPositiveAndBelow (row, panel.getBankRows().size()) ? panel.getBankRows()[row] : -1;
}

int selectedPreset (zq::PluginPresetManagerComponent& panel)
{
    const auto row = panel.getPresetListBox().getSelectedRow();
    return juce::isPositiveAndBelow (row, panel.getPresetRows().size()) ? panel.getPresetRows()[row] : -1;
}

// Selects through the list, as a click would, so that the panel learns of the new bank from the
// list's own change report.
void selectBank (zq::PluginPresetManagerComponent& panel, int bank)
{
    panel.getBankListBox().selectRow (panel.getBankRows().indexOf (bank));
}
} // namespace

TEST_F (PanelFixture, WithoutStoredSelectionTheSourcePresetOrTheFirstBankIsShown)
{
    fill (*library, {{"a", "b"}, {"c"}, {"d", "e", "f"}});
    {
        const auto panel = makePanel();
        EXPECT_EQ (selectedBank (*panel), 0);
        EXPECT_EQ (panel->getShownBank(), 0);
        EXPECT_EQ (panel->getPresetRows().size(), 2);
        EXPECT_EQ (selectedPreset (*panel), -1);
    }
    // The first panel has left bank 0 as its selection, which would otherwise take precedence over
    // the source preset.
    core->interfaceValues.clear();
    // The preset f sits in slot 2 of bank 2, hence the two equal indices below.
    core->setSourcePreset ("Bank 3", "f", juce::String (library->getPresetId (2, 2)), false);
    const auto panel = makePanel();
    EXPECT_EQ (selectedBank (*panel), 2);
    EXPECT_EQ (selectedPreset (*panel), 2);
    EXPECT_EQ (panel->getLoadedPresetLabel().getText(), "f");
}

TEST_F (PanelFixture, EachBankRemembersItsPresetAcrossBankChangesPanelsAndReopening)
{
    fill (*library, {{"a", "b"}, {"c", "d", "e", "f", "g"}, {"h"}});
    {
        const auto panel = makePanel();
        selectBank (*panel, 1);
        // Row 4 exists in bank 1 only, as the others have two presets and one, so a mix-up between
        // the memories of the banks would show.
        panel->getPresetListBox().selectRow (4);
        selectBank (*panel, 0);
        panel->getPresetListBox().selectRow (1);
        selectBank (*panel, 1);
        EXPECT_EQ (selectedPreset (*panel), 4);

        // Closing and opening the library keeps the selection (nothing overwrites it meanwhile).
        library->close();
        EXPECT_EQ (panel->getBankRows().size(), 0);
        EXPECT_EQ (panel->getShownBank(), -1);
        ASSERT_TRUE (library->open (true, true));
        EXPECT_EQ (selectedBank (*panel), 1);
        EXPECT_EQ (selectedPreset (*panel), 4);
    }
    // A new panel for the same core shows the bank and each bank's preset again.
    const auto panel = makePanel();
    EXPECT_EQ (selectedBank (*panel), 1);
    EXPECT_EQ (selectedPreset (*panel), 4);
    selectBank (*panel, 0);
    EXPECT_EQ (selectedPreset (*panel), 1);
    selectBank (*panel, 2);
    // No preset of bank 2 was ever selected, so it must not take over the row of another bank.
    EXPECT_EQ (selectedPreset (*panel), -1);
}

namespace
{
// A panel that hides bank 0: bank n sits in row n - 1.
struct HidesFirst : zq::PluginPresetManagerComponent
{
    using PluginPresetManagerComponent::PluginPresetManagerComponent;
    bool isBankShown (int bank) override { return bank != 0; }
};
} // namespace

TEST_F (PanelFixture, TheStoredBankIsABankIndexMappedToItsRow)
{
    fill (*library, {{"a"}, {"b"}, {"c"}});
    {
        HidesFirst panel ("panel", *core, 0, library.get(), factory.get(), services);
        // While the base constructor runs, the override of isBankShown is not yet in effect, so
        // the rows are built again once the object is complete.
        panel.rebuildBankRows();
        // The rows hold banks 1 and 2, so row 1 is bank 2.
        panel.getBankListBox().selectRow (1);
        EXPECT_EQ (panel.getShownBank(), 2);
    }
    // The value is 2, the bank index, and not 1, the row. It is read after the panel is gone.
    EXPECT_EQ ((int)core->interfaceValues[zq::PluginPresetManagerComponent::lastSelectedBankKey], 2);
    HidesFirst panel ("panel", *core, 0, library.get(), factory.get(), services);
    panel.rebuildBankRows();
    // Comes after the rows are rebuilt, because the stored index is looked up among them.
    panel.restoreSelectionState();
    EXPECT_EQ (panel.getShownBank(), 2);

    // A stored bank past the end, or negative, selects nothing.
    for (const int stored : {3, -1})
    {
        // Three banks have the indices 0 to 2, so 3 is the first one past the end.
        core->interfaceValues.set (zq::PluginPresetManagerComponent::lastSelectedBankKey, stored);
        const auto plain = makePanel();
        EXPECT_EQ (plain->getShownBank(), -1) << stored;
    }
}

TEST_F (PanelFixture, AnImportSelectsTheRowsOfWhatItBrought)
{
    fill (*library, {{"a"}, {"b"}, {"c"}});
    // With bank 0 hidden, row and bank index differ by one, so using one for the other would
    // select the wrong line.
    HidesFirst panel ("panel", *core, 0, library.get(), factory.get(), services);
    panel.rebuildBankRows();

    ASSERT_TRUE (folder.file ("preset.qkp").replaceWithText (presetFileText ("From file")));
    services.chosen = {folder.file ("preset.qkp")};
    // The -1 asks for the end of the bank. Bank 1 held only b, so the new preset gets slot 1.
    panel.importPresetFromFile (1, -1);
    EXPECT_EQ (panel.getShownBank(), 1);
    EXPECT_EQ (panel.getPresetListBox().getSelectedRow(), 1) << "the imported preset, appended";

    ASSERT_TRUE (folder.file ("bank.qkb").replaceWithText (bankFileText ("Appended", {"x"})));
    services.chosen = {folder.file ("bank.qkb")};
    // Here too -1 means the end: after three banks the new one has index 3, which is row 2 in this
    // panel.
    panel.importBankFromFile (-1);
    EXPECT_EQ (panel.getShownBank(), 3);
}

TEST_F (PanelFixture, TheListsFollowInsertedDeletedAndMovedBanksAndPresets)
{
    fill (*library, {{"a", "b", "c"}, {"d", "e"}, {"f"}});
    const auto panel = makePanel();
    selectBank (*panel, 1);
    panel->getPresetListBox().selectRow (1); // "e"
    selectBank (*panel, 0);
    panel->getPresetListBox().selectRow (2); // "c"

    // The steps share one library and one panel, so each starts from what the one before left, and
    // their order matters.
    struct Step
    {
        const char* name;
        std::function<void()> change;
        int shownBank;
        const char* remembered; // selectedPresetOfBank
    };
    // The memory starts as "2 1 -1". A bank inserted in front adds a -1, deleting it restores the
    // start, and moving bank 0 to the end gives "1 -1 2". Inserting at slot 0 then selects the new
    // preset, so the entry becomes 0, and it follows the move to 3. Deleting slot 3 of four leaves
    // slots 0 to 2, so the entry drops to 2.
    const Step steps[] = {
        {"insert a bank before the others: it is selected",
         [&] { EXPECT_TRUE (library->insertBank (0, "new", {}, true)); }, 0, "-1 2 1 -1"},
        {"delete the shown bank: the bank at its index is shown",
         [&] { EXPECT_TRUE (library->deleteBank (0, true)); }, 0, "2 1 -1"},
        {"move the shown bank to the end: it stays shown",
         [&] { EXPECT_TRUE (library->moveBank (0, 2, true)); }, 2, "1 -1 2"},
        {"insert a preset before the remembered one in the shown bank",
         [&] { EXPECT_TRUE (library->insertEmptyPreset (2, 0, true)); }, 2, "1 -1 0"},
        {"move the remembered preset", [&] { EXPECT_TRUE (library->movePreset (2, 0, 3, true)); }, 2,
         "1 -1 3"},
        {"delete the last preset of the shown bank: the memory stays inside",
         [&] { EXPECT_TRUE (library->deletePreset (2, 3, true, true)); }, 2, "1 -1 2"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        // No messages are run before the checks, so the panel has to follow the change within the
        // call itself.
        step.change();
        EXPECT_EQ (panel->getShownBank(), step.shownBank);
        EXPECT_EQ (selectedBank (*panel), step.shownBank);
        juce::StringArray remembered;
        for (const auto entry : panel->getSelectedPresetOfBank())
            remembered.add (juce::String (entry));
        EXPECT_EQ (remembered.joinIntoString (" "), step.remembered);
        EXPECT_EQ (panel->getSelectedPresetOfBank().size(), library->getNumBanks());
        EXPECT_EQ (panel->getPresetRows().size(), library->getNumPresets (step.shownBank));
    }
}

TEST_F (PanelFixture, PresetButtonsShareTheirRowFromTheRight)
{
    struct Case
    {
        int presetsPerBank;
        int width;
        std::vector<int> load, save, add, clear; // x and width
    };
    // Clear takes 20 pixels at the right and the others share the rest. With three of them, 80 / 3
    // gives 26 each and load gets the 2 left over, 28. With two, each gets 40. At width 10 clear
    // takes all 10 and nothing remains.
    const Case cases[] = {
        {0, 100, {0, 28}, {28, 26}, {54, 26}, {80, 20}},
        {8, 100, {0, 40}, {40, 40}, {}, {80, 20}},
        {0, 10, {0, 0}, {0, 0}, {0, 0}, {0, 10}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.presetsPerBank) + " " + juce::String (c.width));
        makeLibrary (c.presetsPerBank);
        const auto panel = makePanel (c.width, 300);
        const auto expect = [&] (juce::Button* button, const std::vector<int>& xw)
        {
            // An empty list stands for a button that must not exist: with banks of fixed size
            // there is no add button.
            if (xw.empty())
            {
                EXPECT_EQ (button, nullptr);
                return;
            }
            ASSERT_NE (button, nullptr);
            EXPECT_EQ (button->getX(), xw[0]);
            EXPECT_EQ (button->getWidth(), xw[1]);
            // Comes to 280, so the buttons fill the lowest 20 of the 300 pixels.
            EXPECT_EQ (button->getY(), 150 + 3 + 300 - 150 - 23);
            EXPECT_EQ (button->getHeight(), 20);
        };
        expect (&panel->getLoadButton(), c.load);
        expect (&panel->getSaveButton(), c.save);
        expect (panel->getAddButton(), c.add);
        expect (&panel->getClearButton(), c.clear);
        // From the top, the bank list covers 20 to 130, its two buttons 130 to 150, and after a
        // gap of 3 the preset list covers 153 to 280, where the preset buttons begin.
        EXPECT_EQ (panel->getBankListBox().getBounds(), juce::Rectangle<int> (0, 20, c.width, 110));
        EXPECT_EQ (panel->getAddBankButton().getBounds(), juce::Rectangle<int> (0, 130, c.width / 2, 20));
        EXPECT_EQ (panel->getRemoveBankButton().getBounds(),
                   juce::Rectangle<int> (c.width / 2, 130, c.width / 2, 20));
        EXPECT_EQ (panel->getPresetListBox().getBounds(), juce::Rectangle<int> (0, 153, c.width, 127));
    }
    // A panel of width or height 0 is not laid out.
    const auto panel = makePanel (0, 300);
    EXPECT_EQ (panel->getPresetListBox().getBounds(), juce::Rectangle<int>());
}

TEST_F (PanelFixture, WithoutALibraryTheListsStayEmptyAndCommandsChangeNothing)
{
    zq::PluginPresetManagerComponent panel ("panel", *core, 0, nullptr, nullptr, services);
    panel.setSize (200, 400);
    EXPECT_EQ (panel.getBankRows().size(), 0);
    EXPECT_EQ (panel.getShownBank(), -1);
    panel.createNewBank (-1);
    // triggerClick only posts the click, so the messages have to be run before its effect can be
    // checked.
    panel.getAddBankButton().triggerClick();
    panel.getLoadButton().triggerClick();
    banktest::runPostedMessages();
    // The text names the product of the fixture's own library and is a proper bank, so the refusal
    // below comes from the panel having no library.
    services.clipboard = bankFileText ("b", {"p"});
    panel.pasteBank (-1);
    EXPECT_EQ (services.log[services.log.size() - 1],
               "error Invalid bank|The clipboard content is not a valid bank for this product");
    EXPECT_EQ (panel.getBankRows().size(), 0);
}
