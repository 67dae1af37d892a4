/*
 * Checks bank mode from the inside out: the search for the next or previous filled slot, the
 * geometry of the banks and presets panel, and how the toolbar opens and closes that panel. The
 * search runs over a table whose cases each refill the library. The panel is first built alone,
 * then reached through a toolbar inside an editor. There an overlay covers the editor, and a press
 * and a release beside the panel take the two down one after the other.
 */
#include "family/BanksAndPresetsPanel.h"
#include "family/QuibsPalette.h"
#include "family/QuibsToolbar.h"
#include "framework/ui/bank/PresetListBoxes.h"
#include "framework/ui/dialogs/DesktopServices.h"
#include "tests/family/EditorTestSupport.h"
#include "tests/family/FamilyTestSupport.h"

using familytest::CommandsFixture;
using familytest::EditorFixture;

namespace
{
// Banks of slots: "" empty, anything else filled.
void fillLibrary (zq::PresetManager& library, const std::vector<std::vector<const char*>>& banks)
{
    // The table cases share one library, so whatever the previous case left has to go first.
    while (library.getNumBanks() > 0)
        ASSERT_TRUE (library.deleteBank (0, false));
    for (const auto& slots : banks)
    {
        // Read before the insertion, the count is the index of the bank about to be added, so
        // banks keep the order of the list.
        const auto bank = library.getNumBanks();
        ASSERT_TRUE (library.insertBank (bank, "b", {}, false));
        for (const auto* name : slots)
        {
            if (*name == 0)
            {
                ASSERT_TRUE (library.insertEmptyPreset (bank, -1, false));
                continue;
            }
            // Slot -1 appends, as for the empty slots above, so the position in the list becomes
            // the slot number. One byte of content is enough, as the search only asks whether a
            // slot is filled.
            zq::PresetData data;
            data.name = name;
            data.productName = library.getProductName();
            data.content.append ("x", 1);
            ASSERT_TRUE (library.putPreset (true, bank, -1, data, false));
        }
    }
}
} // namespace

TEST_F (CommandsFixture, AdjacentPresetsAreFoundAcrossBanksWithWrapAround)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<const char*>> banks;
        bool forward;
        int bank, slot;
        bool found;
        int toBank, toSlot;
    };
    // Positions are zero-based. In the third case the search starts at bank 1, slot 1, passes the
    // empty slot 2, wraps to bank 0, passes its empty slot 0 and stops at slot 1. A start that
    // names no existing slot finds nothing, even when another bank holds a preset.
    const Case cases[] = {
        {"next after the last slot wraps within the one bank", {{"a", "b", "c"}}, true, 0, 2, true, 0, 0},
        {"an empty slot is passed over", {{"a", "", "c"}}, true, 0, 0, true, 0, 2},
        {"from the last filled slot of bank 1 to bank 0",
         {{"", "a"}, {"b", "c", ""}},
         true,
         1,
         2 - 1,
         true,
         0,
         1},
        {"previous from the first slot goes to the previous bank's last",
         {{"a", "b"}, {"c"}},
         false,
         1,
         0,
         true,
         0,
         1},
        {"previous wraps to the last bank", {{"a"}, {}, {"b", ""}}, false, 0, 0, true, 2, 0},
        {"empty banks are passed over", {{"a"}, {}, {""}, {"d"}}, true, 0, 0, true, 3, 0},
        {"a single preset is found again from itself", {{"", "a"}, {}}, true, 0, 1, true, 0, 1},
        {"and backwards", {{"", "a"}, {}}, false, 0, 1, true, 0, 1},
        {"nothing acceptable: no move", {{"", ""}}, true, 0, 0, false, 0, 0},
        {"a slot outside its bank: no move", {{"a"}}, true, 0, 1, false, 0, 1},
        {"a bank without slots: no move", {{}, {"a"}}, true, 0, 0, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fillLibrary (library, c.banks);
        int bank = c.bank, slot = c.slot;
        // The start goes in through bank and slot and the result comes back through them, hence
        // the copies from the const case. The lambda decides which slots are acceptable.
        const auto found = QuibsToolbar::findAdjacentPreset (
            library, c.forward, bank, slot, [this] (int b, int s) { return !library.isPresetEmpty (b, s); });
        EXPECT_EQ (found, c.found);
        if (c.found)
        {
            EXPECT_EQ (bank, c.toBank);
            EXPECT_EQ (slot, c.toSlot);
        }
    }
}

