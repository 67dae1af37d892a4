// A structure change the library refuses leaves its index, and so the lists, as they were: those
// results are dropped on purpose (the casts to void).
#include "framework/ui/bank/PresetPanelBanks.h"

#include "framework/presets/PresetFiles.h"
#include "framework/presets/PresetManager.h"
#include "framework/ui/bank/PluginPresetManagerComponent.h"
#include "framework/ui/bank/PresetPanelClipboard.h"
#include "framework/ui/bank/PresetPanelQuestions.h"

namespace zq
{
// Stores only references and the factory pointer. That pointer may be null, so the methods below
// either test it or loop over a count that is 0 in that case.
PresetPanelBanks::PresetPanelBanks (PluginPresetManagerComponent& owner, PresetManager& userLibrary,
                                    PresetManager* factory, const PresetPanelQuestions& q,
                                    const PresetPanelClipboard& c)
    : panel (owner)
    , library (userLibrary)
    , factoryLibrary (factory)
    , questions (q)
    , clipboard (c)
{
}

// Both menus take their shape from this count. A result of 0 also keeps their loops from reaching
// through a null factory pointer.
int PresetPanelBanks::numFactoryBanks() const
{
    return factoryLibrary != nullptr && factoryLibrary->isOpen() ? factoryLibrary->getNumBanks() : 0;
}

int PresetPanelBanks::indexOfId (juce::int64 bankId) const
{
    // The lock is held for the whole scan, so the bank count and the ids are read together. It is
    // released on return, so the index is good only for immediate use; a caller that waits should
    // keep the id instead.
    const juce::ScopedReadLock sl (library.getLock());
    for (int bank = 0; bank < library.getNumBanks(); ++bank)
        if (library.getBankId (bank) == bankId)
            return bank;
    return -1;
}

//==============================================================================
// Menus

juce::PopupMenu PresetPanelBanks::buildRowMenu (int bank, bool altHeld, juce::LookAndFeel& look) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    const auto factoryBanks = numFactoryBanks();
    // The row's index can shift while the menu is open, for instance when a bank is inserted above
    // it, so the items carry the id.
    const auto bankId = library.getBankId (bank);
    // Turns null when the panel is deleted, so an item chosen after that does nothing.
    const juce::WeakReference<PluginPresetManagerComponent> self (&panel);

    // The menu runs after this call: each item finds its bank again by id before it acts.
    const auto withBank = [self, bankId] (std::function<void (PluginPresetManagerComponent&, int)> action)
    {
        // Everything is captured by value because the items outlive this call. The object itself
        // is not captured: the panel is reached through the weak reference alone.
        return [self, bankId, action]
        {
            // If the bank has been deleted meanwhile, the lookup gives -1 and the action is
            // skipped rather than run on another bank.
            if (auto* panel = self.get())
                if (const auto now = panel->getBanks().indexOfId (bankId); now >= 0)
                    action (*panel, now);
        };
    };
    // Adds a second check for actions that need the bank's content. It is made when the item runs,
    // not when the menu is built, and a bank that fails it goes to unusableBankActivated instead
    // of the action.
    const auto usable = [withBank] (std::function<void (PluginPresetManagerComponent&, int)> action)
    {
        return withBank ([action] (PluginPresetManagerComponent& panel, int b)
                         { panel.isBankUsable (b) ? action (panel, b) : panel.unusableBankActivated (b); });
    };

    menu.addItem ("Rename", usable ([] (auto& panel, int b) { panel.renameBank (b); }));
    menu.addSeparator();
    // Without factory banks a plain item is enough; otherwise the same choice moves into a submenu
    // with one entry per factory bank. The clicked bank's current index is passed on as the
    // position.
    if (factoryBanks == 0)
        menu.addItem ("Create new", withBank ([] (auto& panel, int b) { panel.createNewBank (b); }));
    else
    {
        juce::PopupMenu create;
        create.addItem ("Empty bank", withBank ([] (auto& panel, int b) { panel.createNewBank (b); }));
        create.addSeparator();
        // The factory bank is captured by its index i, unlike the user's bank, which is found
        // again by id. Banks that isBankAllowed rejects are listed but disabled.
        for (int i = 0; i < factoryBanks; ++i)
            create.addItem ("From factory bank: " + factoryLibrary->getBankName (i),
                            factoryLibrary->isBankAllowed (i), false,
                            withBank ([i] (auto& panel, int b) { panel.createBankFromFactory (b, i); }));
        menu.addSubMenu ("Create new...", create);
    }
    // Uses withBank, not usable, so a bank that isBankUsable rejects can still be deleted.
    // Creating, pasting and importing are open to such a bank for the same reason: they do not
    // need its content.
    menu.addItem ("Delete", withBank ([] (auto& panel, int b) { panel.deleteBank (b, true); }));
    if (factoryBanks > 0)
    {
        juce::PopupMenu restore;
        for (int i = 0; i < factoryBanks; ++i)
            restore.addItem (factoryLibrary->getBankName (i), factoryLibrary->isBankAllowed (i), false,
                             usable ([i] (auto& panel, int b) { panel.restoreBankFromFactory (b, i); }));
        menu.addSubMenu ("Restore from factory bank...", restore);
    }
    menu.addSeparator();
    menu.addItem ("Copy", usable ([] (auto& panel, int b) { panel.copyOrCutBank (false, b); }));
    menu.addItem ("Cut", usable ([] (auto& panel, int b) { panel.copyOrCutBank (true, b); }));
    // Enabled for any clipboard text at the time the menu is built. Whether the text is really a
    // bank is found out only on pasting.
    menu.addItem ("Paste", clipboard.hasText(), false,
                  withBank ([] (auto& panel, int b) { panel.pasteBank (b); }));
    menu.addSeparator();
    menu.addItem ("Import from file", withBank ([] (auto& panel, int b) { panel.importBankFromFile (b); }));
    // The modifier state is captured along with the label, so the export does what the item said
    // even if the key is released before the click.
    menu.addItem (altHeld ? "Export to file (inline XML)" : "Export to file",
                  usable ([altHeld] (auto& panel, int b) { panel.exportBankToFile (b, altHeld); }));
    return menu;
}

