/*
 * Builds the burger's popup menu from the editor's present state and runs what the user picks. The
 * conditions are read first, a function without side effects lays out the lines, and createMenu
 * turns those into JUCE items whose callbacks return here through a weak toolbar reference. Export
 * and import come in two halves: one opens an asynchronous chooser, the other does the file work
 * from its completion. The clipboard state found while reading the conditions is shared by the
 * member and the menu built from it.
 */
#include "family/QuibsBurgerMenu.h"

#include "family/QuibsEditor.h"
#include "family/QuibsPopupMenuLookAndFeel.h"
#include "family/QuibsResources.h"
#include "family/QuibsToolbar.h"
#include "framework/plugin/AudioSettingsOpener.h"
#include "framework/plugin/PluginCatalog.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/PluginSetup.h"
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetFiles.h"
#include "framework/presets/PresetManager.h"
#include "framework/ui/dialogs/DesktopServices.h"
#include "framework/ui/themes/SnowWhitePalette.h"
#include "framework/ui/themes/SnowWhiteTheme.h"

namespace
{
constexpr float newScribbleHeight = 29.5f;
// The burger's folder: a stored path only while it names a folder, else the documents folder,
// else home; storing it notifies.
const zq::PresetFiles::RememberedFolder importExportFolder{
    QuibsResources::importExportDirectoryPreference,
    {juce::File::userDocumentsDirectory, juce::File::userHomeDirectory},
    true,
    true};
constexpr const char* unwrittenFilesText = "These files could not be written:";

// Null while the plug-in resources do not exist. Looked up at each use, so no pointer to the set
// is kept between calls.
zq::PreferencesSet* preferences()
{
    auto* resources = zq::PluginResources::getInstance();
    return resources != nullptr ? resources->getPreferences() : nullptr;
}
} // namespace

// Depends on the conditions alone. With no manual, no preferences component, Alt up and
// export/import off, six lines result: version, audio settings, Add Scribble, a separator, copy
// and paste.
std::vector<QuibsBurgerMenuItem> buildBurgerMenuItems (const QuibsBurgerMenuConditions& c)
{
    using A = QuibsBurgerAction;
    std::vector<QuibsBurgerMenuItem> items;
    const auto add = [&items] (const juce::String& text, A action, bool enabled = true, bool ticked = false) {
        items.push_back ({text, action, enabled, ticked, {}});
    };
    // A default item has no text, and that is what marks a separator; a line passed to add must
    // therefore have some text.
    const auto separator = [&items] { items.push_back ({}); };

    add ("Ver. " + c.versionText, A::copyVersion);
    if (c.manualSet)
        add ("Manual", A::openManual);
    // Without a preferences component there is nothing to toggle, so the line is left out; a
    // hidden component keeps the line, unticked.
    if (c.preferences != QuibsBurgerMenuConditions::Preferences::absent)
        add ("Preferences", A::togglePreferences, true,
             c.preferences == QuibsBurgerMenuConditions::Preferences::visible);
    add ("Audio settings", A::openAudioSettings);
    if (c.altDown)
    {
        add ("Reveal user data files", A::revealUserData);
        add ("Reveal application folder", A::revealApplicationFolder);
    }
    // Stays in the menu while scribbles are hidden, but disabled, so the lines around it do not
    // move.
    add ("Add Scribble", A::addScribble, c.showingScribbles);
    separator();
    add ("Copy current state", A::copyState);
    // A disabled paste has nothing to do.
    add ("Paste current state", c.pastable ? A::pasteState : A::none, c.pastable);
    if (c.exportImport)
    {
        separator();
        // The parent line carries no action: createMenu recognises it by its filled subMenu and
        // never looks at its action.
        QuibsBurgerMenuItem exportItem{"Export...", A::none, true, false, {}};
        exportItem.subMenu.push_back ({"Current state", A::exportCurrentState, true, false, {}});
        exportItem.subMenu.push_back ({"All presets", A::exportAllPresets, true, false, {}});
        items.push_back (exportItem);
        add ("Import preset(s)", A::importPresets);
    }
    return items;
}

