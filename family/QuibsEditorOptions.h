#pragma once

#include <juce_core/juce_core.h>

// How a product configures the family toolbar; copied into the editor content, which the toolbar
// reads for its whole life. A plain value; the copy-with operations change one field each.
struct QuibsEditorOptions
{
    int presetButtonWidth = 320;
    juce::String manualFile;      // full path of the user manual; empty: no "Manual" item
    bool bankMode = false;        // the preset button opens the banks-and-presets panel
    bool exportImport = false;    // the burger menu offers export and import of presets
    bool undoRedoAtRight = false; // undo and redo sit at the toolbar's right end

    QuibsEditorOptions withManualFile (const juce::File& file) const
    {
        auto copy = *this;
        copy.manualFile = file.getFullPathName();
        return copy;
    }
    QuibsEditorOptions withPresetButtonWidth (int width) const
    {
        auto copy = *this;
        copy.presetButtonWidth = width;
        return copy;
    }
    QuibsEditorOptions withExportImport (bool offered) const
    {
        auto copy = *this;
        copy.exportImport = offered;
        return copy;
    }
};
