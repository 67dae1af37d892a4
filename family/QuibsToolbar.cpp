/*
 * Builds the row of power, preset, A/B, undo and menu buttons, and routes their clicks. Widgets
 * that mirror the plug-in's state are handed to carer objects, while preset clicks arrive in
 * buttonClicked(), which first tries to open a closed library and then calls the command object.
 * The commands work with the preset manager, the name index and the alerts set up here, so these
 * must exist before setDesktop() builds the commands. Bank mode takes other paths for the preset
 * menu and the previous and next buttons, and keeps no name index.
 */
#include "family/QuibsToolbar.h"

#include "family/QuibsAlertWindowLookAndFeel.h"
#include "family/QuibsEditor.h"
#include "family/QuibsPalette.h"
#include "family/QuibsParameterIds.h"
#include "family/QuibsPopupMenuLookAndFeel.h"
#include "family/QuibsToolbarLayout.h"
#include "framework/plugin/PluginResources.h"

namespace
{
// Shared by the A and B buttons: JUCE switches off the other buttons of the same parent and group
// when one goes on.
constexpr int abRadioGroup = 2563;
constexpr float captionHeightRatio = 2.0f / 3.0f;
} // namespace

// The order counts: the manager is fetched before the name index is built from it, and
// setDesktop() needs both. Each carer is made after its widget is set up and then updated once, so
// that the toolbar shows the current state from the start.
QuibsToolbar::QuibsToolbar (QuibsEditor& e)
    : editor (e)
    , core (e.getQuibsCore())
    , presetButtonWidth (e.options.presetButtonWidth)
    , manualFile (e.options.manualFile)
{
    // paint() fills the whole area, so JUCE need not draw what lies behind.
    setOpaque (true);

    setIcon_ (powerLookAndFeel, QuibsToolbarIcons::power(), juce::RectanglePlacement::centred);
    powerSwitch.setClickingTogglesState (true);
    powerSwitch.setLookAndFeel (&powerLookAndFeel);
    addAndMakeVisible (powerSwitch);
    powerCarer = std::make_unique<zq::ParameterSwitchCarer> (core, zq::ParameterId (QuibsParameterIds::power),
                                                             powerSwitch);
    powerCarer->update();

    if (auto* resources = zq::PluginResources::getInstance())
        presetManager = resources->getUserPresetManager();
    // There may be no manager; the index and the library calls are then skipped, and the rest of
    // the toolbar is still built.
    if (presetManager != nullptr)
    {
        // The bank goes in before the toolbar listens, so its insertion is not reported to a
        // half-built toolbar.
        giveLibraryABank_();
        presetManager->addListener (this);
    }
    rebuildPresetNameMap();
    setDesktop (zq::DesktopServices::desktop());

    setIcon_ (previousLookAndFeel, QuibsToolbarIcons::leftChevron(), juce::RectanglePlacement::centred);
    setIcon_ (nextLookAndFeel, QuibsToolbarIcons::rightChevron(), juce::RectanglePlacement::centred);
    setIcon_ (presetMenuLookAndFeel, QuibsToolbarIcons::downChevron(),
              juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid);
    saveLookAndFeel.setTextHeightRatio (captionHeightRatio);
    setUpButton_ (loadPreviousPresetButton, previousLookAndFeel, true);
    setUpButton_ (loadNextPresetButton, nextLookAndFeel, true);
    setUpButton_ (openMenuButton, presetMenuLookAndFeel, true);
    saveButton.setButtonText ("SAVE");
    setUpButton_ (saveButton, saveLookAndFeel, true);
    saveAsButton.setButtonText ("SAVE AS");
    // Set up by hand because setUpButton_() also adds and shows the button. In bank mode this one
    // stays hidden and without a parent, and resized() reads that through isVisible().
    saveAsButton.setLookAndFeel (&saveLookAndFeel);
    saveAsButton.addListener (this);
    if (!editor.options.bankMode)
        addAndMakeVisible (saveAsButton);

    presetName.setBorderSize ({});
    presetName.setJustificationType (juce::Justification::centredLeft);
    presetName.setEditable (false, false);
    // A click on the name reaches the preset button underneath.
    presetName.setInterceptsMouseClicks (false, false);
    presetName.setColour (juce::Label::textColourId, QuibsPalette::text);
    presetName.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    presetName.setFont (juce::Font (QuibsPalette::getTypeface (QuibsPalette::regularTypefaceName)));
    addAndMakeVisible (presetName);
    presetNameCarer = std::make_unique<zq::CurrentPresetNameDisplayCarer> (core, presetName);
    presetNameCarer->setShowBank (editor.options.bankMode);
    presetNameCarer->setSeparator (" - ");
    presetNameCarer->update();

    presetDirtyIndicator.setJustification (juce::Justification::centred);
    presetDirtyIndicator.setColour (zq::PresetDirtyIndicator::dotColourId, QuibsPalette::text);
    addAndMakeVisible (presetDirtyIndicator);
    presetDirtyCarer = std::make_unique<zq::CurrentPresetDirtyIndicatorCarer> (core, presetDirtyIndicator);
    presetDirtyCarer->update();

    abLookAndFeel.setTextHeightRatio (captionHeightRatio);
    setIcon_ (abCopyLookAndFeel, QuibsToolbarIcons::rightChevron(), juce::RectanglePlacement::centred);
    setIcon_ (baCopyLookAndFeel, QuibsToolbarIcons::leftChevron(), juce::RectanglePlacement::centred);
    aButton.setButtonText ("A");
    bButton.setButtonText ("B");
    // The buttons of this pair toggle themselves on a click, and the group keeps one of them on.
    // abCarer gets both of them together with the two copy buttons.
    for (auto* button : {&aButton, &bButton})
    {
        button->setClickingTogglesState (true);
        button->setRadioGroupId (abRadioGroup);
        setUpButton_ (*button, abLookAndFeel, false);
    }
    setUpButton_ (abCopyButton, abCopyLookAndFeel, false);
    setUpButton_ (baCopyButton, baCopyLookAndFeel, false);
    abCarer = std::make_unique<QuibsABWidgetsCarer> (core, &aButton, &bButton, &abCopyButton, &baCopyButton);
    abCarer->updateWidgets();

    setIcon_ (undoLookAndFeel, QuibsToolbarIcons::undo(), juce::RectanglePlacement::centred);
    setIcon_ (redoLookAndFeel, QuibsToolbarIcons::redo(), juce::RectanglePlacement::centred);
    setUpButton_ (undoButton, undoLookAndFeel, false);
    undoCarer =
        std::make_unique<zq::UndoRedoButtonCarer> (core, undoButton, zq::UndoRedoButtonCarer::undoDirection);
    undoCarer->update();
    setUpButton_ (redoButton, redoLookAndFeel, false);
    redoCarer =
        std::make_unique<zq::UndoRedoButtonCarer> (core, redoButton, zq::UndoRedoButtonCarer::redoDirection);
    redoCarer->update();

    setIcon_ (burgerLookAndFeel, QuibsToolbarIcons::burger(), juce::RectanglePlacement::centred);
    setUpButton_ (burgerButton, burgerLookAndFeel, false);
    // Made after the call of setDesktop() above, which therefore has to allow for a null
    // burgerMenu.
    burgerMenu = std::make_unique<QuibsBurgerMenu> (*this);
    burgerButton.onClick = [this] { popupBurgerMenu_(); };
}