// JUCE's sizeInBytes counts the terminating zero, hence the + 1 in the size test: a text of
// exactly maxExchangeTextBytes bytes still passes, one byte more is refused before any parsing.
std::unique_ptr<juce::XmlElement> parsePastableState (const juce::String& text,
                                                      const zq::PluginCatalog& catalog)
{
    // Cheap refusals first: the menu is built on every click, whatever the desktop copied.
    if (text.isEmpty() ||
        text.getCharPointer().sizeInBytes() > (size_t)zq::PresetManager::maxExchangeTextBytes + 1)
        return {};
    // The parser wants somewhere to put its message, but the menu needs only a yes or no, so the
    // text is dropped.
    juce::String error;
    auto root = zq::OutsideXml::parseText (text, error);
    if (root == nullptr)
        return {};
    // Well-formed XML from another program is turned away here: it has no "effect" child, or one
    // whose id the catalog does not know.
    const auto* effect = root->getChildByName ("effect");
    if (effect == nullptr || !catalog.contains (effect->getStringAttribute ("id")))
        return {};
    return root;
}

// A dirty state that came from "Lead" gives "Lead (modified)", and a clean one without a source
// preset gives "Untitled"; fileNameFor then makes the file name from that and the preset
// extension.
juce::String proposeExportFileName (const juce::String& sourcePresetName, bool dirty)
{
    auto name = sourcePresetName.isEmpty() ? juce::String ("Untitled") : sourcePresetName;
    if (dirty)
        name << " (modified)";
    return zq::PresetFiles::fileNameFor (name, zq::PresetFiles::presetExtension);
}

//==============================================================================
QuibsBurgerMenu::QuibsBurgerMenu (QuibsToolbar& t)
    : toolbar (t)
    , desktop (&zq::DesktopServices::desktop())
{
}

void QuibsBurgerMenu::setDesktop (zq::DesktopServices& d)
{
    desktop = &d;
}

// Besides answering the conditions this replaces the pastable member, so whoever needs the
// matching state must take it after this call, as createMenu does.
QuibsBurgerMenuConditions QuibsBurgerMenu::readConditions (bool altDown)
{
    auto& editor = toolbar.getEditor();
    QuibsBurgerMenuConditions c;
    c.altDown = altDown;
    c.versionText = editor.getQuibsCore().getVersionText (altDown);
    c.manualSet = toolbar.getManualFile().isNotEmpty();
    if (auto* window = editor.getPreferencesComponent())
        c.preferences = window->isVisible() ? QuibsBurgerMenuConditions::Preferences::visible
                                            : QuibsBurgerMenuConditions::Preferences::hidden;
    c.showingScribbles = editor.isShowingScribbles();
    c.exportImport = editor.options.exportImport;

    // Dropped before the check, so that a state from an earlier menu is not offered again when
    // there is no catalog to check the clipboard against.
    pastable.reset();
    if (auto* resources = zq::PluginResources::getInstance(); resources != nullptr && resources->getCatalog())
        pastable = parsePastableState (desktop->getClipboardText(), *resources->getCatalog());
    c.pastable = pastable != nullptr;
    return c;
}

juce::PopupMenu QuibsBurgerMenu::createMenu (bool altDown)
{
    // Must run before the copy of pastable below, because reading the conditions is what fills it.
    const auto items = buildBurgerMenuItems (readConditions (altDown));
    juce::Component::SafePointer<QuibsToolbar> weak (&toolbar);
    // The paste acts on the state checked just now, never on what the clipboard holds later.
    const auto state = pastable;
    // A std::function because the lambda calls itself for submenus. It may capture by reference
    // since it runs only before createMenu returns; the item callbacks run later and so capture by
    // value.
    const std::function<juce::PopupMenu (const std::vector<QuibsBurgerMenuItem>&)> makeMenu =
        [&] (const std::vector<QuibsBurgerMenuItem>& items)
    {
        juce::PopupMenu menu;
        // Each level is a menu of its own, so the look is set again on every recursion and
        // submenus match their parent.
        menu.setLookAndFeel (QuibsPopupMenuLookAndFeel::getInstance());
        for (const auto& line : items)
        {
            if (line.isSeparator())
            {
                menu.addSeparator();
                continue;
            }
            if (!line.subMenu.empty())
            {
                menu.addSubMenu (line.text, makeMenu (line.subMenu), line.enabled);
                continue;
            }
            juce::PopupMenu::Item item (line.text);
            item.setEnabled (line.enabled).setTicked (line.ticked);
            if (line.action != QuibsBurgerAction::none)
            {
                const auto action = line.action;
                // The state may be null here, yet only the paste line dereferences it, and that
                // line has the pasteState action only if the same reading of the conditions found
                // a state.
                item.setAction (
                    [weak, action, state]
                    {
                        if (weak == nullptr)
                            return;
                        // Paste goes past perform, which would use the member: another menu may
                        // have replaced that since this one was built.
                        if (action == QuibsBurgerAction::pasteState)
                            weak->getBurgerMenu().pasteState (*state);
                        else
                            weak->getBurgerMenu().perform (action);
                    });
            }
            menu.addItem (std::move (item));
        }
        return menu;
    };
    return makeMenu (items);
}

