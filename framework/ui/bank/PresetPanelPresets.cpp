// A structure change the library refuses leaves its index, and so the lists, as they were: those
// results are dropped on purpose (the casts to void). A store of the current state that fails is
// told, since the state then stays unsaved.
#include "framework/ui/bank/PresetPanelPresets.h"

#include "framework/plugin/PluginCore.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/PluginSetup.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/ui/bank/PluginPresetManagerComponent.h"
#include "framework/ui/bank/PresetPanelClipboard.h"
#include "framework/ui/bank/PresetPanelQuestions.h"

namespace zq
{
namespace
{
// Null when there is no PluginResources instance, or when it has no preferences; a caller must
// allow for both. save() takes null to mean that it should ask before overwriting.
PreferencesSet* preferences()
{
    auto* resources = PluginResources::getInstance();
    return resources != nullptr ? resources->getPreferences() : nullptr;
}
} // namespace

// Only references are stored here, so the panel, core, library, questions and clipboard must all
// outlive this object.
PresetPanelPresets::PresetPanelPresets (PluginPresetManagerComponent& owner, PluginCore& coreToUse,
                                        PresetManager& userLibrary, const PresetPanelQuestions& q,
                                        const PresetPanelClipboard& c)
    : panel (owner)
    , core (coreToUse)
    , library (userLibrary)
    , questions (q)
    , clipboard (c)
{
}

// A count of zero or less means banks whose lists grow and shrink; a positive count means a fixed
// row of slots. The answer decides whether the menu offers Insert, and whether item 8 deletes the
// entry or only clears the slot.
bool PresetPanelPresets::variableSize_() const
{
    return library.getPresetsPerBank() <= 0;
}

//==============================================================================
// Menus

juce::PopupMenu PresetPanelPresets::buildRowMenu (int bank, int preset, bool altHeld,
                                                  juce::LookAndFeel& look) const
{
    // The item numbers below are a contract with performRowMenu and do not follow the display
    // order, so an item can move freely but a changed number must change in both places.
    const auto filled = !library.isPresetEmpty (bank, preset);
    const auto variable = variableSize_();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    menu.addItem (1, "Rename", filled);
    menu.addSeparator();
    menu.addItem (5, "Load", filled);
    menu.addItem (6, "Save");
    if (variable)
        menu.addItem (7, "Insert");
    // One number serves both wordings, and performRowMenu asks variableSize_() again to choose the
    // action. In a variable list even an empty entry takes up a place and can be deleted; an empty
    // fixed slot has nothing to clear, so the item is greyed out.
    menu.addItem (8, variable ? "Delete" : "Clear", variable || filled);
    menu.addSeparator();
    menu.addItem (2, "Copy", filled);
    menu.addItem (3, "Cut", filled);
    menu.addItem (4, "Paste", clipboard.hasText());
    menu.addSeparator();
    menu.addItem (9, "Import from file");
    // Both labels give result 10. The caller has to pass the same altHeld to performRowMenu, or
    // the export would not match the label the user chose.
    menu.addItem (10, altHeld ? "Export to file (inline XML)" : "Export to file", filled);
    return menu;
}

// These numbers are separate from the row menu's: 1 is Paste here but Rename there. The result
// therefore belongs to performAreaMenu only.
juce::PopupMenu PresetPanelPresets::buildAreaMenu (juce::LookAndFeel& look) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    menu.addItem (2, "Import from file");
    menu.addSeparator();
    menu.addItem (1, "Paste", clipboard.hasText());
    return menu;
}

void PresetPanelPresets::performRowMenu (int result, int bank, int preset, bool altHeld)
{
    // Each action goes through the panel rather than straight to the methods below, so whatever
    // the panel's own operations add is kept. A dismissed menu gives 0 and ends in the default
    // branch.
    switch (result)
    {
        case 1:
            panel.renamePreset (bank, preset);
            break;
        case 2:
            panel.copyOrCutPreset (false, bank, preset);
            break;
        case 3:
            panel.copyOrCutPreset (true, bank, preset);
            break;
        case 4:
            panel.pastePreset (bank, preset);
            break;
        case 5:
            panel.loadPresetWithConfirmation (bank, preset);
            break;
        case 6:
            panel.savePresetWithConfirmation (bank, preset);
            break;
        case 7:
            panel.addPreset (bank, preset);
            break;
        case 8:
            // The last argument asks for the confirmation question, since neither action can be
            // undone.
            variableSize_() ? panel.deletePreset (bank, preset, true)
                            : panel.clearPreset (bank, preset, true);
            break;
        case 9:
            panel.importPresetFromFile (bank, preset);
            break;
        case 10:
            panel.exportPresetToFile (bank, preset, altHeld);
            break;
        default:
            break;
    }
}

void PresetPanelPresets::performAreaMenu (int result, int bank)
{
    // No row was hit, so -1 is passed in place of a preset index.
    if (result == 1)
        panel.pastePreset (bank, -1);
    else if (result == 2)
        panel.importPresetFromFile (bank, -1);
}

//==============================================================================
// Actions

