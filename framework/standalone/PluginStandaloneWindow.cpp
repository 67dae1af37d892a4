#include "framework/standalone/PluginStandaloneWindow.h"

#include "framework/plugin/AudioSettingsOpener.h"
#include "framework/plugin/PluginCore.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/SettingsFileCheck.h"
#include "framework/runtime/SafeFiles.h"
#include "framework/standalone/FrameExtents.h"
#include "framework/standalone/SmartAudioDeviceSelector.h"

#include <iostream>
#include <limits>

namespace zq
{
namespace
{
const char* const settingsFileName = "standalone.xml";
const char* const keyWindowMaximised = "windowMaximised";
const char* const keyWindowX = "windowX";
const char* const keyWindowY = "windowY";
const char* const keyAudioSetup = "audioSetup";
const char* const keyFilterState = "filterState";

constexpr int defaultInputChannels = 2;
constexpr int defaultOutputChannels = 2;
constexpr double defaultSampleRate = 44100.0;
constexpr int defaultBlockSize = 512;
// A window manager answers at once; one that does not answer costs no more than this at start.
constexpr int frameExtentsTimeoutMilliseconds = 1000;

int mainBusChannels (juce::AudioProcessor& processor, bool isInput)
{
    auto* bus = processor.getBus (isInput, 0);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

std::unique_ptr<juce::AudioProcessor> makeStandaloneProcessor()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto made = createPluginCore();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return made;
}

std::unique_ptr<juce::PropertiesFile> openSettings()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // Saved once, when released; JUCE writes a new file beside it and renames it over the old
    // one, so a failed save leaves the previous settings intact.
    options.millisecondsBeforeSaving = -1;
    // A damaged file would crash the parser or be overwritten at quit: it is kept aside instead,
    // and the window starts on its defaults.
    const auto file = PluginStandaloneWindow::getSettingsFile();
    setAsideDamagedXmlFile (file, propertiesFileRootTag);
    return std::make_unique<juce::PropertiesFile> (file, options);
}
// What an editor's audio-settings command reaches: the dialog of the window that holds it.
void openAudioSettingsOfWindowHolding (juce::Component& inside, juce::Component* centreAround,
                                       juce::LookAndFeel* lookAndFeel, juce::Colour dialogColour)
{
    auto* window = inside.findParentComponentOfClass<PluginStandaloneWindow>();
    if (window == nullptr)
        return;
    window->setDialogColour (dialogColour);
    window->openAudioSettingsDialog (centreAround, lookAndFeel);
}
} // namespace

PluginStandaloneWindow::PluginStandaloneWindow (const juce::String& title, juce::Colour backgroundColour)
    : juce::DocumentWindow (title, backgroundColour, minimiseButton | closeButton, false)
    , dialogColour (backgroundColour)
{
    AudioSettingsOpener::set (&openAudioSettingsOfWindowHolding);
    setTitleBarButtonsRequired (minimiseButton | closeButton, false);
    // Chosen before the window is on the desktop: switched afterwards, JUCE makes a new native
    // window and brings it to the front, which maps it blank at its smallest size until the
    // editor is there.
    setUsingNativeTitleBar (true);
    addToDesktop();
    // The frame is known before the editor sizes the window and the position is set, so that the
    // window is placed where it was, not off by the title bar. The peer reads the frame after its
    // next move: moved there and back, its native window is placed by the frame from now on, even
    // where the stored position is where it is already.
    if (auto* peer = getPeer();
        peer != nullptr && waitForFrameExtents (*peer, frameExtentsTimeoutMilliseconds))
    {
        setTopLeftPosition (getPosition().translated (1, 0));
        setTopLeftPosition (getPosition().translated (-1, 0));
    }

    processor = makeStandaloneProcessor();
    if (processor == nullptr)
    {
        juce::JUCEApplicationBase::quit();
        return;
    }

    settings = openSettings();

    processor->setPlayConfigDetails (defaultInputChannels, defaultOutputChannels, defaultSampleRate,
                                     defaultBlockSize);

    deviceManager = std::make_unique<juce::AudioDeviceManager>();
    deviceManager->addAudioCallback (&player);
    deviceManager->addMidiInputDeviceCallback ({}, &player);
    player.setProcessor (processor.get());

    const auto savedSetup = settings->getXmlValue (keyAudioSetup);
    deviceManager->initialise (mainBusChannels (*processor, true), mainBusChannels (*processor, false),
                               savedSetup.get(), true, {}, nullptr);

    const auto storedState = settings->getValue (keyFilterState);
    juce::MemoryBlock state;
    if (storedState.isNotEmpty() && !decodeState (storedState, state))
        std::cerr << "The plug-in state in \"" << settingsFileName << "\" does not decode and is skipped\n";
    else if (state.getSize() > 0)
        processor->setStateInformation (state.getData(), (int)state.getSize());

    setContentOwned (processor->createEditorIfNeeded(), true);
    restorePosition_();
}

PluginStandaloneWindow::~PluginStandaloneWindow()
{
    endModalStates_();
    saveAndRelease_();
}

void PluginStandaloneWindow::endModalStates_()
{
    // Menus, dialogs and file choosers still open at quit end here, their callbacks run and
    // their windows go, while the device manager, the editor and the looks they use are there.
    // JUCE would do it with its next message, but the dispatch loop has ended by now; left to the
    // modal manager's own deletion at shutdown, they would go after what they use, and a chooser's
    // dialog, a member of the chooser, would be deleted on its own.
    auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
    if (modal == nullptr)
        return;
    // The manager takes its pending work as a private base: reached by a C-style cast. Its work
    // is run whether or not it is marked pending: once the quit is posted, JUCE posts no message
    // and drops the mark at once.
    auto& pending = *(juce::AsyncUpdater*)modal;
    constexpr int maximumPasses = 8; // a callback may open one more, which the next pass ends
    for (int pass = 0; pass < maximumPasses; ++pass)
    {
        const bool menus = juce::PopupMenu::dismissAllActiveMenus();
        const bool others = modal->cancelAllModalComponents();
        pending.cancelPendingUpdate();
        pending.handleAsyncUpdate();
        if (!menus && !others)
            break;
    }
}

void PluginStandaloneWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

bool PluginStandaloneWindow::decodeState (const juce::String& text, juce::MemoryBlock& block)
{
    // JUCE's decoder allocates whatever the size in front claims: the size must be what the
    // characters after the dot hold, as JUCE's encoder writes them, before anything is decoded.
    block.reset();
    const auto dot = text.indexOfChar ('.');
    const auto size = text.substring (0, dot);
    constexpr int maximumSizeDigits = 10;
    if (dot <= 0 || dot > maximumSizeDigits || !size.containsOnly ("0123456789"))
        return false;
    const auto claimed = (juce::uint64)size.getLargeIntValue();
    if (claimed > (juce::uint64)std::numeric_limits<int>::max())
        return false;

    const auto data = text.getCharPointer() + dot + 1;
    static const juce::String alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
    juce::uint64 characters = 0;
    for (auto p = data; !p.isEmpty(); ++p, ++characters)
        if (!alphabet.containsChar (*p))
            return false;
    if (characters != (claimed * 8 + 5) / 6)
        return false;
    return block.fromBase64Encoding (text);
}

juce::File PluginStandaloneWindow::getSettingsFile()
{
    if (auto* resources = PluginResources::getInstance())
        return resources->getUserFolder().getChildFile (settingsFileName);

    // Without resources (the fallback processor runs) the settings still go where they would.
    return PluginResources::userFolderOf (PluginResources::Settings()).getChildFile (settingsFileName);
}

void PluginStandaloneWindow::restorePosition_()
{
    if (!(settings->containsKey (keyWindowX) && settings->containsKey (keyWindowY)))
    {
        centreWithSize (getWidth(), getHeight());
        return;
    }

    juce::Array<juce::Rectangle<int>> userAreas;
    for (auto& display : juce::Desktop::getInstance().getDisplays().displays)
        userAreas.add (display.userArea);

    const juce::Rectangle<int> wanted (settings->getIntValue (keyWindowX), settings->getIntValue (keyWindowY),
                                       getWidth(), getHeight());
    setBounds (placeWithinUserAreas (wanted, userAreas));
}

juce::Rectangle<int>
PluginStandaloneWindow::placeWithinUserAreas (juce::Rectangle<int> wanted,
                                              const juce::Array<juce::Rectangle<int>>& userAreas)
{
    juce::RectangleList<int> areas;
    for (auto& area : userAreas)
        areas.add (area);

    if (areas.isEmpty() || areas.containsRectangle (wanted))
        return wanted;

    const auto box = areas.getBounds();
    const int x = juce::jmax (box.getX(), juce::jmin (wanted.getX(), box.getRight() - wanted.getWidth()));
    const int y = juce::jmax (box.getY(), juce::jmin (wanted.getY(), box.getBottom() - wanted.getHeight()));
    return wanted.withPosition (x, y);
}

void PluginStandaloneWindow::saveAndRelease_()
{
    if (settings != nullptr)
    {
        settings->setValue (keyWindowMaximised, isFullScreen());
        if (!isFullScreen())
        {
            settings->setValue (keyWindowX, getX());
            settings->setValue (keyWindowY, getY());
        }
        if (deviceManager != nullptr)
            settings->setValue (keyAudioSetup, deviceManager->createStateXml().get());
    }

    if (deviceManager != nullptr)
    {
        deviceManager->removeMidiInputDeviceCallback ({}, &player);
        deviceManager->removeAudioCallback (&player);
        deviceManager.reset();
    }

    if (settings != nullptr && processor != nullptr)
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        // A processor without state (the fallback one after a failed start) must not wipe the
        // state a working start saved.
        if (state.getSize() > 0)
            settings->setValue (keyFilterState, state.toBase64Encoding());
    }

    player.setProcessor (nullptr);
    if (processor != nullptr)
    {
        if (auto* editor = processor->getActiveEditor(); editor != nullptr && getContentComponent() == editor)
        {
            processor->editorBeingDeleted (editor);
            clearContentComponent();
        }
        processor.reset();
    }

    // Without resources nobody made the user folder; another process may be making it now.
    if (settings != nullptr)
        createFolderTree (settings->getFile().getParentDirectory());
    settings.reset();
}

void PluginStandaloneWindow::openAudioSettingsDialog (juce::Component* centreAround,
                                                      juce::LookAndFeel* lookAndFeel)
{
    if (deviceManager == nullptr)
        return;

    const bool midiIn = processor != nullptr && processor->acceptsMidi();
    const bool midiOut = processor != nullptr && processor->producesMidi();
    auto selector = std::make_unique<SmartAudioDeviceSelector> (*deviceManager, 1, 2, 1, 2, midiIn, midiOut,
                                                                false, false);
    selector->setSize (dialogWidth, dialogHeight);
    if (lookAndFeel != nullptr)
        selector->setLookAndFeel (lookAndFeel);
    selector->fitHeightToChildren();

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Audio Settings";
    options.dialogBackgroundColour = dialogColour;
    options.content.setOwned (selector.release());
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = dialogResizable;
    options.launchAsync();
}
} // namespace zq
