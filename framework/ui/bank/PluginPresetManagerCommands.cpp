// The commands of the bank-and-preset panel: its buttons, the clicks that open its menus and
// the name prompt. The menus and the actions behind them are the helpers' (banks, presets, files
// and the clipboard); the panel's operations hand over to them under their own names.
#include "framework/runtime/InterfaceUtilities.h"
#include "framework/ui/bank/PluginPresetManagerComponent.h"
#include "framework/ui/bank/PresetListBoxes.h"
#include "framework/ui/bank/PresetPanelBanks.h"
#include "framework/ui/bank/PresetPanelClipboard.h"
#include "framework/ui/bank/PresetPanelFiles.h"
#include "framework/ui/bank/PresetPanelPresets.h"
#include "framework/ui/dialogs/DesktopServices.h"

namespace zq
{
//==============================================================================
// Dialogs

bool PluginPresetManagerComponent::promptForName (juce::String& name, bool isNew, bool isPreset)
{
    // For a new bank the prompt reads "New bank" and "Enter a name for the new bank"; for an
    // existing one "Rename bank" and "Enter a new name for the bank".
    const juce::String what = isPreset ? "preset" : "bank";
    const auto title = (isNew ? "New " : "Rename ") + what;
    const auto message = "Enter a " + juce::String (isNew ? "name for the new " : "new name for the ") + what;
    // The prompt edits a copy, so name keeps its old value on Cancel. After OK it holds the
    // trimmed input, which is empty if the user typed only spaces; the answer is true in that case
    // as well.
    auto text = name;
    if (!services.promptForText (alertParent, title, message, text))
        return false;
    name = text.trim();
    return true;
}

juce::LookAndFeel& PluginPresetManagerComponent::menuLook_()
{
    // Without a look of their own the menus are drawn with the look of the panel itself.
    return menuLookAndFeel != nullptr ? *menuLookAndFeel : getLookAndFeel();
}

juce::PopupMenu::Options PluginPresetManagerComponent::menuOptions_() const
{
    return juce::PopupMenu::Options().withMousePosition().withStandardItemHeight (menuItemHeight);
}

//==============================================================================
// Buttons

void PluginPresetManagerComponent::buttonClicked (juce::Button* button)
{
    auto& library = *userLibrary;
    const auto bank = presetModel.shownBank;
    // Both numbers are -1 when nothing is selected. The order of the && below keeps isPresetUsable
    // from being asked about a negative bank or preset.
    const auto preset = selectedPreset_();
    const auto presetReady = bank >= 0 && preset >= 0 && isPresetUsable (bank, preset);

    if (button == addBankButton)
        createNewBank (-1);
    else if (button == removeBankButton)
    {
        // The list knows only rows. bankRows turns the selected one into the bank's number in the
        // library, which differs once a bank above it is hidden.
        const auto row = bankList->getSelectedRow();
        if (juce::isPositiveAndBelow (row, bankRows.size()) && bankRows[row] >= 0)
            deleteBank (bankRows[row], true);
    }
    else if (button == saveButton)
    {
        if (presetReady)
            savePresetWithConfirmation (bank, preset);
    }
    else if (button == addButton && addButton != nullptr)
    {
        // The number of presets is the index just past the last one: with 5 presets the new one is
        // added at index 5.
        if (bank >= 0)
            addPreset (bank, library.getNumPresets (bank));
    }
    else if (button == loadButton)
    {
        if (presetReady)
            loadPresetWithConfirmation (bank, preset);
    }
    else if (button == clearButton)
    {
        // Where the number of presets per bank is fixed, the slot has to stay and is only cleared;
        // otherwise the preset itself is deleted. Both calls pass true for ask.
        if (presetReady)
            variableSize_() ? deletePreset (bank, preset, true) : clearPreset (bank, preset, true);
    }
}

//==============================================================================
// Menus

juce::PopupMenu PluginPresetManagerComponent::buildBankRowMenu (int bank, bool altHeld)
{
    return banks->buildRowMenu (bank, altHeld, menuLook_());
}

juce::PopupMenu PluginPresetManagerComponent::buildPresetRowMenu (int bank, int preset, bool altHeld)
{
    return presets->buildRowMenu (bank, preset, altHeld, menuLook_());
}

juce::PopupMenu PluginPresetManagerComponent::buildBankAreaMenu()
{
    return banks->buildAreaMenu (menuLook_());
}

juce::PopupMenu PluginPresetManagerComponent::buildPresetAreaMenu()
{
    return presets->buildAreaMenu (menuLook_());
}

void PluginPresetManagerComponent::backgroundClicked (ListBoxModelProxy& model, const juce::MouseEvent& event)
{
    if (!event.mods.isPopupMenu() || userLibrary == nullptr)
        return;
    if (&model == &bankModel)
    {
        // The menu is modal, so its result is here as soon as the user has chosen. A dismissed
        // menu hands on 0.
        banks->performAreaMenu (services.showMenu (buildBankAreaMenu(), menuOptions_()));
    }
    else if (&model == &presetModel && presetModel.shownBank >= 0 && variableSize_())
    {
        // The bank is read before the modal menu opens, so the command goes to the bank that was
        // shown at the click, even if the selection changes meanwhile.
        const auto bank = presetModel.shownBank;
        presets->performAreaMenu (services.showMenu (buildPresetAreaMenu(), menuOptions_()), bank);
    }
}

void PluginPresetManagerComponent::listBoxItemClicked (ListBoxModelProxy& model, int row,
                                                       const juce::MouseEvent& event)
{
    if (userLibrary == nullptr)
        return;
    if (&model == &bankModel && juce::isPositiveAndBelow (row, bankRows.size()))
    {
        // This menu returns at once and its items carry their own actions, so no result is handled
        // here and the panel isn't touched after the menu has closed.
        if (isPopupMenuClick (event.mods))
            services.showMenuAsync (buildBankRowMenu (bankRows[row], event.mods.isAltDown()), menuOptions_());
        return;
    }
    if (&model != &presetModel || !juce::isPositiveAndBelow (row, presetRows.size()))
        return;

    const auto bank = presetModel.shownBank, preset = presetRows[row];
    // A plain left click on the star of a filled preset ends here, whether the flag is switched or
    // the preset turns out unusable. The position is relative to the row, as hitTestPresetFlag
    // expects it.
    if (showFlags && isPlainLeftClick (event.mods) && !userLibrary->isPresetEmpty (bank, preset) &&
        hitTestPresetFlag (event.getPosition(), presetList->getVisibleRowWidth(), presetList->getRowHeight()))
    {
        // The ^ 1 flips the lowest bit alone, the one that paintPresetRow draws, and keeps the
        // others: a flag value of 2 becomes 3, and 3 becomes 2 again.
        if (isPresetUsable (bank, preset))
            (void)userLibrary->setPresetFlag (bank, preset, userLibrary->getPresetFlag (bank, preset) ^ 1,
                                              true);
        else
            unusablePresetActivated (bank, preset);
        return;
    }
    if (!isPopupMenuClick (event.mods))
        return;
    if (!isPresetUsable (bank, preset))
    {
        unusablePresetActivated (bank, preset);
        return;
    }
    const auto altHeld = event.mods.isAltDown();
    // The modal menu keeps dispatching messages, so the host can delete the panel while it is
    // open. Nothing after showMenu may touch a member before the weak reference has been tested;
    // result, bank, preset and altHeld are locals for that reason.
    const juce::WeakReference<PluginPresetManagerComponent> self (this);
    const auto result = services.showMenu (buildPresetRowMenu (bank, preset, altHeld), menuOptions_());
    if (self != nullptr)
        presets->performRowMenu (result, bank, preset, altHeld);
}

//==============================================================================
// Bank actions

void PluginPresetManagerComponent::createNewBank (int index)
{
    banks->createNew (index);
}

void PluginPresetManagerComponent::renameBank (int bank)
{
    banks->rename (bank);
}

void PluginPresetManagerComponent::deleteBank (int bank, bool ask)
{
    banks->remove (bank, ask);
}

void PluginPresetManagerComponent::createBankFromFactory (int index, int factoryBank)
{
    banks->createFromFactory (index, factoryBank);
}

void PluginPresetManagerComponent::restoreBankFromFactory (int bank, int factoryBank)
{
    banks->restoreFromFactory (bank, factoryBank);
}

void PluginPresetManagerComponent::copyOrCutBank (bool cut, int bank)
{
    clipboard->copyOrCutBank (cut, bank);
}

void PluginPresetManagerComponent::pasteBank (int index)
{
    clipboard->pasteBank (index);
}

void PluginPresetManagerComponent::importBankFromFile (int index)
{
    if (!files->importBank (index))
        return;
    // A negative index stands for the end of the list, so the imported bank is the last one: with
    // 4 banks after the import, bank 3 gets selected. A closed library gives -1, which matches no
    // row.
    const auto bank = index >= 0 ? index : (userLibrary->isOpen() ? userLibrary->getNumBanks() - 1 : -1);
    bankList->selectRow (rowOfBank_ (bank));
}

void PluginPresetManagerComponent::exportBankToFile (int bank, bool inlineXml)
{
    files->exportBank (bank, inlineXml);
}

//==============================================================================
// Preset actions

void PluginPresetManagerComponent::loadPresetWithConfirmation (int bank, int preset)
{
    presets->load (bank, preset, loadsEmptySlots);
}

void PluginPresetManagerComponent::savePresetWithConfirmation (int bank, int preset)
{
    presets->save (bank, preset);
}

void PluginPresetManagerComponent::addPreset (int bank, int index)
{
    presets->add (bank, index);
}

void PluginPresetManagerComponent::renamePreset (int bank, int preset)
{
    presets->rename (bank, preset);
}

void PluginPresetManagerComponent::clearPreset (int bank, int preset, bool ask)
{
    presets->clear (bank, preset, ask);
}

void PluginPresetManagerComponent::deletePreset (int bank, int preset, bool ask)
{
    presets->remove (bank, preset, ask);
}

void PluginPresetManagerComponent::copyOrCutPreset (bool cut, int bank, int preset)
{
    clipboard->copyOrCutPreset (cut, bank, preset);
}

void PluginPresetManagerComponent::pastePreset (int bank, int preset)
{
    clipboard->pastePreset (bank, preset);
}

void PluginPresetManagerComponent::importPresetFromFile (int bank, int preset)
{
    if (!files->importPreset (bank, preset))
        return;
    // The bank is selected first because that refills presetRows, and rowOfPreset_ looks the
    // preset up there. In the other order the row would be taken from the bank shown before. A
    // negative preset stands for the last one of the bank.
    const auto shown = bank >= 0 ? bank : userLibrary->getNumBanks() - 1;
    bankList->selectRow (rowOfBank_ (shown));
    presetList->selectRow (rowOfPreset_ (preset >= 0 ? preset : userLibrary->getNumPresets (shown) - 1));
}

void PluginPresetManagerComponent::exportPresetToFile (int bank, int preset, bool inlineXml)
{
    files->exportPreset (bank, preset, inlineXml);
}
} // namespace zq