// The manager must not keep a pointer to a deleted toolbar, so the listener goes first.
QuibsToolbar::~QuibsToolbar()
{
    if (presetManager != nullptr)
        presetManager->removeListener (this);
    // The look-and-feel objects set on these children include members of this class, and JUCE
    // requires that no component still uses one when it is destroyed.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
    // In bank mode this button is no child, so the loop above misses it.
    saveAsButton.setLookAndFeel (nullptr);
}

// Each icon gets the same stroke and drawing area, so the icons differ only in path and placement.
void QuibsToolbar::setIcon_ (QuibsButtonLookAndFeel& look, const juce::Path& icon, int placement)
{
    look.setIcon (icon, juce::PathStrokeType (QuibsToolbarIcons::strokeThickness), QuibsToolbarIcons::area(),
                  juce::RectanglePlacement (placement));
}

// Pass true for `listen` when buttonClicked() handles the button, and false when a carer or an
// onClick does.
void QuibsToolbar::setUpButton_ (juce::TextButton& button, QuibsButtonLookAndFeel& look, bool listen)
{
    // JUCE captions a button with its name until told otherwise: the icon buttons have none.
    if (button.getButtonText() == button.getName())
        button.setButtonText ({});
    button.setLookAndFeel (&look);
    if (listen)
        button.addListener (this);
    addAndMakeVisible (button);
}

