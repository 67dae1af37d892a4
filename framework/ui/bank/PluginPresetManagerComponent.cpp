/*
 * Shows the banks of a preset library in one list and the presets of the selected bank in another.
 * Filters turn library numbers into rows in bankRows and presetRows, so a row has to be translated
 * before the library is asked. Selecting a bank row sets presetModel.shownBank and refills the
 * preset rows, and selectedPresetOfBank remembers one preset per bank. Library notifications must
 * first adjust that memory and then rebuild the rows. The selection is kept in
 * core.interfaceValues, so that a later panel can restore it.
 */
#include "framework/ui/bank/PluginPresetManagerComponent.h"

#include "framework/plugin/PluginCore.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/PluginSetup.h"
#include "framework/runtime/InterfaceUtilities.h"
#include "framework/ui/bank/PresetListBoxes.h"
#include "framework/ui/bank/PresetPanelBanks.h"
#include "framework/ui/bank/PresetPanelClipboard.h"
#include "framework/ui/bank/PresetPanelFiles.h"
#include "framework/ui/bank/PresetPanelPresets.h"
#include "framework/ui/dialogs/DesktopServices.h"
#include "framework/ui/widgets/PresetDirtyIndicator.h"

namespace zq
{
namespace
{
PresetManager* resourcesUserLibrary()
{
    // The resources may not exist, in which case the panel gets a null library and build_ puts a
    // closed one in its place.
    auto* resources = PluginResources::getInstance();
    return resources != nullptr ? resources->getUserPresetManager() : nullptr;
}

PresetManager* resourcesFactoryLibrary()
{
    auto* resources = PluginResources::getInstance();
    return resources != nullptr ? resources->getFactoryPresetManager() : nullptr;
}

juce::Colour colourFrom (const juce::Component& component, int id)
{
    // The search goes up through the parents, so a list without a colour of its own finds the one
    // that build_ sets on the panel.
    return component.findColour (id, true);
}

std::unique_ptr<juce::Button> makeButton (bool drawable, const juce::String& name, const juce::String& text,
                                          const juce::String& tooltip)
{
    std::unique_ptr<juce::Button> button;
    if (drawable)
        button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageOnButtonBackground);
    else
        button = std::make_unique<juce::TextButton> (name);
    // A drawable button shows an image, so it gets no text. The tooltip is the same for both
    // kinds.
    button->setButtonText (drawable ? juce::String() : text);
    button->setTooltip (tooltip);
    return button;
}

} // namespace

//==============================================================================
PluginPresetManagerComponent::PluginPresetManagerComponent (const juce::String& name, PluginCore& coreToUse,
                                                            int flags)
    : PluginPresetManagerComponent (name, coreToUse, flags, resourcesUserLibrary(), resourcesFactoryLibrary(),
                                    DesktopServices::desktop())
{
}

// Takes both libraries and the desktop services from the caller; the other constructor fills them
// in from the process-wide objects. A null user library is allowed.
PluginPresetManagerComponent::PluginPresetManagerComponent (const juce::String& name, PluginCore& coreToUse,
                                                            int flags, PresetManager* user,
                                                            PresetManager* factory,
                                                            DesktopServices& servicesToUse)
    : ComponentContainer (name, true, true)
    , core (coreToUse)
    , userLibrary (user)
    , factoryLibrary (factory)
    , services (servicesToUse)
{
    build_ (flags);
}

