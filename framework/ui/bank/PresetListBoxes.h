#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
class PluginPresetManagerComponent;
class PresetManager;

// The bank list of the bank-and-preset panel. It takes ".qkb" and ".qkp" files dragged in from
// outside (bank files become banks, preset files one new bank) and its own rows dragged within
// it (the bank moves), with a line marking where the drop goes. Imports run after the drop
// callback has returned. Message thread.
class BankListBox : public juce::ListBox, public juce::FileDragAndDropTarget, public juce::DragAndDropTarget
{
public:
    BankListBox (const juce::String& name, PluginPresetManagerComponent& owner, PresetManager& library);

    int getDropRow() const noexcept { return dropRow; }
    // The insertion index a pointer at (x, y) stands for (or -1 beside the rows); stored and
    // repainted when it changed.
    void updateBankDropRow (int x, int y);

    void paintOverChildren (juce::Graphics&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    void setDropRow_ (int row);

    PluginPresetManagerComponent& owner;
    PresetManager& library;
    int dropRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankListBox)
};

// The preset list of the panel: ".qkp" files dropped between rows (banks of variable size) or
// on a slot (fixed-size banks, one file) and its own rows dragged within the shown bank.
class PresetListBox : public juce::ListBox, public juce::FileDragAndDropTarget, public juce::DragAndDropTarget
{
public:
    PresetListBox (const juce::String& name, PluginPresetManagerComponent& owner, PresetManager& library,
                   bool fixedSlots);

    int getDropRow() const noexcept { return dropRow; }
    bool hasFixedSlots() const noexcept { return fixedSlots; }
    // Target mode (a slot, or -1) for fixed slots while no row is dragged; else an insertion index.
    int presetDropRowAt (int x, int y) const;

    void paintOverChildren (juce::Graphics&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    void setDropRow_ (int row);
    bool isTargetMode_() const;

    PluginPresetManagerComponent& owner;
    PresetManager& library;
    const bool fixedSlots;
    int dropRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListBox)
};
} // namespace zq