void QuibsToolbar::paint (juce::Graphics& g)
{
    g.fillAll (QuibsPalette::background);
}

void QuibsToolbar::resized()
{
    // The layout depends on whether SAVE AS is shown, which the constructor has settled by the
    // time the toolbar gets its size.
    const auto l = QuibsToolbarLayout::compute (getWidth(), getHeight(), presetButtonWidth,
                                                saveAsButton.isVisible(), editor.options.undoRedoAtRight);
    burgerButton.setBounds (l.burger);
    powerSwitch.setBounds (l.power);
    loadPreviousPresetButton.setBounds (l.previous);
    loadNextPresetButton.setBounds (l.next);
    openMenuButton.setBounds (l.presetButton);
    saveButton.setBounds (l.save);
    saveAsButton.setBounds (l.saveAs);
    presetDirtyIndicator.setBounds (l.dirtyDot);
    presetName.setBounds (l.name);
    // The name's ascent is 70 % of the label's height.
    const auto font = presetName.getFont();
    // The typeface gives its ascent as a fraction of the font height. A label 20 high and an
    // ascent of 0.8 give a font height of 17.5, whose ascent is 14 or 70 % of 20. An ascent of 0
    // would divide by zero, so the font then stays as it is.
    if (const auto typeface = font.getTypefacePtr(); typeface != nullptr && typeface->getAscent() > 0.0f)
        presetName.setFont (font.withHeight (0.7f * (float)l.name.getHeight() / typeface->getAscent()));
    aButton.setBounds (l.a);
    abCopyButton.setBounds (l.copy);
    // Both copy buttons take the same slot.
    baCopyButton.setBounds (l.copy);
    bButton.setBounds (l.b);
    undoButton.setBounds (l.undo);
    redoButton.setBounds (l.redo);
}

void QuibsToolbar::giveLibraryABank_()
{
    // A first start on an empty library gives it a bank to keep the presets in. A closed library
    // refuses: it gets its bank when it opens, and a store meanwhile says why it failed.
    if (presetManager->isOpen() && presetManager->getNumBanks() < 1)
        (void)presetManager->insertBank (0, "Presets", {}, true);
}

void QuibsToolbar::reopenLibraryIfNeeded_()
{
    // A library another program held locked at start is opened when it is next needed.
    auto* resources = zq::PluginResources::getInstance();
    // The tests run from left to right, so a reopen is tried only on a manager that exists and is
    // closed. If it fails, nothing changes and the next click tries again.
    if (presetManager == nullptr || presetManager->isOpen() || resources == nullptr ||
        !resources->reopenUserPresetManager())
        return;
    // The bank comes before the index, so that the index is built from the library as it then
    // stands.
    giveLibraryABank_();
    rebuildPresetNameMap();
}