void PluginPresetManagerComponent::build_ (int flags)
{
    // Without resources the panel works on a library that stays closed: empty lists, no changes.
    if (userLibrary == nullptr)
    {
        closedLibrary = std::make_unique<PresetManager> (juce::String(), 0, juce::File());
        userLibrary = closedLibrary.get();
    }
    // The clipboard helper has to exist before the bank and preset helpers, which are handed a
    // reference to it. All of them refer to *userLibrary, so the closed library must be in place
    // before this point.
    files = std::make_unique<PresetPanelFiles> (*userLibrary, questions, *this);
    clipboard = std::make_unique<PresetPanelClipboard> (*userLibrary, questions);
    banks = std::make_unique<PresetPanelBanks> (*this, *userLibrary, factoryLibrary, questions, *clipboard);
    presets = std::make_unique<PresetPanelPresets> (*this, core, *userLibrary, questions, *clipboard);
    // Default colours for both lists. They are set on the panel, where the rows find them through
    // their parents, so a host can change them in one place.
    setColour (rowBackgroundColourId, juce::Colours::transparentBlack);
    setColour (rowNameColourId, juce::Colours::black);
    setColour (rowNumberColourId, juce::Colours::black);
    setColour (selectedRowBackgroundColourId, juce::Colours::blue);
    setColour (selectedRowNameColourId, juce::Colours::white);
    setColour (selectedRowNumberColourId, juce::Colours::white);
    setColour (flagOffColourId, juce::Colours::grey.withAlpha (0.4f));
    setColour (flagOnColourId, juce::Colours::orange);
    setColour (PresetDirtyIndicator::dotColourId, juce::Colours::black);
    setColour (dropMarkerColourId, juce::Colours::yellow);

    bankModel.setDelegate (this);
    presetModel.setDelegate (this);

    auto& library = *userLibrary;

    auto newLabel = std::make_unique<juce::Label> ("loadedPresetLabel", "Last Loaded Preset");
    newLabel->setTooltip ("This is the name of the latest loaded preset");
    newLabel->setJustificationType (juce::Justification::centred);
    newLabel->setInterceptsMouseClicks (true, false);
    // The panel keeps a plain pointer for later use, while release() hands the object itself to
    // the container. The other children below are passed on in the same way.
    label = newLabel.get();
    addComponent (newLabel.release(), true, {});

    auto indicator = std::make_unique<PresetDirtyIndicator> ("presetDirtyIndicator");
    indicator->setTooltip ("Indicates whether the current preset has been changed since its latest save");
    indicator->setJustification (9);
    indicator->setInterceptsMouseClicks (true, false);
    dirtyIndicator = indicator.get();
    addComponent (indicator.release(), core.isDirty(), {});

    // From here on the local banks hides the member of the same name, the bank helper created
    // above. The local presets further down does the same to the preset helper.
    auto banks = std::make_unique<BankListBox> ("bankListBox", *this, library);
    banks->setModel (&bankModel);
    bankList = banks.get();
    addComponent (banks.release(), true, {});

    auto addBank =
        makeButton ((flags & drawableAddBankButton) != 0, "bankAddButton", "+", "Create a new empty bank");
    addBankButton = addBank.get();
    addComponent (addBank.release(), true, {});
    auto removeBank = makeButton ((flags & drawableRemoveBankButton) != 0, "bankRemoveButton", "-",
                                  "Delete the highlighted bank");
    removeBankButton = removeBank.get();
    addComponent (removeBank.release(), true, {});

    // The last argument tells the list whether the banks have a fixed number of presets.
    auto presets =
        std::make_unique<PresetListBox> ("presetListBox", *this, library, library.getPresetsPerBank() > 0);
    presets->setModel (&presetModel);
    presetList = presets.get();
    addComponent (presets.release(), true, {});

    auto load = makeButton (false, "presetLoadButton", "LOAD", "Load the highlighted preset");
    loadButton = load.get();
    addComponent (load.release(), true, {});
    auto save =
        makeButton (false, "presetSaveButton", "SAVE", "Save the current state in the highlighted slot");
    saveButton = save.get();
    addComponent (save.release(), true, {});
    // Only banks of variable size can grow, so addButton stays null for a fixed size. Code that
    // uses it has to test for that, as the loop below and layoutPanel do.
    if (library.getPresetsPerBank() <= 0)
    {
        auto add = makeButton (false, "presetAddButton", "ADD",
                               "Store the current state in a new preset at the end");
        addButton = add.get();
        addComponent (add.release(), true, {});
    }
    auto clear = makeButton ((flags & drawableClearButton) != 0, "presetClearButton", "X",
                             "Clear the content of the highlighted preset");
    clearButton = clear.get();
    addComponent (clear.release(), true, {});

    for (auto* button : {addBankButton, removeBankButton, loadButton, saveButton, addButton, clearButton})
        if (button != nullptr)
            button->addListener (this);

    // Notifications reach straight into the lists, so the panel listens only once both exist.
    userLibrary->addListener (this);

    bankModel.setEnabled (true);
    presetModel.setEnabled (true);

    // The rows come first, because restoring the selection looks banks up in bankRows.
    // selectedPresetOfBank is still empty during this first rebuild, which is why its readers
    // check the index.
    rebuildBankRows();
    restoreSelectionState();
}

