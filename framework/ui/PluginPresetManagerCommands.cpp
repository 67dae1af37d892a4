// The commands of the bank-and-preset panel: buttons, menus, the name prompt and the bank and
// preset actions; files and the clipboard are its helpers'. A structure change the library
// refuses leaves its index, and so the lists, as they were: those results are dropped on purpose
// (the casts to void). A store of the current state that fails is told, since the state then
// stays unsaved.
#include "framework/plugin/PluginCore.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/PluginSetup.h"
#include "framework/runtime/InterfaceUtilities.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/ui/DesktopServices.h"
#include "framework/ui/PluginPresetManagerComponent.h"
#include "framework/ui/PresetListBoxes.h"
#include "framework/ui/PresetPanelBanks.h"
#include "framework/ui/PresetPanelClipboard.h"
#include "framework/ui/PresetPanelFiles.h"

namespace zq
{
namespace
{
// Null when there are no resources or they hold no preferences; the save command then asks before
// overwriting.
PreferencesSet* preferences()
{
    auto* resources = PluginResources::getInstance();
    return resources != nullptr ? resources->getPreferences() : nullptr;
}
} // namespace

//==============================================================================
// Dialogs

bool PluginPresetManagerComponent::confirm_ (const juce::String& title, const juce::String& message)
{
    return questions.confirm (title, message);
}

void PluginPresetManagerComponent::error_ (const juce::String& title, const juce::String& message)
{
    questions.error (title, message);
}

// Edits a copy, so a cancelled prompt returns false with `name` untouched. An accepted text is
// trimmed and may be empty: callers get true for that as well. A new preset gives "New preset" and
// "Enter a name for the new preset"; renaming a bank gives "Rename bank" and "Enter a new name for
// the bank".
bool PluginPresetManagerComponent::promptForName (juce::String& name, bool isNew, bool isPreset)
{
    const juce::String what = isPreset ? "preset" : "bank";
    const auto title = (isNew ? "New " : "Rename ") + what;
    const auto message = "Enter a " + juce::String (isNew ? "name for the new " : "new name for the ") + what;
    auto text = name;
    if (!services.promptForText (alertParent, title, message, text))
        return false;
    name = text.trim();
    return true;
}

// A popup menu is not a child of the panel and does not inherit its look, so the menus built here
// are handed this one explicitly.
juce::LookAndFeel& PluginPresetManagerComponent::menuLook_()
{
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
    const auto preset = selectedPreset_();
    // Save, load and clear need a shown bank, a selected preset and a usable slot. The index tests
    // come first, so isPresetUsable is not called with a negative index.
    const auto presetReady = bank >= 0 && preset >= 0 && isPresetUsable (bank, preset);

    if (button == addBankButton)
        createNewBank (-1);
    else if (button == removeBankButton)
    {
        // A list row is not a bank index: bankRows translates it, and a row with a negative entry
        // has no bank to delete.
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
        // An index equal to the count appends: with 12 presets, numbered 0 to 11, the new one
        // becomes 12.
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
        // Where banks vary in size the slot itself goes; otherwise it stays and is emptied. Both
        // ask first.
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

// The item numbers are the contract with dispatchPresetMenu_, which switches on them; they do not
// follow the order shown, so change both places together. An empty slot can still be a target for
// saving, importing and pasting, while the items that need content are disabled.
juce::PopupMenu PluginPresetManagerComponent::buildPresetRowMenu (int bank, int preset, bool altHeld)
{
    auto& library = *userLibrary;
    const auto filled = !library.isPresetEmpty (bank, preset);
    const auto variable = variableSize_();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook_());
    menu.addItem (1, "Rename", filled);
    menu.addSeparator();
    menu.addItem (5, "Load", filled);
    menu.addItem (6, "Save");
    if (variable)
        menu.addItem (7, "Insert");
    // An empty slot can be deleted from a bank of variable size, but in a fixed one there is
    // nothing to clear.
    menu.addItem (8, variable ? "Delete" : "Clear", variable || filled);
    menu.addSeparator();
    menu.addItem (2, "Copy", filled);
    menu.addItem (3, "Cut", filled);
    menu.addItem (4, "Paste", clipboard->hasText());
    menu.addSeparator();
    menu.addItem (9, "Import from file");
    // Alt changes only the label here; the caller passes the same flag on to the export itself.
    menu.addItem (10, altHeld ? "Export to file (inline XML)" : "Export to file", filled);
    return menu;
}

juce::PopupMenu PluginPresetManagerComponent::buildBankAreaMenu()
{
    return banks->buildAreaMenu (menuLook_());
}

// These numbers are separate from those of the row menu: here 1 pastes and 2 imports, as
// backgroundClicked reads them.
juce::PopupMenu PluginPresetManagerComponent::buildPresetAreaMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook_());
    menu.addItem (2, "Import from file");
    menu.addSeparator();
    menu.addItem (1, "Paste", clipboard->hasText());
    return menu;
}

