/*
 * Carries out the preset commands on the core, which holds the current state, and on the library,
 * which holds the presets, asking the user through the alerts. Without bank mode a preset is found
 * by its name in the borrowed index; in bank mode saving finds it by the source preset's id.
 * getMenuItems and performMenuResult share one numbering of commands and slots and have to change
 * together. A question the user declines ends the command before it changes the state, the library
 * or a file.
 */
#include "family/QuibsPresetCommands.h"

#include "family/QuibsCore.h"
#include "family/QuibsPresetAlerts.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/PluginSetup.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/PreferencesSet.h"

namespace
{
const juce::String initialName (QuibsCore::initialPresetName);

juce::String quoted (const juce::String& name)
{
    return "\"" + name + "\"";
}

bool preferenceOrTrue (int id)
{
    auto* resources = zq::PluginResources::getInstance();
    auto* preferences = resources != nullptr ? resources->getPreferences() : nullptr;
    // Without preferences the answer is true, so the user is asked rather than overwritten
    // unasked.
    return preferences == nullptr || (bool)preferences->getValue (id);
}
} // namespace

QuibsPresetNameIndex buildPresetNameIndex (const zq::PresetManager& library)
{
    QuibsPresetNameIndex index;
    // Assigning through [] lets a later slot replace an earlier one: with "Lead" in slots 2 and 5
    // the index holds 5, and slot 2 cannot be reached by name.
    for (int slot = 0; slot < library.getNumPresets (0); ++slot)
        if (!library.isPresetEmpty (0, slot))
            index[library.getPresetNameRef (0, slot)] = slot;
    return index;
}

// With A in slot 4, B in 0 and C in 2, next from B gives 2, next from C wraps to 4 and previous
// from A wraps to 2.
int adjacentPresetSlot (const QuibsPresetNameIndex& index, const juce::String& current, bool next)
{
    if (index.empty())
        return -1;
    auto found = index.find (current);
    if (next)
    {
        // The second test also takes the step, so `found` is already the next entry below; the
        // first test keeps end() from being incremented.
        if (found == index.end() || ++found == index.end())
            return index.begin()->second;
        return found->second;
    }
    if (found == index.end() || found == index.begin())
        return index.rbegin()->second;
    return std::prev (found)->second;
}

//==============================================================================
QuibsPresetCommands::QuibsPresetCommands (QuibsCore& c, zq::PresetManager* l, const QuibsPresetNameIndex& i,
                                          bool bank, QuibsPresetAlerts& d)
    : core (c)
    , library (l)
    , index (i)
    , bankMode (bank)
    , alerts (d)
{
}

// The match is by name alone, not by id: a state from elsewhere that carries the name of an
// indexed preset counts as that preset.
int QuibsPresetCommands::getCurrentPresetIndex() const
{
    const auto& name = core.getSetup()->getSourcePresetName();
    if (name.isEmpty())
        return -1;
    const auto found = index.find (name);
    return found != index.end() ? found->second : -1;
}

std::vector<QuibsPresetMenuItem> QuibsPresetCommands::getMenuItems (bool altDown) const
{
    const int current = getCurrentPresetIndex();
    std::vector<QuibsPresetMenuItem> items;
    items.push_back ({renameId, "Rename", current >= 0, false});
    items.push_back ({deleteId, "Delete", current >= 0, false});
    if (altDown && core.getDefaultFile().existsAsFile())
        items.push_back ({restoreInitialId, "Restore " + initialName + " to default settings", true, false});
    items.push_back ({saveAsInitialId, "Save as " + initialName, true, false});
    items.push_back ({});
    items.push_back ({loadInitialId, initialName, core.getInitialFile().existsAsFile(), false});
    items.push_back ({});
    // Slots are shifted by firstPresetId to stay clear of the command ids: slot 0 becomes id 6,
    // slot 7 id 13. The lines follow the index's name order, not the slot order.
    for (const auto& [name, slot] : index)
        items.push_back ({slot + firstPresetId, name, true, slot == current});
    return items;
}