PluginPresetManagerComponent::~PluginPresetManagerComponent()
{
    // The selection is read from bankList, so it is saved while the list still exists. The models
    // are switched off before the lists are removed.
    saveSelectionState();
    bankModel.setEnabled (false);
    presetModel.setEnabled (false);
    userLibrary->removeListener (this);
    // The lists go before their models.
    removeAllComponents (true);
}

//==============================================================================
bool PluginPresetManagerComponent::variableSize_() const
{
    // Zero or fewer presets per bank means that presets can be added and deleted; a positive
    // number is a fixed count of slots.
    return userLibrary->getPresetsPerBank() <= 0;
}

int PluginPresetManagerComponent::rowOfBank_ (int bank) const
{
    // Gives -1 for a bank that a filter hides or that doesn't exist, so a caller has to test the
    // row before using it.
    return bankRows.indexOf (bank);
}

int PluginPresetManagerComponent::rowOfPreset_ (int preset) const
{
    return presetRows.indexOf (preset);
}

int PluginPresetManagerComponent::selectedPreset_() const
{
    // Translates the selected row into the preset's number in the bank, or -1 without a valid
    // selection.
    const auto row = presetList->getSelectedRow();
    return juce::isPositiveAndBelow (row, presetRows.size()) ? presetRows[row] : -1;
}

void PluginPresetManagerComponent::setShowFlags (bool shouldShow)
{
    showFlags = shouldShow;
    rebuildBankRows();
}

//==============================================================================
void PluginPresetManagerComponent::rebuildBankRows()
{
    auto& library = *userLibrary;
    // bankRows maps a row to a bank number. With 4 banks of which bank 1 is hidden it becomes 0,
    // 2, 3, so row 1 stands for bank 2. A closed library leaves it empty.
    bankRows.clearQuick();
    const auto count = library.isOpen() ? library.getNumBanks() : 0;
    for (int bank = 0; bank < count; ++bank)
        if (isBankShown (bank))
            bankRows.add (bank);

    // Has to be read before the rows are deselected: deselecting reports row -1 to
    // selectedRowsChanged, which sets shownBank to -1.
    const auto remembered = presetModel.shownBank;
    {
        // While rebuilding is set, selectedRowsChanged doesn't write the passing -1 over the last
        // selected bank in the interface values. Selecting the row again below happens outside
        // this scope and stores the bank as usual.
        const juce::ScopedValueSetter<bool> quiet (rebuilding, true);
        bankList->deselectAllRows();
        bankList->updateContent();
    }
    const auto row = rowOfBank_ (remembered);
    if (row >= 0)
        bankList->selectRow (row);
    else
    {
        // The bank that was shown has no row any more. It is dropped quietly, so the stored bank
        // outlives a library that is closed and opened again.
        const juce::ScopedValueSetter<bool> quiet (rebuilding, true);
        bankList->deselectAllRows();
    }
    // Selecting a bank row refills the presets too, but no change is reported if nothing was
    // selected before and nothing is now.
    rebuildPresetRows();
}

void PluginPresetManagerComponent::rebuildPresetRows()
{
    auto& library = *userLibrary;
    const auto bank = presetModel.shownBank;
    presetRows.clearQuick();
    // Without a shown bank the preset list stays empty.
    if (bank >= 0)
        for (int preset = 0, count = library.getNumPresets (bank); preset < count; ++preset)
            if (isPresetShown (bank, preset))
                presetRows.add (preset);

    // The list must learn the new number of rows before one of them is selected.
    presetList->updateContent();
    // The memory can be shorter than the bank number while the panel is built or the library
    // closes; then nothing counts as remembered.
    const auto remembered =
        juce::isPositiveAndBelow (bank, selectedPresetOfBank.size()) ? selectedPresetOfBank[bank] : -1;
    const auto row = remembered >= 0 ? rowOfPreset_ (remembered) : -1;
    if (row >= 0)
        presetList->selectRow (row);
    else
    {
        // Deselecting doesn't erase the memory for this bank, since selectedRowsChanged ignores a
        // negative preset row. A preset hidden by a filter is therefore selected again once it is
        // shown.
        presetList->deselectAllRows();
        // Before the first layout the list has no height, and there is nothing to scroll.
        if (presetList->getHeight() > 0)
            presetList->scrollToEnsureRowIsOnscreen (0);
    }
    presetList->repaint();
}