// Handles a popup click below the rows. The bank list's menu is both built and carried out by
// `banks`. The preset list has one only when a bank is shown and sizes vary, since its commands
// name no slot and pass -1 instead.
void PluginPresetManagerComponent::backgroundClicked (ListBoxModelProxy& model, const juce::MouseEvent& event)
{
    if (!event.mods.isPopupMenu() || userLibrary == nullptr)
        return;
    if (&model == &bankModel)
    {
        banks->performAreaMenu (services.showMenu (buildBankAreaMenu(), menuOptions_()));
    }
    else if (&model == &presetModel && presetModel.shownBank >= 0 && variableSize_())
    {
        // Copied before the menu opens, so the command reaches the bank that was clicked even if
        // another is shown by the time an item is chosen.
        const auto bank = presetModel.shownBank;
        const auto result = services.showMenu (buildPresetAreaMenu(), menuOptions_());
        if (result == 1)
            pastePreset (bank, -1);
        else if (result == 2)
            importPresetFromFile (bank, -1);
    }
}

void PluginPresetManagerComponent::listBoxItemClicked (ListBoxModelProxy& model, int row,
                                                       const juce::MouseEvent& event)
{
    if (userLibrary == nullptr)
        return;
    if (&model == &bankModel && juce::isPositiveAndBelow (row, bankRows.size()))
    {
        // Shown without waiting: no result comes back to this method, unlike with the preset menu
        // further down.
        if (isPopupMenuClick (event.mods))
            services.showMenuAsync (buildBankRowMenu (bankRows[row], event.mods.isAltDown()), menuOptions_());
        return;
    }
    if (&model != &presetModel || !juce::isPositiveAndBelow (row, presetRows.size()))
        return;

    const auto bank = presetModel.shownBank, preset = presetRows[row];
    // The flag is tested before the menu. The click position is relative to the row, so it is
    // compared with the row's width and height; an empty preset has no flag to switch.
    if (showFlags && isPlainLeftClick (event.mods) && !userLibrary->isPresetEmpty (bank, preset) &&
        hitTestPresetFlag (event.getPosition(), presetList->getVisibleRowWidth(), presetList->getRowHeight()))
    {
        // The exclusive or switches the lowest bit and keeps the others: 0 becomes 1, 1 becomes 0.
        // An unusable preset keeps its flag and is reported through unusablePresetActivated.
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
    // Read once, before the menu: the key may be up again when an item is chosen, and the label
    // must agree with the export that follows.
    const auto altHeld = event.mods.isAltDown();
    // The panel can be deleted while the menu is open. Bank, preset and Alt are locals, so after
    // showMenu no member is touched until the weak reference has been tested.
    const juce::WeakReference<PluginPresetManagerComponent> self (this);
    const auto result = services.showMenu (buildPresetRowMenu (bank, preset, altHeld), menuOptions_());
    if (self != nullptr)
        dispatchPresetMenu_ (result, bank, preset, altHeld);
}

// Takes the bank and preset of the original click, not the present selection. A menu closed
// without a choice yields 0 and falls to the default.
void PluginPresetManagerComponent::dispatchPresetMenu_ (int result, int bank, int preset, bool altHeld)
{
    switch (result)
    {
        case 1:
            renamePreset (bank, preset);
            break;
        case 2:
            copyOrCutPreset (false, bank, preset);
            break;
        case 3:
            copyOrCutPreset (true, bank, preset);
            break;
        case 4:
            pastePreset (bank, preset);
            break;
        case 5:
            loadPresetWithConfirmation (bank, preset);
            break;
        case 6:
            savePresetWithConfirmation (bank, preset);
            break;
        case 7:
            // Insert is an add at the clicked position instead of at the end.
            addPreset (bank, preset);
            break;
        case 8:
            variableSize_() ? deletePreset (bank, preset, true) : clearPreset (bank, preset, true);
            break;
        case 9:
            importPresetFromFile (bank, preset);
            break;
        case 10:
            exportPresetToFile (bank, preset, altHeld);
            break;
        default:
            break;
    }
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
    // A negative index means the bank was appended: with five banks after the import, bank 4 is
    // selected. When the library is not open, -1 goes to the row lookup instead.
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
    // Tested before the question, so the user is not asked to give up changes for a load that will
    // not happen.
    if (userLibrary->isPresetEmpty (bank, preset) && !loadsEmptySlots)
        return;
    // The question appears only when there are unsaved changes and the core wants them confirmed;
    // the order of the tests keeps the dialog last.
    if (core.isDirty() && core.shouldConfirmLosingChanges() &&
        !confirm_ ("Unsaved changes", "Loading a new preset will discard unsaved changes. Continue?"))
        return;
    // Loading may end with this panel deleted; the reference is tested before any member, such as
    // the callback, is used again.
    const juce::WeakReference<PluginPresetManagerComponent> self (this);
    const auto error = core.loadPreset (*userLibrary, bank, preset);
    if (self == nullptr)
        return;
    // A message does not stop the sequence: it is shown as a warning and onPresetLoaded is still
    // called.
    if (error.isNotEmpty())
        error_ ("Warning", error);
    if (onPresetLoaded)
        onPresetLoaded (bank, preset);
}

// The one way from this panel's save and add commands to the core. False means the user has
// already been told, so callers just stop.
bool PluginPresetManagerComponent::store_ (int bank, int preset, const juce::String& name)
{
    if (core.storePreset (*userLibrary, bank, preset, name))
        return true;
    showWriteFailure_();
    return false;
}

// Takes the reason from the library's current failure state, so call it directly after the refused
// write.
void PluginPresetManagerComponent::showWriteFailure_()
{
    error_ ("Save error", PresetManager::describeWriteFailure (userLibrary->getWriteFailure()));
}

// An empty slot asks for a name, offering that of the preset the current state came from. A filled
// slot keeps its own name and may ask before it is overwritten. A refusal, a cancelled prompt or a
// failed store returns before onPresetStored.
void PluginPresetManagerComponent::savePresetWithConfirmation (int bank, int preset)
{
    auto* setup = core.getSetup();
    const auto sourceName = setup != nullptr ? setup->getSourcePresetName() : juce::String();
    const auto sourceId = setup != nullptr ? setup->getSourcePresetId() : juce::String();
    // Slots count from 0 and names from 1: slot 4 is offered as "New preset 5".
    auto name = sourceName.isNotEmpty() ? sourceName : "New preset " + juce::String (preset + 1);

    if (userLibrary->isPresetEmpty (bank, preset))
    {
        if (!promptForName (name, true, true) || !store_ (bank, preset, name))
            return;
    }
    else
    {
        auto* set = preferences();
        // Without preferences the careful answer is taken: ask.
        const auto askFirst =
            set == nullptr || (bool)set->getValue (PluginResources::confirmOverwritingPresetPreference);
        // Saving back to the preset the state came from asks nothing, whatever the preference. Ids
        // are compared, not names, since two presets can share a name.
        if (askFirst && juce::String (userLibrary->getPresetId (bank, preset)) != sourceId &&
            !confirm_ ("Overwriting preset",
                       "You are overwriting this preset, its previous content will be lost. Continue?"))
            return;
        if (!store_ (bank, preset, userLibrary->getPresetName (bank, preset)))
            return;
    }
    if (onPresetStored)
        onPresetStored (bank, preset);
}

// The name is asked for first, so a cancelled prompt leaves the library untouched; then the slot
// is made and the state stored in it.
void PluginPresetManagerComponent::addPreset (int bank, int index)
{
    auto* setup = core.getSetup();
    const auto sourceName = setup != nullptr ? setup->getSourcePresetName() : juce::String();
    auto name = sourceName.isNotEmpty() ? sourceName : "New preset " + juce::String (index + 1);
    if (!promptForName (name, true, true))
        return;
    // Only into the slot just made: when the insert was refused, `index` holds another preset.
    if (!userLibrary->insertEmptyPreset (bank, index, true))
        return showWriteFailure_();
    if (!store_ (bank, index, name))
    {
        // The empty slot would otherwise stay behind, nameless.
        (void)userLibrary->deletePreset (bank, index, true, true);
        // No message here: store_ has shown the failure already.
        return;
    }
    if (onPresetStored)
        onPresetStored (bank, index);
}

void PluginPresetManagerComponent::renamePreset (int bank, int preset)
{
    auto name = userLibrary->getPresetName (bank, preset);
    if (promptForName (name, false, true))
        (void)userLibrary->renamePreset (bank, preset, name, true);
}

// With `ask` false it clears at once, for callers that need no question. The slot stays in the
// bank.
void PluginPresetManagerComponent::clearPreset (int bank, int preset, bool ask)
{
    if (ask && !confirm_ ("Clear preset",
                          "Do you really want to clear this preset? This operation cannot be undone"))
        return;
    (void)userLibrary->clearPreset (bank, preset, true);
}

void PluginPresetManagerComponent::deletePreset (int bank, int preset, bool ask)
{
    if (ask && !confirm_ ("Delete preset",
                          "Do you really want to delete this preset? This operation cannot be undone"))
        return;
    // Tested after the question, so it holds for the library as it is when the deletion is made.
    // In a library of fixed bank size this does nothing.
    if (userLibrary->isOpen() && userLibrary->isWritable() && variableSize_())
        (void)userLibrary->deletePreset (bank, preset, true, true);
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
    // A negative bank stands for the last one: with three banks, bank 2 is shown.
    const auto shown = bank >= 0 ? bank : userLibrary->getNumBanks() - 1;
    bankList->selectRow (rowOfBank_ (shown));
    // The bank is selected first because presetRows belongs to the shown bank. A negative preset
    // means the last one: with eight presets, number 7 is selected.
    presetList->selectRow (rowOfPreset_ (preset >= 0 ? preset : userLibrary->getNumPresets (shown) - 1));
}

void PluginPresetManagerComponent::exportPresetToFile (int bank, int preset, bool inlineXml)
{
    files->exportPreset (bank, preset, inlineXml);
}
} // namespace zq
