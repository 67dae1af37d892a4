/*
 * Moves banks and presets between the user library and files, through file choosers or through
 * files dropped on the lists. An import reads a file into an XML element, hands it to the library
 * and reports an error when either step fails. An export picks and confirms the destination first,
 * then takes the element from the library and writes it. The choosers share one remembered folder,
 * kept in the plugin preferences. Dropped files are handled one after another, and the insert
 * position advances only past those the library accepted.
 */
#include "framework/ui/bank/PresetPanelFiles.h"

#include "framework/plugin/PluginResources.h"
#include "framework/presets/PresetFiles.h"
#include "framework/presets/PresetManager.h"
#include "framework/ui/bank/PresetPanelQuestions.h"

namespace zq
{
namespace
{
// Null when there is no PluginResources instance; the result is handed to dialogFolder as it is.
PreferencesSet* preferences()
{
    auto* resources = PluginResources::getInstance();
    return resources != nullptr ? resources->getPreferences() : nullptr;
}

// The panel's folder: any absolute path stored, else the desktop folder; stored quietly.
const PresetFiles::RememberedFolder dialogFolder{
    PluginResources::lastDialogDirectoryPreference, {juce::File::userDesktopDirectory}, false, false};

// Built without the path check of the ordinary File constructor, since the string is only taken
// apart for a message. "/a/Warm.qkp" gives "Warm.qkp".
juce::String fileNameOf (const juce::String& path)
{
    return juce::File::createFileWithoutCheckingPath (path).getFileName();
}

// The name offered to the library along with an imported preset: "/a/Warm.qkp" gives "Warm".
juce::String nameHintOf (const juce::String& path)
{
    return juce::File::createFileWithoutCheckingPath (path).getFileNameWithoutExtension();
}
} // namespace

PresetPanelFiles::PresetPanelFiles (PresetManager& userLibrary, const PresetPanelQuestions& q,
                                    juce::Component& owner)
    : library (userLibrary)
    , questions (q)
    , panel (owner)
{
}

// Decides whether an imported preset is inserted (true) or overwrites the slot it is aimed at
// (false).
bool PresetPanelFiles::variableSize_() const
{
    return library.getPresetsPerBank() <= 0;
}

//==============================================================================
// The choosers

juce::File PresetPanelFiles::startFolder_() const
{
    return dialogFolder.startFolder (preferences());
}

// Stores the folder, not the file. Imports and exports share it, so the next chooser of either
// kind starts there.
void PresetPanelFiles::rememberFolder_ (const juce::File& chosen)
{
    dialogFolder.remember (preferences(), chosen.getParentDirectory());
}

// Returns false only when the chooser was cancelled. A file that turns out invalid still gives
// true, after its error message.
bool PresetPanelFiles::importBank (int index)
{
    auto file = questions.services.chooseFileToOpen ("Choose file", startFolder_(), PresetFiles::bankPattern);
    if (file == juce::File())
        return false;
    // Remembered before the file is read, so the folder sticks even if the import then fails.
    rememberFolder_ (file);
    file = PresetFiles::withDefaultExtension (file, PresetFiles::bankExtension);
    auto element = PresetFiles::readBank (file);
    if (element == nullptr || !library.importBank (index, std::move (element), {}, true))
        questions.error ("Invalid bank", "The file does not contain a valid bank for this product");
    return true;
}

// Returns false when the chooser is cancelled or the replacement declined, and true otherwise,
// including after an error message.
bool PresetPanelFiles::importPreset (int bank, int preset)
{
    auto file =
        questions.services.chooseFileToOpen ("Choose file", startFolder_(), PresetFiles::presetPattern);
    if (file == juce::File())
        return false;
    rememberFolder_ (file);
    file = PresetFiles::withDefaultExtension (file, PresetFiles::presetExtension);
    auto element = PresetFiles::readPreset (file);
    // Only an occupied slot in a fixed-size bank is at risk, so only then is the question asked.
    // The file has been read by now, but a bad one is reported only after the answer.
    if (!variableSize_() && !library.isPresetEmpty (bank, preset) &&
        !questions.confirm ("Replacing preset",
                            "You are replacing this preset, its previous content will be lost. Continue?"))
        return false;
    if (element == nullptr || !library.importPreset (variableSize_(), bank, preset, std::move (element),
                                                     file.getFileNameWithoutExtension(), true))
        questions.error ("Invalid preset", "The file does not contain a valid preset for this product");
    return true;
}

// Returns an empty File when the user cancels or refuses to overwrite; both exports take that as
// the signal to stop.
juce::File PresetPanelFiles::chooseExportFile_ (const juce::String& name, const char* extension)
{
    auto file = questions.services.chooseFileToSave (
        "Choose destination file", startFolder_().getChildFile (PresetFiles::fileNameFor (name, extension)),
        juce::String ("*") + extension);
    if (file == juce::File())
        return {};
    rememberFolder_ (file);
    // A typed "Lead" gets the extension, as in "Lead.qkp", while a name that already has one, such
    // as "Lead.xml", is kept.
    if (PresetFiles::extensionOf (file.getFullPathName()).isEmpty())
    {
        // The chooser warned about the name it was given, not about this one.
        file = file.withFileExtension (extension);
        if (file.exists() &&
            !questions.confirm ("Replace file", "\"" + file.getFullPathName() +
                                                    "\" already exists. Do you want to replace it?"))
            return {};
    }
    return file;
}

// Takes over the element. A null one, from an export that produced nothing, gets the same message
// as a failed write.
void PresetPanelFiles::writeExport_ (std::unique_ptr<juce::XmlElement> element, const juce::File& file)
{
    if (element == nullptr || !PresetFiles::write (*element, file))
        questions.error ("Export error", "Unable to write the file:\n" + file.getFullPathName());
}

void PresetPanelFiles::exportBank (int bank, bool inlineXml)
{
    const auto file = chooseExportFile_ (library.getBankName (bank), PresetFiles::bankExtension);
    if (file == juce::File())
        return;
    std::unique_ptr<juce::XmlElement> element;
    {
        // Covers the id lookup and the export together, and ends before the disk is written so
        // that slow file work does not hold the lock.
        const juce::ScopedReadLock sl (library.getLock());
        element = library.exportBank (library.getBankId (bank), inlineXml);
    }
    writeExport_ (std::move (element), file);
}

void PresetPanelFiles::exportPreset (int bank, int preset, bool inlineXml)
{
    // The destination is settled first, so a cancelled chooser exports nothing.
    const auto file = chooseExportFile_ (library.getPresetName (bank, preset), PresetFiles::presetExtension);
    if (file == juce::File())
        return;
    writeExport_ (library.exportPreset (bank, preset, inlineXml), file);
}

//==============================================================================
// Drops

void PresetPanelFiles::dropBankFiles (const juce::StringArray& files, int index)
{
    // Advances only past accepted banks, which keeps them adjacent and in the order dropped. With
    // index 2 and three files of which the second is invalid, the first goes to 2 and the third to
    // 3.
    auto i = index;
    for (const auto& path : files)
    {
        auto element = PresetFiles::readBank (juce::File (path));
        if (element != nullptr && library.importBank (i, std::move (element), {}, true))
            ++i;
        else
            questions.error ("Invalid bank",
                             fileNameOf (path) + " does not contain a valid bank for this product");
    }
}

void PresetPanelFiles::dropPresetFilesAsBank (const juce::StringArray& files, int index)
{
    auto count = files.size();
    const auto perBank = library.getPresetsPerBank();
    // A fixed-size bank cannot hold more presets than it has slots: with 128 slots and 200 files,
    // only the first 128 files are tried, and invalid ones among them are not made up for by later
    // files.
    if (perBank > 0 && perBank < count)
        count = perBank;
    // The bank must exist before presets can go into it, and index then addresses it below. If the
    // library refuses it, no file is read.
    if (!library.insertBank (index, "New bank", {}, true))
        return;
    // Moves on only after a successful import, so skipped files leave no gaps: if files 0 and 2
    // are valid, they land in slots 0 and 1.
    int slot = 0;
    for (int f = 0; f < count; ++f)
    {
        const auto& path = files[f];
        auto element = PresetFiles::readPreset (juce::File (path));
        if (element != nullptr &&
            library.importPreset (perBank <= 0, index, slot, std::move (element), nameHintOf (path), true))
            ++slot;
        else if (!questions.ask (
                     "Invalid preset",
                     "\"" + path + "\"\ndoes not contain a valid preset for this product and will be skipped",
                     "Continue with next file", "Abort"))
            break;
    }
}

void PresetPanelFiles::refusePreset_ (const juce::String& path)
{
    questions.error ("Invalid preset",
                     fileNameOf (path) + " does not contain a valid preset for this product");
}

void PresetPanelFiles::dropPresetFiles (const juce::StringArray& files, int bank, int target, bool fixedSlots)
{
    // A fixed slot takes one file, so only the first is used and its preset overwrites the target.
    // The question comes before the file is read, and an empty slot needs none.
    if (fixedSlots)
    {
        const auto& path = files[0];
        if (!library.isPresetEmpty (bank, target) &&
            !questions.services.ask (&panel, "Overwrite preset", "The preset will be overwritten. Continue?",
                                     "Yes", "No"))
            return;
        auto element = PresetFiles::readPreset (juce::File (path));
        if (element == nullptr ||
            !library.importPreset (false, bank, target, std::move (element), nameHintOf (path), true))
            refusePreset_ (path);
        return;
    }
    // Here target is an insertion index. It grows with each accepted preset so that the files keep
    // their order; a refused one is reported and the rest go on.
    auto t = target;
    for (const auto& path : files)
    {
        auto element = PresetFiles::readPreset (juce::File (path));
        if (element != nullptr &&
            library.importPreset (true, bank, t, std::move (element), nameHintOf (path), true))
            ++t;
        else
            refusePreset_ (path);
    }
}
} // namespace zq