void PluginPresetManagerComponent::storePresetIds_()
{
    // A closed library knows no ids any more (it announces its closing once closed): what was
    // stored while it was open stays.
    auto& library = *userLibrary;
    if (!library.isOpen())
        return;
    // Ids are stored instead of positions, so a preset is still found after banks or presets have
    // moved. Banks without a remembered preset are left out; the order doesn't matter, as each id
    // is looked up alone when restoring.
    juce::Array<juce::var> ids;
    for (int bank = selectedPresetOfBank.size() - 1; bank >= 0; --bank)
        if (selectedPresetOfBank[bank] >= 0)
            ids.add (library.getPresetId (bank, selectedPresetOfBank[bank]));
    core.interfaceValues.set (presetsSelectedInBanksKey, ids);
}

void PluginPresetManagerComponent::saveSelectionState()
{
    storePresetIds_();
    // The bank is stored by its number, not its row. Without a selection the key is removed, and
    // restoreSelectionState then falls back to the source preset or the first row.
    const auto row = bankList->getSelectedRow();
    if (juce::isPositiveAndBelow (row, bankRows.size()))
        core.interfaceValues.set (lastSelectedBankKey, bankRows[row]);
    else
        core.interfaceValues.remove (lastSelectedBankKey);
}

void PluginPresetManagerComponent::restoreSelectionState()
{
    auto& library = *userLibrary;
    // The memory gets one entry per bank, each -1 at first: 3 banks give -1, -1, -1. It must be
    // filled before a bank row is selected below, because the selection makes rebuildPresetRows
    // read it.
    selectedPresetOfBank.clearQuick();
    const auto count = library.isOpen() ? library.getNumBanks() : 0;
    selectedPresetOfBank.insertMultiple (0, -1, count);

    if (const auto* ids = core.interfaceValues.getVarPointer (presetsSelectedInBanksKey);
        ids != nullptr && ids->isArray())
        for (int i = ids->size() - 1; i >= 0; --i)
        {
            int bank = -1, preset = -1;
            // An id that the library doesn't know any more is skipped, and its bank keeps -1.
            if (library.findPreset ((juce::int64) (*ids)[i], bank, preset) &&
                juce::isPositiveAndBelow (bank, count))
                selectedPresetOfBank.set (bank, preset);
        }

    auto* setup = core.getSetup();
    // The stored bank comes first, then the preset the current setup was loaded from, then the
    // first row. A stored bank that is hidden or out of range selects nothing and doesn't fall
    // through to the other two.
    if (const auto* last = core.interfaceValues.getVarPointer (lastSelectedBankKey))
    {
        const auto bank = (int)*last;
        const auto row = bank < count ? rowOfBank_ (bank) : -1;
        if (row >= 0)
            bankList->selectRow (row);
    }
    else if (setup != nullptr && setup->getSourcePresetId().isNotEmpty())
        selectPresetById (setup->getSourcePresetId());
    else
        bankList->selectRow (0);

    // The label is set without a notification, since this is no edit by the user.
    label->setText (setup != nullptr ? setup->getSourcePresetName() : juce::String(),
                    juce::dontSendNotification);
}

void PluginPresetManagerComponent::selectPresetById (const juce::String& id)
{
    // The id is a decimal number in text form; the library searches by its 64-bit value. An
    // unknown id, or one in a hidden bank, leaves the selection as it is.
    if (id.isEmpty() || userLibrary == nullptr || !userLibrary->isOpen())
        return;
    int bank = -1, preset = -1;
    if (!userLibrary->findPreset (id.getLargeIntValue(), bank, preset))
        return;
    const auto bankRow = rowOfBank_ (bank);
    if (bankRow < 0)
        return;
    // Selecting the bank refills presetRows through selectedRowsChanged, so the preset's row can
    // only be looked up afterwards.
    bankList->selectRow (bankRow);
    bankList->scrollToEnsureRowIsOnscreen (bankRow);
    const auto presetRow = rowOfPreset_ (preset);
    if (presetRow >= 0)
    {
        presetList->selectRow (presetRow);
        presetList->scrollToEnsureRowIsOnscreen (presetRow);
    }
    else
    {
        // The preset is hidden, so no row can be selected. It is still remembered for its bank,
        // and rebuildPresetRows picks it up once it gets a row.
        presetList->deselectAllRows();
        if (juce::isPositiveAndBelow (bank, selectedPresetOfBank.size()))
            selectedPresetOfBank.set (bank, preset);
    }
}

//==============================================================================
// Hooks