TEST_F (CommandsFixture, TheBankPanelLaysOutItsFrameAsTheFamilyDressesIt)
{
    BanksAndPresetsPanel panel (core, &library, nullptr, zq::DesktopServices::desktop());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 500, 400));
    auto& inner = panel.presetManagerComponent;
    EXPECT_EQ (inner.getBounds(), juce::Rectangle<int> (1, 1, 498, 398));
    EXPECT_EQ (inner.alertParent->getBounds(), inner.getBounds());

    const auto boundsOf = [&inner] (const char* name) -> juce::Rectangle<int>
    {
        for (auto* c : inner.getChildren())
            if (c->getName() == name)
                return c->getBounds();
        // A missing child is reported by name and yields an empty rectangle, since a lambda that
        // returns a value cannot use a fatal assertion.
        ADD_FAILURE() << name;
        return {};
    };
    // Two columns share the 498 pixels: 244, a gap of 5, and 249. Downwards, a label of 24 and a
    // list of 349 end at 373, and after one pixel the buttons fill 374 to 398. The right-hand
    // buttons add up as 112 + 1 + 111 + 1 + 24 = 249.
    EXPECT_EQ (boundsOf ("banksLabel"), juce::Rectangle<int> (0, 0, 244, 24));
    EXPECT_EQ (boundsOf ("presetsLabel"), juce::Rectangle<int> (249, 0, 249, 24));
    EXPECT_EQ (boundsOf ("bankListBox"), juce::Rectangle<int> (0, 24, 244, 349));
    EXPECT_EQ (boundsOf ("presetListBox"), juce::Rectangle<int> (249, 24, 249, 349));
    EXPECT_EQ (boundsOf ("bankAddButton"), juce::Rectangle<int> (0, 374, 219, 24));
    EXPECT_EQ (boundsOf ("bankRemoveButton"), juce::Rectangle<int> (220, 374, 24, 24));
    EXPECT_EQ (boundsOf ("presetLoadButton"), juce::Rectangle<int> (249, 374, 112, 24));
    EXPECT_EQ (boundsOf ("presetSaveButton"), juce::Rectangle<int> (362, 374, 111, 24));
    EXPECT_EQ (boundsOf ("presetClearButton"), juce::Rectangle<int> (474, 374, 24, 24));

    EXPECT_EQ (inner.getAddBankButton().getButtonText(), "ADD");
    EXPECT_FALSE (inner.getShowFlags());
    EXPECT_FALSE (inner.getLoadedPresetLabel().isVisible());
    EXPECT_EQ (inner.getBankListBox().getRowHeight(), 24);
    EXPECT_EQ (inner.findColour (zq::PluginPresetManagerComponent::selectedRowBackgroundColourId),
               juce::Colour (QuibsPalette::accent));
}

TEST_F (EditorFixture, TheBankModePanelOpensUnderThePresetButtonAndAClickBesideItClosesIt)
{
    auto options = QuibsEditor::Options().withPresetButtonWidth (260);
    options.bankMode = true;
    struct Editor : QuibsEditor
    {
        Editor (QuibsCore& c, const Options& o)
            : QuibsEditor (&c, o)
        {
            setSize (900, 560);
        }
        zq::box::Box* getScribbleBox() override { return nullptr; }
    } bankEditor (core, options);
    QuibsToolbar toolbar (bankEditor);
    bankEditor.addAndMakeVisible (toolbar);
    toolbar.setBounds (0, 0, 900, 40);

    toolbar.showBanksAndPresetsPanel_();
    auto& overlay = toolbar.getPanelOverlay();
    auto* panel = toolbar.getBanksAndPresetsPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getBounds(), bankEditor.getLocalBounds());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (102, 35, 500, 400));

    // A press beside the panel hides it, the release the overlay.
    const auto now = juce::Time::getCurrentTime();
    // The panel spans 102 to 602 across and 35 to 435 down, so (800, 500) lies beside it but still
    // within the 900 by 560 overlay. The events are built by hand and given straight to the
    // listener.
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), {800, 500},
                                  juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, &overlay,
                                  &overlay, now, {800, 500}, now, 1, false);
    toolbar.getPanelOverlayMouseListener().mouseDown (press);
    EXPECT_FALSE (panel->isVisible());
    EXPECT_TRUE (overlay.isVisible());
    const juce::MouseEvent release (juce::Desktop::getInstance().getMainMouseSource(), {800, 500}, {}, 1.0f,
                                    0, 0, 0, 0, &overlay, &overlay, now, {800, 500}, now, 1, false);
    toolbar.getPanelOverlayMouseListener().mouseUp (release);
    EXPECT_FALSE (overlay.isVisible());

    // Opening again shows both.
    toolbar.showBanksAndPresetsPanel_();
    EXPECT_TRUE (overlay.isVisible() && panel->isVisible());
}
