#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace zq
{
class DesktopServices;
class PluginCatalog;
class PresetManager;
} // namespace zq

class QuibsToolbar;

// What each line of the burger menu does when chosen.
enum class QuibsBurgerAction
{
    none,
    copyVersion,
    openManual,
    togglePreferences,
    openAudioSettings,
    revealUserData,
    revealApplicationFolder,
    addScribble,
    copyState,
    pasteState,
    exportCurrentState,
    exportAllPresets,
    importPresets
};

// One line of the burger menu; a line without text is a separator.
struct QuibsBurgerMenuItem
{
    juce::String text;
    QuibsBurgerAction action = QuibsBurgerAction::none;
    bool enabled = true;
    bool ticked = false;
    std::vector<QuibsBurgerMenuItem> subMenu;

    bool isSeparator() const { return text.isEmpty(); }
};

// Everything the burger menu's lines depend on, read once when it opens.
struct QuibsBurgerMenuConditions
{
    enum class Preferences
    {
        absent,
        hidden,
        visible
    };

    bool altDown = false;
    juce::String versionText; // with the build id when Alt is down
    bool manualSet = false;
    Preferences preferences = Preferences::absent;
    bool showingScribbles = true;
    bool pastable = false;
    bool exportImport = false;
};

// The burger menu's lines, in order, with their texts, enabled and ticked flags and actions.
std::vector<QuibsBurgerMenuItem> buildBurgerMenuItems (const QuibsBurgerMenuConditions& conditions);

// The clipboard's text as a state that may be pasted: XML that the outside-XML reader accepts
// (size cap, no document type or entities, bounded nesting), whose root has an "effect" child
// naming an effect class the catalog knows. Null otherwise.
std::unique_ptr<juce::XmlElement> parsePastableState (const juce::String& clipboardText,
                                                      const zq::PluginCatalog& catalog);

// The file name "Current state" proposes: the source preset's name ("Untitled" without one)
// with " (modified)" when dirty, as the exchange names a preset file.
juce::String proposeExportFileName (const juce::String& sourcePresetName, bool dirty);

// The actions behind the burger menu, on the toolbar they belong to. The menu and the choosers
// are asynchronous: every action and completion holds the toolbar weakly and does nothing once
// it is gone. Questions and messages go through the toolbar's dialogs; the clipboard, the
// information box, the choosers and the opened files and folders through the desktop's
// services. Message thread.
class QuibsBurgerMenu
{
public:
    explicit QuibsBurgerMenu (QuibsToolbar& toolbar);

    QuibsBurgerMenuConditions readConditions (bool altDown);
    // The menu as shown; each item's action runs `perform`, through a weak reference.
    juce::PopupMenu createMenu (bool altDown);
    void perform (QuibsBurgerAction action);

    // The last pastable state found when the menu was built.
    const juce::XmlElement* getPastableState() const { return pastable.get(); }

    // Each answers once the work is done (the choosers' completions included).
    void copyVersion();
    void openManual();
    void togglePreferences();
    void openAudioSettings();
    void revealUserData();
    void revealApplicationFolder();
    void addScribble();
    void copyState();
    void pasteState (const juce::XmlElement& state);
    void exportCurrentState();
    void exportAllPresets();
    void importPresets();

    // The folder the choosers start in: preference 0x2000002 when it names a folder, else the
    // documents folder, else the home folder.
    juce::File getImportExportFolder() const;

    // The desktop's own unless replaced (tests script it); it outlives the menu.
    void setDesktop (zq::DesktopServices& desktop);
    zq::DesktopServices& getDesktop() { return *desktop; }

    // The parts of the choosers' completions, for whoever has files already. A file given
    // more than once is read once.
    void writeCurrentState (const juce::File& file);
    void writeAllPresets (const juce::File& folder);
    void readPresetFiles (const juce::Array<juce::File>& files);

private:
    void rememberFolder_ (const juce::File& folder);
    void openWithDesktop_ (const juce::String& path);
    void reportFailures_ (const juce::String& title, const juce::String& lead,
                          const juce::StringArray& names);

    QuibsToolbar& toolbar;
    zq::DesktopServices* desktop;
    std::shared_ptr<const juce::XmlElement> pastable;
};