bool PluginPresetManagerComponent::isBankShown (int)
{
    // These defaults show and allow everything. What isn't shown gets no row; what is shown but
    // not usable keeps its row, and double-click or return on it goes to the matching Activated
    // hook instead of the normal action.
    return true;
}
bool PluginPresetManagerComponent::isBankUsable (int)
{
    return true;
}
bool PluginPresetManagerComponent::isPresetShown (int, int)
{
    return true;
}
bool PluginPresetManagerComponent::isPresetUsable (int, int)
{
    return true;
}
void PluginPresetManagerComponent::unusableBankActivated (int) {}
void PluginPresetManagerComponent::unusablePresetActivated (int, int) {}

void PluginPresetManagerComponent::resized()
{
    // An empty panel is not laid out, as the sizes computed in layoutPanel would become negative.
    if (getWidth() > 0 && getHeight() > 0)
        layoutPanel();
}

void PluginPresetManagerComponent::layoutPanel()
{
    // At 200 x 400, c is 200: the bank list takes y 20 to 180, its two buttons 180 to 200, the
    // preset list 203 to 380 and the lower buttons the last 20 pixels.
    const auto w = getWidth(), h = getHeight(), c = h / 2;
    label->setBounds (0, 0, w - 10, 20);
    dirtyIndicator->setBounds (w - 10, 5, 10, 10);
    bankList->setBounds (0, 20, w, c - 40);
    addBankButton->setBounds (0, c - 20, w / 2, 20);
    removeBankButton->setBounds (w / 2, c - 20, w / 2, 20);
    presetList->setBounds (0, c + 3, w, h - c - 23);

    const auto listWidth = presetList->getWidth();
    const auto y = presetList->getBottom();
    // The lower buttons are placed from right to left, with r as the width still free. At 200
    // wide, clear takes 20 and leaves 180: with an add button the other three get 60 each, without
    // it save and load get 90. Load takes the whole rest, so rounding leaves no gap.
    const auto clearWidth = juce::jmin (20, listWidth);
    clearButton->setBounds (listWidth - clearWidth, y, clearWidth, 20);
    auto r = listWidth - clearWidth;
    const auto share = addButton != nullptr ? r / 3 : r / 2;
    if (addButton != nullptr)
    {
        const auto width = juce::jmin (r, share);
        addButton->setBounds (r - width, y, width, 20);
        r -= width;
    }
    const auto saveWidth = juce::jmin (r, share);
    saveButton->setBounds (r - saveWidth, y, saveWidth, 20);
    r -= saveWidth;
    loadButton->setBounds (0, y, r, 20);
}

namespace
{
struct RowColourIds
{
    int background, number, name;
};

RowColourIds rowColourIds (bool selected)
{
    using Panel = PluginPresetManagerComponent;
    if (selected)
        return {Panel::selectedRowBackgroundColourId, Panel::selectedRowNumberColourId,
                Panel::selectedRowNameColourId};
    return {Panel::rowBackgroundColourId, Panel::rowNumberColourId, Panel::rowNameColourId};
}
} // namespace

void PluginPresetManagerComponent::paintBankRow (juce::Graphics& g, int bank, int width, int height,
                                                 bool selected, bool, int)
{
    const auto ids = rowColourIds (selected);
    auto& library = *userLibrary;
    g.setColour (colourFrom (*bankList, ids.background));
    g.fillRect (0, 0, width, height);
    g.setColour (colourFrom (*bankList, ids.number));
    // Numbers are shown from 1 while the library counts from 0. They end at x 30, the name starts
    // at 35.
    g.drawText (juce::String (bank + 1) + ".", 0, 0, 30, height, juce::Justification::centredRight, false);
    g.setColour (colourFrom (*bankList, ids.name));
    g.drawText (library.getBankName (bank), 35, 0, width - 35, height, juce::Justification::centredLeft,
                false);
}