void QuibsPresetCommands::performMenuResult (int result)
{
    // Rename and delete hand this slot on unchecked. The menu disables both items when it is -1,
    // so a caller must not send those results then.
    const int current = getCurrentPresetIndex();
    auto* setup = core.getSetup();
    switch (result)
    {
        case 0:
            return;
        case renameId:
        {
            // The state takes the new name and keeps its preset id. An empty name, cancelled or
            // refused, leaves both as they were.
            const auto name = renamePreset (current);
            if (name.isNotEmpty())
                core.setSourcePreset ({}, name, setup->getSourcePresetId(), true);
            return;
        }
        case deleteId:
            if (deletePreset (current))
            {
                // The state outlives its preset: it keeps the name, gives up the id and is marked
                // dirty, so that a later load can ask before discarding it.
                core.setSourcePreset ({}, setup->getSourcePresetName(), {}, true);
                core.setDirty (true, true);
            }
            return;
        case saveAsInitialId:
            overwriteInitialPreset();
            return;
        case restoreInitialId:
            restoreInitialPreset();
            return;
        case loadInitialId:
            loadInitialPreset();
            return;
        default:
            // Undoes the shift made in getMenuItems: result 13 loads slot 7.
            if (result >= firstPresetId)
                loadPreset (0, result - firstPresetId);
            return;
    }
}

//==============================================================================
int QuibsPresetCommands::bankOfSourcePreset_ (int& slot) const
{
    const auto& id = core.getSetup()->getSourcePresetId();
    int bank = -1;
    slot = -1;
    // An empty id would convert to 0, so it is ruled out before the lookup. `slot` has a meaning
    // only when the returned bank is not negative.
    if (library == nullptr || id.isEmpty() || !library->findPreset (id.getLargeIntValue(), bank, slot))
        return -1;
    return bank;
}

bool QuibsPresetCommands::store_ (int bank, int slot, const juce::String& name)
{
    // The library is dereferenced here and in showWriteFailure_, so callers rule out null first.
    if (core.storePreset (*library, bank, slot, name))
        return true;
    showWriteFailure_();
    return false;
}

void QuibsPresetCommands::showWriteFailure_()
{
    // The state stays unsaved (dirty): the user is told, once, why where the library knows.
    alerts.showMessage ("Save error", zq::PresetManager::describeWriteFailure (library->getWriteFailure()),
                        "OK");
}

void QuibsPresetCommands::savePresetAs()
{
    if (library == nullptr)
        return;
    auto proposed = core.getSetup()->getSourcePresetName();
    // The prompt turns the initial preset's name down, so such a state is offered the date and
    // time instead.
    if (proposed.isEmpty() || proposed == initialName)
        proposed = clock().toString (true, true, true, false);

    const auto name = promptForPresetName (false, proposed);
    if (name.isEmpty())
        return;

    int slot = -1;
    // Bank mode stays in the source preset's bank; -1, no such preset, becomes bank 0. The slot
    // found on the way is left aside, since the new preset goes to the end.
    const int bank = bankMode ? juce::jmax (0, bankOfSourcePreset_ (slot)) : 0;
    // The count is also the number of the slot after the last: with slots 0 to 2 present, the new
    // preset is inserted at 3 and then filled.
    const int count = library->getNumPresets (bank);

    // Outside bank mode a name already in the index means overwriting that slot, since the index
    // can hold one slot per name. The comparison with the count passes over an entry beyond the
    // library's present end.
    if (!bankMode)
        if (const auto found = index.find (name); found != index.end() && found->second < count)
        {
            if (preferenceOrTrue (zq::PluginResources::confirmOverwritingPresetPreference) &&
                !alerts.askYesNo ("Overwriting preset",
                                  "You are overwriting " + quoted (name) +
                                      ", its previous content will be lost. Continue?",
                                  "Yes", "No"))
                return;
            (void)store_ (bank, found->second, name);
            return;
        }

    if (!library->insertEmptyPreset (bank, count, true))
        return showWriteFailure_();
    // A slot the store could not fill would stay behind as an empty, nameless preset.
    if (!store_ (bank, count, name))
        (void)library->removePreset (bank, count, true);
}

void QuibsPresetCommands::savePreset()
{
    if (library == nullptr)
        return;
    const auto& name = core.getSetup()->getSourcePresetName();
    // SAVE overwrites the source preset without asking. When it is not found, by id in bank mode
    // or by name otherwise, control falls through to savePresetAs, which asks for a name.
    if (bankMode)
    {
        int slot = -1;
        const int bank = bankOfSourcePreset_ (slot);
        if (bank >= 0)
        {
            (void)store_ (bank, slot, name);
            return;
        }
    }
    else if (name.isNotEmpty())
    {
        if (const auto found = index.find (name); found != index.end())
        {
            (void)store_ (0, found->second, name);
            return;
        }
    }
    savePresetAs();
}