void QuibsToolbar::buttonClicked (juce::Button* button)
{
    // Runs before the click is handled, so that the command below already finds the library open.
    // With an open library it costs only the tests.
    reopenLibraryIfNeeded_();
    if (button == &openMenuButton)
    {
        if (editor.options.bankMode)
            showBanksAndPresetsPanel_();
        else
            showPresetMenu();
    }
    else if (button == &saveAsButton)
        commands->savePresetAs();
    else if (button == &saveButton)
        commands->savePreset();
    else if (button == &loadNextPresetButton)
        performPresetLoadOfAdjacent_ (true);
    else if (button == &loadPreviousPresetButton)
        performPresetLoadOfAdjacent_ (false);
}

void QuibsToolbar::rebuildPresetNameMap()
{
    // Bank mode keeps no index: its commands go by the preset's id.
    if (editor.options.bankMode || presetManager == nullptr)
        return;
    // Replaces the whole index, so names that have gone from the library do not linger. The same
    // member is what setDesktop() passes to the commands.
    presetIndexByName = buildPresetNameIndex (*presetManager);
}

// Can be called again to change the services: it rebuilds the alerts and the commands, and passes
// the new services on to the burger menu.
void QuibsToolbar::setDesktop (zq::DesktopServices& desktop)
{
    // The commands were built with the current alerts, so they go before those are replaced.
    commands.reset();
    alerts =
        std::make_unique<QuibsPresetAlerts> (editor, QuibsAlertWindowLookAndFeel::getInstance(), desktop);
    commands = std::make_unique<QuibsPresetCommands> (core, presetManager, presetIndexByName,
                                                      editor.options.bankMode, *alerts);
    // Null during the constructor's own call, when the burger menu does not exist yet.
    if (burgerMenu != nullptr)
        burgerMenu->setDesktop (desktop);
}

bool QuibsToolbar::askYesNo (const juce::String& title, const juce::String& message, const juce::String& yes,
                             const juce::String& no)
{
    return alerts->askYesNo (title, message, yes, no);
}

void QuibsToolbar::showMessage (const juce::String& title, const juce::String& message,
                                const juce::String& button)
{
    alerts->showMessage (title, message, button);
}

void QuibsToolbar::showPresetMenu()
{
    // Alt as it is now, read from the keyboard rather than from the last event.
    const bool altDown = juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
    juce::PopupMenu menu;
    menu.setLookAndFeel (QuibsPopupMenuLookAndFeel::getInstance());
    // The commands supply the items with their ids and later get the chosen id back, so the
    // toolbar needs no knowledge of what an id means.
    for (const auto& item : commands->getMenuItems (altDown))
        if (item.isSeparator())
            menu.addSeparator();
        else
            menu.addItem (item.id, item.text, item.enabled, item.ticked);

    // The menu runs a modal loop; the editor may be closed meanwhile.
    juce::Component::SafePointer<QuibsToolbar> self (this);
    // Blocks until the menu closes. Without a choice the result is 0, which goes to the commands
    // as well.
    const int result = menu.showMenu (juce::PopupMenu::Options().withTargetComponent (&openMenuButton));
    if (self != nullptr)
        commands->performMenuResult (result);
}

// The bank mode path is a method of the toolbar, while the other one belongs to the commands.
void QuibsToolbar::performPresetLoadOfAdjacent_ (bool next)
{
    if (editor.options.bankMode)
        performBankModeLoadOfAdjacent_ (next);
    else
        commands->loadAdjacentPreset (next);
}

void QuibsToolbar::popupBurgerMenu_()
{
    // Alt as it is now, read from the keyboard rather than from the last event.
    const bool altDown = juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
    // The menu is built anew for each click, so it reflects the Alt key of that moment. The call
    // returns at once, and as nothing here follows it, no check is needed that the toolbar still
    // exists.
    burgerMenu->createMenu (altDown).showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&burgerButton));
}