void PluginPresetManagerComponent::paintPresetRow (juce::Graphics& g, int bank, int preset, int width,
                                                   int height, bool selected, bool)
{
    const auto ids = rowColourIds (selected);
    auto& library = *userLibrary;
    const auto empty = library.isPresetEmpty (bank, preset);
    const auto text = empty ? juce::String ("<empty>") : library.getPresetName (bank, preset);
    // Empty slots are drawn half transparent. withAlpha replaces the alpha of the colour found, so
    // filled rows are opaque whatever alpha was set.
    const auto alpha = empty ? 0.5f : 1.0f;

    g.setColour (colourFrom (*presetList, ids.background));
    g.fillRect (0, 0, width, height);
    g.setColour (colourFrom (*presetList, ids.number).withAlpha (alpha));
    g.drawText (juce::String (preset + 1) + ".", 0, 0, 30, height, juce::Justification::centredRight, false);
    g.setColour (colourFrom (*presetList, ids.name).withAlpha (alpha));
    // With flags shown the text ends 20 pixels before the right edge, which keeps it clear of the
    // star.
    g.drawText (text, 35, 0, showFlags ? width - 55 : width - 35, height, juce::Justification::centredLeft,
                false);

    if (showFlags && !empty)
    {
        // Only the lowest bit of the flag counts here, the same one that a click on the star
        // flips.
        const auto on = (library.getPresetFlag (bank, preset) & 1) != 0;
        g.setColour (findColour (on ? flagOnColourId : flagOffColourId));
        juce::Path star;
        star.addStar ({}, 5, 3.0f, 6.0f, 0.0f);
        // The star's centre lies 10 pixels from the right edge at half height, and
        // hitTestPresetFlag uses the same point. If one is moved, the other has to follow.
        g.fillPath (star, juce::AffineTransform::translation ((float)(width - 10), (float)(height / 2)));
    }
}

bool PluginPresetManagerComponent::hitTestPresetFlag (juce::Point<int> position, int width, int height)
{
    // The reach of 8 exceeds the star's outer radius of 6, so a near miss still counts. In a row
    // of 200 x 20 the centre is (190, 10): x 183 hits at that height, 182 is exactly 8 away and
    // doesn't.
    return position.getDistanceFrom ({width - 10, height / 2}) < 8.0f;
}

//==============================================================================
// Notifications

void PluginPresetManagerComponent::databaseOpened (PresetManager&)
{
    // Restoring needs the new rows, since it looks the stored bank up in them.
    rebuildBankRows();
    restoreSelectionState();
    bankList->repaint();
    presetList->repaint();
}

void PluginPresetManagerComponent::databaseClosed (PresetManager&)
{
    // bankRows still holds the old rows at this point, so the selected bank can be saved. The
    // preset ids can't be asked for any more and stay as last stored. Only then may the memory and
    // the rows be emptied.
    saveSelectionState();
    selectedPresetOfBank.clearQuick();
    rebuildBankRows();
    bankList->repaint();
    presetList->repaint();
}

void PluginPresetManagerComponent::bankInserted (PresetManager&, int bank)
{
    // The new entry keeps the memory in step with the bank numbers, which move up by one from here
    // on. It has to go in before the rows are rebuilt, as the rebuild reads the memory.
    selectedPresetOfBank.insert (bank, -1);
    rebuildBankRows();
    bankList->repaint();
    const auto row = rowOfBank_ (bank);
    if (row >= 0)
        bankList->selectRow (row);
    if (bank == presetModel.shownBank)
        rebuildPresetRows();
}

void PluginPresetManagerComponent::bankDeleted (PresetManager&, int bank)
{
    // The later entries move down with their banks. If shown bank 2 of 4 is deleted, the former
    // bank 3 takes its number and is selected with its own remembered preset; if the last bank was
    // shown, no row is left to select.
    if (juce::isPositiveAndBelow (bank, selectedPresetOfBank.size()))
        selectedPresetOfBank.remove (bank);
    rebuildBankRows();
    bankList->repaint();
    if (bank == presetModel.shownBank)
        rebuildPresetRows();
}

void PluginPresetManagerComponent::bankEmptied (PresetManager&, int) {}

void PluginPresetManagerComponent::bankChanged (PresetManager&, int bank)
{
    const auto row = rowOfBank_ (bank);
    if (row >= 0)
        bankList->repaintRow (row);
    // For the shown bank the rows of both lists are built anew, so the filters are asked again;
    // for another bank its row is just repainted.
    if (bank == presetModel.shownBank)
    {
        rebuildBankRows();
        presetList->repaint();
    }
}

void PluginPresetManagerComponent::bankMoved (PresetManager&, int from, int to)
{
    // Taken before the rebuild, which selects again by number and so can change shownBank.
    const auto remembered = presetModel.shownBank;
    // The memory moves along with the bank: 5, -1, 2 with a move from 0 to 2 becomes -1, 2, 5. A
    // target out of range is passed as -1, which puts the entry at the end.
    if (from != to && juce::isPositiveAndBelow (from, selectedPresetOfBank.size()))
        selectedPresetOfBank.move (from,
                                   juce::isPositiveAndBelow (to, selectedPresetOfBank.size()) ? to : -1);
    rebuildBankRows();
    bankList->repaint();
    // If the moved bank was the one shown, the selection follows it to its new number.
    if (from == remembered)
    {
        const auto row = rowOfBank_ (to);
        if (row >= 0)
            bankList->selectRow (row);
    }
}