bool QuibsPresetCommands::confirmLosingChanges_ (const juce::String& message)
{
    // True means go on: there is nothing to lose, or the core does not want the question asked.
    if (!core.isDirty() || !core.shouldConfirmLosingChanges())
        return true;
    return alerts.askYesNo ("Unsaved changes", message, "Yes", "No");
}

void QuibsPresetCommands::loadPreset (int bank, int slot)
{
    // The library is tested first, so without one no question appears.
    if (library == nullptr ||
        !confirmLosingChanges_ ("Loading a new preset will discard unsaved changes. Continue?"))
        return;
    const auto error = core.loadPreset (*library, bank, slot);
    if (error.isNotEmpty())
        alerts.showMessage ("Load error", error, "OK");
}

juce::String QuibsPresetCommands::renamePreset (int slot)
{
    if (library == nullptr)
        return {};
    const auto name = promptForPresetName (true, library->getPresetNameRef (0, slot));
    // A rename the library refuses leaves the menu as it was, and the state keeps its name.
    if (name.isEmpty() || !library->renamePreset (0, slot, name, true))
        return {};
    return name;
}

bool QuibsPresetCommands::deletePreset (int slot)
{
    if (library == nullptr)
        return false;
    const auto confirmed = alerts.askYesNo ("Delete preset",
                                            "You are deleting " + quoted (library->getPresetName (0, slot)) +
                                                ", its content will be lost. Continue?",
                                            "Yes", "No");
    // A delete the library refuses leaves the preset, and the state still points to it.
    return confirmed && library->removePreset (0, slot, true);
}

void QuibsPresetCommands::overwriteInitialPreset()
{
    if (!alerts.askYesNo ("Overwriting " + initialName,
                          "You are overwriting the " + initialName +
                              ", its previous content will be lost. Continue?",
                          "Yes", "No"))
        return;
    const auto error = writeStateToFile (core, core.getInitialFile(), true, initialName, {});
    if (error.isNotEmpty())
        alerts.showMessage ("Save error", error, "OK");
}

void QuibsPresetCommands::restoreInitialPreset()
{
    if (!alerts.askYesNo ("Restore " + initialName,
                          "You are restoring the " + initialName +
                              " to its default state, its previous content will be lost. Continue?",
                          "Yes", "No"))
        return;
    // The whole file is replaced by a rename, so a failure keeps the old one.
    juce::MemoryBlock content;
    const auto& initial = core.getInitialFile();
    // The replacement comes last in the chain, so a default file that is missing, unreadable or
    // empty stops it before the initial preset is touched. The state in the core stays as it is
    // until the initial preset is loaded.
    const bool restored = core.getDefaultFile().loadFileAsData (content) && content.getSize() > 0 &&
                          !initial.isDirectory() &&
                          initial.replaceWithData (content.getData(), content.getSize());
    if (!restored)
        alerts.showMessage ("Restore error", "Unable to restore default content for initial preset", "OK");
}

void QuibsPresetCommands::loadInitialPreset()
{
    // Reads a file, not the library, so it also works when the library is null.
    if (!confirmLosingChanges_ ("Loading a new preset will discard unsaved changes. Continue?"))
        return;
    const auto error = core.loadFromFile (core.getInitialFile(), initialName, {});
    if (error.isNotEmpty())
        alerts.showMessage ("Load error", error, "OK");
}

void QuibsPresetCommands::loadAdjacentPreset (bool next)
{
    // Bank mode steps through all banks; the toolbar does that itself.
    if (bankMode)
        return;
    // Goes through loadPreset, so stepping also asks about unsaved changes. With a single preset
    // in the index, both directions load that one.
    const int slot = adjacentPresetSlot (index, core.getSetup()->getSourcePresetName(), next);
    if (slot >= 0)
        loadPreset (0, slot);
}

juce::String QuibsPresetCommands::promptForPresetName (bool rename, const juce::String& initialText)
{
    // Closes the prompt on every way out, by a name or by cancelling. Between runs of the loop it
    // stays open, which keeps the typed text.
    struct PromptCloser
    {
        ~PromptCloser() { alerts.endNamePrompt(); }
        QuibsPresetAlerts& alerts;
    } closer{alerts};

    auto text = initialText;
    while (alerts.runNamePrompt (rename, text))
    {
        // "  Lead " is returned as "Lead". A blank entry runs the prompt again without a message,
        // the reserved name after one.
        const auto name = text.trim();
        if (name == initialName)
            alerts.showMessage (
                "Reserved name",
                quoted (name) + " is a reserved name and it cannot be used for a regular preset", "OK");
        else if (name.isNotEmpty())
            return name;
    }
    return {};
}