void QuibsBurgerMenu::perform (QuibsBurgerAction action)
{
    using A = QuibsBurgerAction;
    switch (action)
    {
        case A::copyVersion:
            copyVersion();
            break;
        case A::openManual:
            openManual();
            break;
        case A::togglePreferences:
            togglePreferences();
            break;
        case A::openAudioSettings:
            openAudioSettings();
            break;
        case A::revealUserData:
            revealUserData();
            break;
        case A::revealApplicationFolder:
            revealApplicationFolder();
            break;
        case A::addScribble:
            addScribble();
            break;
        case A::copyState:
            copyState();
            break;
        // Serves direct calls to perform, as the menu's own paste line hands over its state
        // itself. Nothing happens when the last reading found no pastable state.
        case A::pasteState:
            // Held here: a menu built while the question runs replaces the member.
            if (const auto state = pastable)
                pasteState (*state);
            break;
        case A::exportCurrentState:
            exportCurrentState();
            break;
        case A::exportAllPresets:
            exportAllPresets();
            break;
        case A::importPresets:
            importPresets();
            break;
        case A::none:
            break;
    }
}

void QuibsBurgerMenu::copyVersion()
{
    auto& core = toolbar.getEditor().getQuibsCore();
    // Asks for the long version text whatever the Alt key was when the menu opened, so the copied
    // text can say more than the menu line.
    desktop->setClipboardText (core.getName() + " " + core.getVersionText (true));
    desktop->showInformation ("Copied to the clipboard",
                              "Version information has been copied to the clipboard");
}

void QuibsBurgerMenu::openWithDesktop_ (const juce::String& path)
{
    // Through the desktop's handler with the path as one argument: the file is opened, never run.
    // When there is no handler to hand it to, the user hears of it instead of nothing happening.
    if (!desktop->openWithDesktop (path))
        toolbar.showMessage ("Open error", "Unable to open \"" + path + "\"", "OK");
}

void QuibsBurgerMenu::openManual()
{
    openWithDesktop_ (toolbar.getManualFile());
}

void QuibsBurgerMenu::togglePreferences()
{
    if (auto* window = toolbar.getEditor().getPreferencesComponent())
    {
        window->setVisible (!window->isVisible());
        // False raises the window without taking the keyboard focus.
        window->toFront (false);
    }
}

void QuibsBurgerMenu::openAudioSettings()
{
    zq::AudioSettingsOpener::open (toolbar, &toolbar.getEditor(), zq::SnowWhiteTheme::getInstance(),
                                   zq::SnowWhitePalette::background);
}

void QuibsBurgerMenu::revealUserData()
{
    if (auto* resources = zq::PluginResources::getInstance())
        openWithDesktop_ (resources->getUserFolder().getFullPathName());
}

void QuibsBurgerMenu::revealApplicationFolder()
{
    // In a plug-in JUCE answers the plug-in's own file here where it can, not the host's, so the
    // folder revealed is the one the plug-in sits in.
    const auto application = juce::File::getSpecialLocation (juce::File::currentApplicationFile);
    openWithDesktop_ (application.getParentDirectory().getFullPathName());
}

void QuibsBurgerMenu::addScribble()
{
    const auto area = toolbar.getEditor().getScribbleArea();
    // The position is the middle of the scribble area: a left edge at 100 and a width of 400 give
    // x = 300, and y follows in the same way.
    toolbar.getEditor().getQuibsCore().addScribble ("New scribble", area.getX() + area.getWidth() / 2,
                                                    area.getY() + area.getHeight() / 2, true,
                                                    newScribbleHeight);
}

void QuibsBurgerMenu::copyState()
{
    auto* processor = toolbar.getEditor().getQuibsCore().getProcessorForHost();
    if (processor == nullptr)
        return;
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    // Unwraps JUCE's binary form of an XML state. A block in another form gives no XML, and the
    // clipboard then keeps what it had.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize()))
        desktop->setClipboardText (xml->toString());
}