void PluginPresetManagerComponent::presetInserted (PresetManager& library, int bank, int preset)
{
    if (bank != presetModel.shownBank)
        return;
    // The inserted preset becomes the remembered one, so the rebuild below selects it. The limit
    // keeps it within the bank: 8 in a bank of 8 presets becomes 7.
    if (juce::isPositiveAndBelow (bank, selectedPresetOfBank.size()))
        selectedPresetOfBank.set (bank, juce::jlimit (-1, library.getNumPresets (bank) - 1, preset));
    rebuildPresetRows();
}

void PluginPresetManagerComponent::presetDeleted (PresetManager& library, int bank, int)
{
    if (bank != presetModel.shownBank)
        return;
    // Keeps the remembered number within the shorter bank. With the last of 5 presets remembered
    // and one deleted, 4 becomes 3; an empty bank gives -1.
    if (juce::isPositiveAndBelow (bank, selectedPresetOfBank.size()))
        selectedPresetOfBank.set (
            bank, juce::jlimit (-1, library.getNumPresets (bank) - 1, selectedPresetOfBank[bank]));
    rebuildPresetRows();
}

void PluginPresetManagerComponent::presetChanged (PresetManager&, int bank, int preset)
{
    if (bank != presetModel.shownBank)
        return;
    const auto row = rowOfPreset_ (preset);
    // The set of rows stays as it is, so repainting the one row is enough.
    if (row >= 0)
        presetList->repaintRow (row);
}

void PluginPresetManagerComponent::presetMoved (PresetManager&, int bank, int from, int to)
{
    // Acts only if the moved preset is the one remembered for the shown bank; the selection then
    // follows it to its new place.
    if (bank != presetModel.shownBank || !juce::isPositiveAndBelow (bank, selectedPresetOfBank.size()) ||
        selectedPresetOfBank[bank] != from)
        return;
    selectedPresetOfBank.set (bank, to);
    rebuildPresetRows();
}

//==============================================================================
// The lists

int PluginPresetManagerComponent::getNumRows (ListBoxModelProxy& model)
{
    // Both lists report to this one object, so the address of the model tells which of them is
    // asking.
    if (&model == &bankModel)
        return bankRows.size();
    if (&model == &presetModel)
        return presetRows.size();
    return 0;
}

void PluginPresetManagerComponent::paintListBoxItem (ListBoxModelProxy& model, int row, juce::Graphics& g,
                                                     int width, int height, bool selected)
{
    // The row is checked because a JUCE list can ask for rows past the end when it has space left
    // to fill.
    if (&model == &bankModel && juce::isPositiveAndBelow (row, bankRows.size()))
    {
        const auto bank = bankRows[row];
        paintBankRow (g, bank, width, height, selected, isBankUsable (bank), row);
    }
    else if (&model == &presetModel && presetModel.shownBank >= 0 &&
             juce::isPositiveAndBelow (row, presetRows.size()))
    {
        const auto bank = presetModel.shownBank;
        const auto preset = presetRows[row];
        paintPresetRow (g, bank, preset, width, height, selected, isPresetUsable (bank, preset));
    }
}

void PluginPresetManagerComponent::selectedRowsChanged (ListBoxModelProxy& model, int row)
{
    if (&model == &bankModel)
    {
        const auto bank = juce::isPositiveAndBelow (row, bankRows.size()) ? bankRows[row] : -1;
        // During a rebuild the selection is only cleared for a moment, and that must not replace
        // the stored bank. shownBank follows in either case.
        if (!rebuilding)
            core.interfaceValues.set (lastSelectedBankKey, bank);
        // Must be set before the call below, which reads it to fill the preset list.
        presetModel.shownBank = bank;
        rebuildPresetRows();
    }
    else if (&model == &presetModel)
    {
        const auto bank = presetModel.shownBank;
        // Only a real selection is remembered; a cleared one leaves the bank's entry alone.
        if (row >= 0 && bank >= 0 && juce::isPositiveAndBelow (row, presetRows.size()) &&
            juce::isPositiveAndBelow (bank, selectedPresetOfBank.size()))
        {
            selectedPresetOfBank.set (bank, presetRows[row]);
            // The ids are stored at each selection because a library that has just closed can't
            // supply them any more.
            storePresetIds_();
        }
    }
}