void PresetPanelPresets::load (int bank, int preset, bool loadsEmptySlots)
{
    if (library.isPresetEmpty (bank, preset) && !loadsEmptySlots)
        return;
    // The tests run from left to right, so the dialog appears only when the state is dirty and the
    // core wants the question. Answering "No" leaves the current state untouched.
    if (core.isDirty() && core.shouldConfirmLosingChanges() &&
        !questions.confirm ("Unsaved changes",
                            "Loading a new preset will discard unsaved changes. Continue?"))
        return;
    // Taken before the load, because afterwards neither `panel` nor any member of this object can
    // be touched until the reference has been tested.
    const juce::WeakReference<PluginPresetManagerComponent> self (&panel);
    const auto error = core.loadPreset (library, bank, preset);
    // The load may have closed the panel, and this with it.
    if (self == nullptr)
        return;
    // A message does not cut the sequence short: onPresetLoaded is called after the warning as
    // well.
    if (error.isNotEmpty())
        questions.error ("Warning", error);
    if (self->onPresetLoaded)
        self->onPresetLoaded (bank, preset);
}

// On false the user has already seen the error box, so callers only have to back out and must not
// report it again.
bool PresetPanelPresets::store_ (int bank, int preset, const juce::String& name)
{
    if (core.storePreset (library, bank, preset, name))
        return true;
    showWriteFailure_();
    return false;
}

// The reason is read from the library at this moment, so this belongs directly after the refused
// write, before another library operation.
void PresetPanelPresets::showWriteFailure_()
{
    questions.error ("Save error", PresetManager::describeWriteFailure (library.getWriteFailure()));
}

void PresetPanelPresets::save (int bank, int preset)
{
    auto* setup = core.getSetup();
    const auto sourceName = setup != nullptr ? setup->getSourcePresetName() : juce::String();
    const auto sourceId = setup != nullptr ? setup->getSourcePresetId() : juce::String();
    // Preset indexes start at 0 but the suggested name counts from 1: without a source name, slot
    // 0 gets "New preset 1".
    auto name = sourceName.isNotEmpty() ? sourceName : "New preset " + juce::String (preset + 1);

    // An empty slot needs a name from the user, who can cancel the save there. A filled slot keeps
    // its own name and at most asks about overwriting.
    if (library.isPresetEmpty (bank, preset))
    {
        if (!panel.promptForName (name, true, true) || !store_ (bank, preset, name))
            return;
    }
    else
    {
        auto* set = preferences();
        const auto askFirst =
            set == nullptr || (bool)set->getValue (PluginResources::confirmOverwritingPresetPreference);
        // Saving back over the preset the current state came from needs no question; only a
        // different id does. With the preference switched off, the overwrite goes ahead unasked.
        if (askFirst && juce::String (library.getPresetId (bank, preset)) != sourceId &&
            !questions.confirm (
                "Overwriting preset",
                "You are overwriting this preset, its previous content will be lost. Continue?"))
            return;
        // The slot's present name is passed on, not the suggestion in `name`, so overwriting never
        // renames a preset.
        if (!store_ (bank, preset, library.getPresetName (bank, preset)))
            return;
    }
    if (panel.onPresetStored)
        panel.onPresetStored (bank, preset);
}

void PresetPanelPresets::add (int bank, int index)
{
    auto* setup = core.getSetup();
    const auto sourceName = setup != nullptr ? setup->getSourcePresetName() : juce::String();
    auto name = sourceName.isNotEmpty() ? sourceName : "New preset " + juce::String (index + 1);
    // The name comes first, so that cancelling leaves the list without a new entry.
    if (!panel.promptForName (name, true, true))
        return;
    // Only into the slot just made: when the insert was refused, `index` holds another preset.
    if (!library.insertEmptyPreset (bank, index, true))
        return showWriteFailure_();
    if (!store_ (bank, index, name))
    {
        // The empty slot would otherwise stay behind, nameless.
        (void)library.deletePreset (bank, index, true, true);
        return;
    }
    if (panel.onPresetStored)
        panel.onPresetStored (bank, index);
}

// The dialog starts from the present name and hands the edited one back through `name`; cancelling
// skips the library call.
void PresetPanelPresets::rename (int bank, int preset)
{
    auto name = library.getPresetName (bank, preset);
    if (panel.promptForName (name, false, true))
        (void)library.renamePreset (bank, preset, name, true);
}

// Empties the slot but keeps its place, unlike remove(). With `ask` false it acts at once, so such
// a caller must have settled the question already.
void PresetPanelPresets::clear (int bank, int preset, bool ask)
{
    if (ask &&
        !questions.confirm ("Clear preset",
                            "Do you really want to clear this preset? This operation cannot be undone"))
        return;
    (void)library.clearPreset (bank, preset, true);
}

void PresetPanelPresets::remove (int bank, int preset, bool ask)
{
    if (ask &&
        !questions.confirm ("Delete preset",
                            "Do you really want to delete this preset? This operation cannot be undone"))
        return;
    // Entries are taken out only where banks have a variable size; with fixed slots nothing
    // happens, because deleting would shift the presets behind it.
    if (library.isOpen() && library.isWritable() && variableSize_())
        (void)library.deletePreset (bank, preset, true, true);
}
} // namespace zq