// The reference is used again after the question below, which runs a modal loop, so the caller
// must keep the state alive for the whole call. Both callers here do so with a shared pointer of
// their own.
void QuibsBurgerMenu::pasteState (const juce::XmlElement& state)
{
    auto& core = toolbar.getEditor().getQuibsCore();
    // The user is asked only if there are unsaved changes and the core wants them confirmed;
    // otherwise the paste goes ahead at once.
    if (core.isDirty() && core.shouldConfirmLosingChanges() &&
        !toolbar.askYesNo ("Unsaved changes", "Pasting a new state will discard unsaved changes. Continue?",
                           "Yes", "No"))
        return;
    auto* processor = core.getProcessorForHost();
    if (processor == nullptr)
        return;
    juce::MemoryBlock block;
    // The reverse of copyState: the processor takes its state as a block, so the XML is wrapped in
    // the binary form that getXmlFromBinary reads.
    juce::AudioProcessor::copyXmlToBinary (state, block);
    processor->setStateInformation (block.getData(), (int)block.getSize());
}

juce::File QuibsBurgerMenu::getImportExportFolder() const
{
    return importExportFolder.startFolder (preferences());
}

void QuibsBurgerMenu::rememberFolder_ (const juce::File& folder)
{
    importExportFolder.remember (preferences(), folder);
}

// An empty list shows nothing, so callers can pass their list without checking it. Otherwise the
// lead comes first, then one name to a line.
void QuibsBurgerMenu::reportFailures_ (const juce::String& title, const juce::String& lead,
                                       const juce::StringArray& names)
{
    if (!names.isEmpty())
        toolbar.showMessage (title, lead + "\n" + names.joinIntoString ("\n"), "OK");
}

void QuibsBurgerMenu::exportCurrentState()
{
    auto& core = toolbar.getEditor().getQuibsCore();
    const auto name = proposeExportFileName (core.getSetup()->getSourcePresetName(), core.isDirty());
    juce::Component::SafePointer<QuibsToolbar> weak (&toolbar);
    // The chooser itself warns about overwriting, which is why writeCurrentState writes without
    // asking. An empty answer means that the user cancelled.
    desktop->launchChooser ({"Choose destination file", getImportExportFolder().getChildFile (name),
                             zq::PresetFiles::presetPattern,
                             juce::FileBrowserComponent::saveMode |
                                 juce::FileBrowserComponent::canSelectFiles |
                                 juce::FileBrowserComponent::warnAboutOverwriting},
                            [weak] (const juce::Array<juce::File>& chosen)
                            {
                                if (weak != nullptr && !chosen.isEmpty())
                                    weak->getBurgerMenu().writeCurrentState (chosen.getFirst());
                            });
}

void QuibsBurgerMenu::writeCurrentState (const juce::File& file)
{
    // Remembered before the write, so the next chooser starts in this folder even when the write
    // fails.
    rememberFolder_ (file.getParentDirectory());
    auto& core = toolbar.getEditor().getQuibsCore();
    auto* library = toolbar.getPresetManager();
    zq::PresetData data;
    // The preset is named after the file the user settled on, not after its source preset: saving
    // as "Bass" plus the extension stores the name "Bass".
    data.name = file.getFileNameWithoutExtension();
    // Takes the core's current state, unsaved edits included, unlike writeAllPresets, which reads
    // the library.
    core.getStateBinary (data.content, zq::PluginCore::presetState);
    data.productName = library != nullptr ? library->getProductName() : juce::String();
    const auto element = zq::PresetManager::createPresetXml (data, false);
    if (element == nullptr || !zq::PresetFiles::write (*element, file))
        reportFailures_ ("Export error", unwrittenFilesText, {file.getFullPathName()});
}

void QuibsBurgerMenu::exportAllPresets()
{
    auto& core = toolbar.getEditor().getQuibsCore();
    // Only edits to a preset with an id raise the question. A dirty state without a source preset
    // belongs to no library slot, so the export goes on without it.
    if (core.getSetup()->getSourcePresetId().isNotEmpty() && core.isDirty())
    {
        if (!toolbar.askYesNo ("Export all presets", "Pending changes must be saved. Proceed?",
                               "Yes, save then export", "Cancel"))
            return;
        // Has to come before the export, since writeAllPresets takes its presets from the library
        // and not from the core.
        toolbar.getPresetCommands().savePreset();
    }
    juce::Component::SafePointer<QuibsToolbar> weak (&toolbar);
    desktop->launchChooser (
        {"Choose destination directory",
         getImportExportFolder(),
         {},
         // JUCE's chooser needs a mode besides what may be chosen.
         juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories},
        [weak] (const juce::Array<juce::File>& chosen)
        {
            // The answer must be an existing folder, because the presets become children of it.
            if (weak != nullptr && !chosen.isEmpty() && chosen.getFirst().isDirectory())
                weak->getBurgerMenu().writeAllPresets (chosen.getFirst());
        });
}

