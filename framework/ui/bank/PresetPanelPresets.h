#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
class PluginCore;
class PluginPresetManagerComponent;
class PresetManager;
class PresetPanelClipboard;
class PresetPanelQuestions;

// The preset list's work in the bank-and-preset panel: its row and empty-area menus and the
// preset actions that load, save, add, rename, clear and delete presets, with the questions
// before anything is lost. Menu results act through the panel's own operations; loads and stores
// end in the panel's onPresetLoaded and onPresetStored. Message thread; a part of the panel,
// which outlives it.
class PresetPanelPresets
{
public:
    PresetPanelPresets (PluginPresetManagerComponent& panel, PluginCore& core, PresetManager& userLibrary,
                        const PresetPanelQuestions& questions, const PresetPanelClipboard& clipboard);

    juce::PopupMenu buildRowMenu (int bank, int preset, bool altHeld, juce::LookAndFeel& look) const;
    juce::PopupMenu buildAreaMenu (juce::LookAndFeel& look) const;
    // Act on the menus' results (0: dismissed).
    void performRowMenu (int result, int bank, int preset, bool altHeld);
    void performAreaMenu (int result, int bank);

    // An empty slot loads only with loadsEmptySlots. The load may end the panel, and this.
    void load (int bank, int preset, bool loadsEmptySlots);
    void save (int bank, int preset);
    void add (int bank, int index);
    void rename (int bank, int preset);
    void clear (int bank, int preset, bool ask);
    void remove (int bank, int preset, bool ask);

private:
    bool variableSize_() const;
    bool store_ (int bank, int preset, const juce::String& name); // tells a refused store
    void showWriteFailure_();

    PluginPresetManagerComponent& panel;
    PluginCore& core;
    PresetManager& library;
    const PresetPanelQuestions& questions;
    const PresetPanelClipboard& clipboard;

    JUCE_DECLARE_NON_COPYABLE (PresetPanelPresets)
};
} // namespace zq
