#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
class PresetManager;
class PresetPanelQuestions;

// The bank-and-preset panel's bank and preset files: imports and exports through the file
// choosers, started in and remembering the "lastDialogDirectory" folder, and the files dropped on
// its two lists. A file the library does not take is told with the panel's "Invalid bank" or
// "Invalid preset"; a multi-file drop goes on with the next file. Message thread; a part of
// the panel, which outlives it.
class PresetPanelFiles
{
public:
    // `panel` is what the drop's overwrite question is associated with.
    PresetPanelFiles (PresetManager& userLibrary, const PresetPanelQuestions& questions,
                      juce::Component& panel);

    // False when no file was chosen: then nothing happened and nothing is to be selected.
    bool importBank (int index);
    // False as well when the user kept the filled slot.
    bool importPreset (int bank, int preset);
    void exportBank (int bank, bool inlineXml);
    void exportPreset (int bank, int preset, bool inlineXml);

    // Dropped on the bank list at a bank index: bank files become banks from there on, preset files
    // the presets of one new bank there (with the question to go on after a refused file).
    void dropBankFiles (const juce::StringArray& files, int index);
    void dropPresetFilesAsBank (const juce::StringArray& files, int index);
    // Dropped on the preset list: one file onto a fixed slot (asking before it is overwritten), or
    // presets inserted from `target` on.
    void dropPresetFiles (const juce::StringArray& files, int bank, int target, bool fixedSlots);

private:
    bool variableSize_() const;
    juce::File startFolder_() const;
    void rememberFolder_ (const juce::File& chosen);
    juce::File chooseExportFile_ (const juce::String& name, const char* extension);
    void writeExport_ (std::unique_ptr<juce::XmlElement> element, const juce::File& file);
    void refusePreset_ (const juce::String& path);

    PresetManager& library;
    const PresetPanelQuestions& questions;
    juce::Component& panel;

    JUCE_DECLARE_NON_COPYABLE (PresetPanelFiles)
};
} // namespace zq