// The banks are written flat into one folder, with no subfolder for each. Failed writes are
// collected and shown together at the end, so one bad file does not stop the rest.
void QuibsBurgerMenu::writeAllPresets (const juce::File& folder)
{
    rememberFolder_ (folder);
    auto* library = toolbar.getPresetManager();
    if (library == nullptr)
        return;
    juce::Component::SafePointer<QuibsToolbar> weak (&toolbar);
    juce::StringArray unwritten;
    for (int bank = 0; bank < library->getNumBanks(); ++bank)
        for (int slot = 0; slot < library->getNumPresets (bank); ++slot)
        {
            if (library->isPresetEmpty (bank, slot))
                continue;
            const auto file = folder.getChildFile (zq::PresetFiles::fileNameFor (
                library->getPresetName (bank, slot), zq::PresetFiles::presetExtension));
            // This also catches two presets that lead to the same file name: if banks 0 and 1 both
            // hold a "Bass", the second finds the file just written, and "No" keeps the first.
            if (file.exists())
            {
                const bool overwrite = toolbar.askYesNo (
                    "Export preset", "File \"" + file.getFileName() + "\" exists.\nOverwrite?", "Yes", "No");
                // The question runs a modal loop; the editor may have been closed meanwhile.
                if (weak == nullptr)
                    return;
                if (!overwrite)
                    continue;
            }
            const auto element = library->exportPreset (bank, slot, false);
            if (element == nullptr)
                continue;
            // Only a failed write is listed; a preset the user chose not to overwrite has already
            // been passed over above.
            if (!zq::PresetFiles::write (*element, file))
                unwritten.add (file.getFullPathName());
        }
    reportFailures_ ("Export error", unwrittenFilesText, unwritten);
}

void QuibsBurgerMenu::importPresets()
{
    juce::Component::SafePointer<QuibsToolbar> weak (&toolbar);
    desktop->launchChooser (
        {"Choose preset files to import", getImportExportFolder(), zq::PresetFiles::presetPattern,
         juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
             juce::FileBrowserComponent::canSelectMultipleItems},
        [weak] (const juce::Array<juce::File>& chosen)
        {
            if (weak != nullptr && !chosen.isEmpty())
                weak->getBurgerMenu().readPresetFiles (chosen);
        });
}

void QuibsBurgerMenu::readPresetFiles (const juce::Array<juce::File>& chosen)
{
    // A chooser may answer a file twice (a select-all while it is still listing the folder).
    juce::Array<juce::File> files;
    // Keeps the first of each file and the order of the choice, so nobody is asked to replace a
    // preset that the same file has just added.
    for (const auto& file : chosen)
        files.addIfNotAlreadyThere (file);
    if (files.isEmpty())
        return;
    // The empty case has returned by now, so there is a first file to take the folder from.
    rememberFolder_ (files.getFirst().getParentDirectory());
    auto* library = toolbar.getPresetManager();
    if (library == nullptr)
        return;
    juce::Component::SafePointer<QuibsToolbar> weak (&toolbar);
    juce::StringArray refused;
    for (const auto& file : files)
    {
        // Read as capped text and checked before parsing: FIFOs, devices, entities and oversized
        // files are refused, and nothing outside the file is ever read.
        const auto preset =
            library->parsePresetXml (zq::PresetFiles::readPreset (file), file.getFileNameWithoutExtension());
        // A file that yields no preset is passed over and the batch goes on; the list shown at the
        // end holds only presets the library would not store.
        if (!preset)
            continue;

        // The toolbar's index follows the library at once, so a name appended by an earlier file
        // of this batch is found here.
        const auto& index = toolbar.getPresetNameIndex();
        const auto existing = index.find (preset->name);
        if (existing != index.end())
        {
            // The slot is copied out before the question, so the index iterator is not touched
            // after the modal loop has run.
            const int slot = existing->second;
            const bool replace = toolbar.askYesNo (
                "Import preset", "Replace existing preset \"" + preset->name + "\"", "Yes", "No");
            if (weak == nullptr)
                return;
            // Replacing names a slot in bank 0, while the branch below passes true and slot -1 to
            // append a new preset. Answering "No" leaves the preset alone and does not count as a
            // failure.
            if (replace && !library->putPreset (false, 0, slot, *preset, true))
                refused.add (preset->name);
        }
        else if (!library->putPreset (true, 0, -1, *preset, true))
            refused.add (preset->name);
    }
    // A refused store leaves the library and the menu as they were; as with an export, the user
    // is told once which presets did not arrive.
    reportFailures_ ("Import error", "The preset library could not store these presets:", refused);
}