juce::PopupMenu PresetPanelBanks::buildAreaMenu (juce::LookAndFeel& look) const
{
    // Unlike the row menu, this one has no callbacks: its items carry result ids that
    // performAreaMenu decodes, so the two must change together. Ids 1 to 3 are fixed and factory
    // bank i gets 4 + i, which must stay the last range because it is open-ended.
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    const auto factoryBanks = numFactoryBanks();
    if (factoryBanks > 0)
    {
        juce::PopupMenu create;
        create.addItem (3, "Empty bank");
        create.addSeparator();
        for (int i = 0; i < factoryBanks; ++i)
            create.addItem (4 + i, "From factory bank: " + factoryLibrary->getBankName (i),
                            factoryLibrary->isBankAllowed (i));
        menu.addSubMenu ("Create new...", create);
    }
    else
        menu.addItem (3, "Create new");
    menu.addItem (2, "Import from file");
    menu.addSeparator();
    menu.addItem (1, "Paste", clipboard.hasText());
    return menu;
}

void PresetPanelBanks::performAreaMenu (int result)
{
    // No row was clicked, so -1 is passed as the index. A result of 4 or more is a factory bank:
    // the third one has i = 2 and id 6, and 6 - 4 gives 2 again. A dismissed menu returns 0, which
    // matches no branch.
    if (result == 1)
        panel.pasteBank (-1);
    else if (result == 2)
        panel.importBankFromFile (-1);
    else if (result == 3)
        panel.createNewBank (-1);
    else if (result >= 4)
        panel.createBankFromFactory (-1, result - 4);
}

//==============================================================================
// Actions

void PresetPanelBanks::createNew (int index)
{
    // The default name goes into the prompt, and no bank is inserted unless the prompt returns
    // true.
    juce::String name ("New bank");
    if (panel.promptForName (name, true, false))
        (void)library.insertBank (index, name, {}, true);
}

void PresetPanelBanks::rename (int bank)
{
    // The prompt starts from the current name; when it returns false the bank is left alone.
    auto name = library.getBankName (bank);
    if (panel.promptForName (name, false, false))
        (void)library.renameBank (bank, name, true);
}

void PresetPanelBanks::remove (int bank, bool ask)
{
    // With ask false the question is skipped and the bank is deleted at once.
    if (ask && !questions.confirm ("Delete bank",
                                   "Do you really want to delete this bank? This operation cannot be undone"))
        return;
    (void)library.deleteBank (bank, true);
}

void PresetPanelBanks::createFromFactory (int index, int factoryBank)
{
    if (factoryLibrary == nullptr || !factoryLibrary->isOpen())
        return;
    // The copy travels as an exported element that passes checkedBank first. If that yields null,
    // nothing is inserted and no message appears.
    if (auto element = PresetFiles::checkedBank (
            factoryLibrary->exportBank (factoryLibrary->getBankId (factoryBank), false)))
        (void)library.importBank (index, std::move (element), {}, true);
}

void PresetPanelBanks::restoreFromFactory (int bank, int factoryBank)
{
    // An empty bank has nothing to lose, so the question is put only when there is content.
    // Declining ends here, before the factory library is read.
    if (!library.isBankEmpty (bank, false) &&
        !questions.confirm (
            "Restore bank",
            "The current content of this bank will be entirely replaced with factory presets. Continue?"))
        return;
    if (factoryLibrary == nullptr || !factoryLibrary->isOpen())
        return;
    // The factory bank is read whole first; the user's bank goes only together with its replacement.
    auto element = PresetFiles::checkedBank (
        factoryLibrary->exportBank (factoryLibrary->getBankId (factoryBank), false));
    // Validation has to come before replaceBank, which takes ownership of the element. A null or
    // rejected element leaves the user's bank untouched, without a message.
    if (element == nullptr || !library.validateBankXml (element.get()))
        return;
    (void)library.replaceBank (bank, std::move (element), true);
}
} // namespace zq
