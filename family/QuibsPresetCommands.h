#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <vector>

class QuibsCore;
class QuibsPresetAlerts;

namespace zq
{
class PresetManager;
}

// The name of every non-empty preset of bank 0, mapped to its slot. Names order by code point,
// case-sensitive (juce::String's <), which is the order of the flat preset menu and of
// previous / next. A name carried by several slots maps to the last of them.
using QuibsPresetNameIndex = std::map<juce::String, int>;

QuibsPresetNameIndex buildPresetNameIndex (const zq::PresetManager& library);

// The slot previous / next reaches from the preset named `current`, with wrap-around; from a name
// not in the index, next goes to the first entry and previous to the last. -1 for an empty index.
int adjacentPresetSlot (const QuibsPresetNameIndex& index, const juce::String& current, bool next);

// One line of the flat preset menu; id 0 with an empty text is a separator.
struct QuibsPresetMenuItem
{
    int id = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;

    bool isSeparator() const { return id == 0; }
    bool operator== (const QuibsPresetMenuItem& other) const
    {
        return id == other.id && text == other.text && enabled == other.enabled && ticked == other.ticked;
    }
};

// The toolbar's preset commands on the user library: the flat preset menu and its results,
// SAVE, SAVE AS, load with the unsaved-changes question, rename, delete, previous / next and the
// three commands on the initial preset. Bank mode keeps no name index and stores by the source
// preset's id instead. Message thread; every command may run modal loops through the alerts.
class QuibsPresetCommands
{
public:
    // menu ids
    enum MenuId
    {
        renameId = 1,
        deleteId = 2,
        saveAsInitialId = 3,
        restoreInitialId = 4,
        loadInitialId = 5,
        firstPresetId = 6
    };

    // The library may be null (the commands then find nothing). `index` is the owner's, kept in
    // step with the library by the owner.
    QuibsPresetCommands (QuibsCore& core, zq::PresetManager* library, const QuibsPresetNameIndex& index,
                         bool bankMode, QuibsPresetAlerts& alerts);

    // The slot of bank 0 that holds the current source preset's name, -1 when none does.
    int getCurrentPresetIndex() const;
    // The preset menu's items; altDown adds the restore item when "default.bin" exists.
    std::vector<QuibsPresetMenuItem> getMenuItems (bool altDown) const;
    // Acts on the preset menu's result (0: dismissed).
    void performMenuResult (int result);

    // A store the library refuses leaves the state unsaved and tells the user why.
    void savePresetAs();
    void savePreset();
    void loadPreset (int bank, int slot);
    // The new name; empty when cancelled or refused by the library.
    juce::String renamePreset (int slot);
    // True when the preset was deleted.
    bool deletePreset (int slot);
    void overwriteInitialPreset();
    void restoreInitialPreset();
    void loadInitialPreset();
    void loadAdjacentPreset (bool next);

    // The name prompt with its rules: trimmed, never empty, never the initial preset's name.
    // Empty when cancelled.
    juce::String promptForPresetName (bool rename, const juce::String& initialText);

    // The clock of the name proposed for a state without a name of its own.
    std::function<juce::Time()> clock = [] { return juce::Time::getCurrentTime(); };

private:
    bool confirmLosingChanges_ (const juce::String& message);
    int bankOfSourcePreset_ (int& slot) const;
    bool store_ (int bank, int slot, const juce::String& name); // tells a refused store
    void showWriteFailure_();

    QuibsCore& core;
    zq::PresetManager* library;
    const QuibsPresetNameIndex& index;
    const bool bankMode;
    QuibsPresetAlerts& alerts;
};
