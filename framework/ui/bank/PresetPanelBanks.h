#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
class PluginPresetManagerComponent;
class PresetManager;
class PresetPanelClipboard;
class PresetPanelQuestions;

// The bank list's work in the bank-and-preset panel: its row and empty-area menus and the bank
// actions that create, rename, delete and restore banks, the factory library's banks offered as
// sources. Menu items act through the panel's own operations, finding their bank again by id
// when they run. Message thread; a part of the panel, which outlives it.
class PresetPanelBanks
{
public:
    PresetPanelBanks (PluginPresetManagerComponent& panel, PresetManager& userLibrary,
                      PresetManager* factoryLibrary, const PresetPanelQuestions& questions,
                      const PresetPanelClipboard& clipboard);

    // 0 when the factory library is missing or closed.
    int numFactoryBanks() const;
    // The bank's index now, -1 when it is gone.
    int indexOfId (juce::int64 bankId) const;

    juce::PopupMenu buildRowMenu (int bank, bool altHeld, juce::LookAndFeel& look) const;
    juce::PopupMenu buildAreaMenu (juce::LookAndFeel& look) const;
    // Acts on the empty-area menu's result (0: dismissed).
    void performAreaMenu (int result);

    void createNew (int index);
    void rename (int bank);
    void remove (int bank, bool ask);
    void createFromFactory (int index, int factoryBank);
    void restoreFromFactory (int bank, int factoryBank);

private:
    PluginPresetManagerComponent& panel;
    PresetManager& library;
    PresetManager* const factoryLibrary;
    const PresetPanelQuestions& questions;
    const PresetPanelClipboard& clipboard;

    JUCE_DECLARE_NON_COPYABLE (PresetPanelBanks)
};
} // namespace zq