void PluginPresetManagerComponent::listBoxItemClickedTwiceSlowly (ListBoxModelProxy& model, int row)
{
    if (&model == &bankModel && juce::isPositiveAndBelow (row, bankRows.size()))
    {
        if (isBankUsable (bankRows[row]))
            renameBank (bankRows[row]);
    }
    else if (&model == &presetModel && juce::isPositiveAndBelow (row, presetRows.size()))
    {
        const auto bank = presetModel.shownBank, preset = presetRows[row];
        // An empty slot has no name to change.
        if (isPresetUsable (bank, preset) && !userLibrary->isPresetEmpty (bank, preset))
            renamePreset (bank, preset);
    }
}

void PluginPresetManagerComponent::listBoxItemDoubleClicked (ListBoxModelProxy& model, int row,
                                                             const juce::MouseEvent& event)
{
    if (&model == &bankModel && juce::isPositiveAndBelow (row, bankRows.size()))
    {
        if (!isBankUsable (bankRows[row]))
            unusableBankActivated (bankRows[row]);
    }
    else if (&model == &presetModel && juce::isPositiveAndBelow (row, presetRows.size()))
    {
        const auto bank = presetModel.shownBank, preset = presetRows[row];
        if (!isPresetUsable (bank, preset))
        {
            unusablePresetActivated (bank, preset);
            return;
        }
        // Both clicks of a double-click on the star have already been handled by
        // listBoxItemClicked, so loading the preset as well would be wrong. An empty slot does get
        // through to loading here, unlike with the return key.
        const auto plain = isPlainLeftClick (event.mods);
        // Row events come in the row's own coordinates.
        if (showFlags && plain &&
            hitTestPresetFlag (event.getPosition(), presetList->getVisibleRowWidth(),
                               presetList->getRowHeight()))
            return;
        if (plain)
            loadPresetWithConfirmation (bank, preset);
    }
}

void PluginPresetManagerComponent::deleteKeyPressed (ListBoxModelProxy& model, int row)
{
    if (&model == &bankModel && juce::isPositiveAndBelow (row, bankRows.size()))
        deleteBank (bankRows[row], true);
    else if (&model == &presetModel && juce::isPositiveAndBelow (row, presetRows.size()))
    {
        const auto bank = presetModel.shownBank, preset = presetRows[row];
        if (!isPresetUsable (bank, preset))
            unusablePresetActivated (bank, preset);
        else if (variableSize_())
            deletePreset (bank, preset, true);
        else
            clearPreset (bank, preset, true);
    }
}

void PluginPresetManagerComponent::returnKeyPressed (ListBoxModelProxy& model, int row)
{
    if (&model == &bankModel && juce::isPositiveAndBelow (row, bankRows.size()))
    {
        if (!isBankUsable (bankRows[row]))
            unusableBankActivated (bankRows[row]);
    }
    else if (&model == &presetModel && juce::isPositiveAndBelow (row, presetRows.size()))
    {
        const auto bank = presetModel.shownBank, preset = presetRows[row];
        if (!isPresetUsable (bank, preset))
            unusablePresetActivated (bank, preset);
        else if (!userLibrary->isPresetEmpty (bank, preset))
            loadPresetWithConfirmation (bank, preset);
    }
}

juce::var PluginPresetManagerComponent::getDragSourceDescription (ListBoxModelProxy& model,
                                                                  const juce::SparseSet<int>& rows)
{
    // Only the first selected row is dragged. The description is the row, not the number of the
    // bank or preset, so whoever receives the drop has to translate it through bankRows or
    // presetRows.
    const auto row = rows.isEmpty() ? 0 : rows[0];
    // A void value tells the JUCE list not to start a drag, which keeps unusable entries in place.
    if (&model == &bankModel && juce::isPositiveAndBelow (row, bankRows.size()))
        return isBankUsable (bankRows[row]) ? juce::var (row) : juce::var();
    if (&model == &presetModel && juce::isPositiveAndBelow (row, presetRows.size()))
        return isPresetUsable (presetModel.shownBank, presetRows[row]) ? juce::var (row) : juce::var();
    return {};
}
} // namespace zq
