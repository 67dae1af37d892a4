#pragma once

#include "family/QuibsABWidgetsCarer.h"
#include "family/QuibsBurgerMenu.h"
#include "family/QuibsButtonLookAndFeel.h"
#include "family/QuibsPresetAlerts.h"
#include "family/QuibsPresetCommands.h"
#include "framework/presets/PresetManager.h"
#include "framework/ui/carers/CurrentPresetDirtyIndicatorCarer.h"
#include "framework/ui/carers/CurrentPresetNameDisplayCarer.h"
#include "framework/ui/carers/ParameterSwitchCarer.h"
#include "framework/ui/carers/UndoRedoButtonCarer.h"
#include "framework/ui/widgets/LambdaMouseListener.h"
#include "framework/ui/widgets/PresetDirtyIndicator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class QuibsEditor;

// The strip across the top of the family editor: power, previous / next preset, the preset
// button with the preset's name and the modified dot over it, SAVE and SAVE AS, the A/B buttons
// with the copy button between them, undo, redo and the burger button. The preset commands work
// on bank 0 of the user library in flat mode, through an index of its preset names that follows
// every change of the library. Everything else (the preset shown, dirtiness, the A/B slot, the
// undo history) lives in the core and reaches the widgets through their carers.
// Message thread.
class QuibsToolbar : public juce::Component, public juce::Button::Listener, public zq::PresetManager::Listener
{
public:
    explicit QuibsToolbar (QuibsEditor& editor);
    ~QuibsToolbar() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    void presetInserted (zq::PresetManager&, int, int) override { rebuildPresetNameMap(); }
    void presetDeleted (zq::PresetManager&, int, int) override { rebuildPresetNameMap(); }
    void presetChanged (zq::PresetManager&, int, int) override { rebuildPresetNameMap(); }

    void rebuildPresetNameMap();
    const QuibsPresetNameIndex& getPresetNameIndex() const noexcept { return presetIndexByName; }
    zq::PresetManager* getPresetManager() const noexcept { return presetManager; }

    // The preset commands with their questions (the burger menu's export runs SAVE, its import
    // asks through askYesNo).
    QuibsPresetCommands& getPresetCommands() noexcept { return *commands; }
    bool askYesNo (const juce::String& title, const juce::String& message, const juce::String& yes,
                   const juce::String& no);
    void showMessage (const juce::String& title, const juce::String& message, const juce::String& button);
    // The desktop the questions and the burger menu go to, for whoever answers them another way;
    // it outlives the toolbar.
    void setDesktop (zq::DesktopServices& desktop);

    QuibsEditor& getEditor() const noexcept { return editor; }
    const juce::String& getManualFile() const noexcept { return manualFile; }

    // The burger menu, made afresh on every click and shown without waiting.
    void popupBurgerMenu_();
    QuibsBurgerMenu& getBurgerMenu() noexcept { return *burgerMenu; }
    // Bank mode: the banks-and-presets panel behind the preset button.
    void showBanksAndPresetsPanel_();
    juce::Component* getBanksAndPresetsPanel() const noexcept { return banksAndPresetsPanel.get(); }
    juce::Component& getPanelOverlay() noexcept { return panelOverlay; }
    juce::MouseListener& getPanelOverlayMouseListener() noexcept { return panelOverlayMouseListener; }

    // Bank mode's step to the previous or next accepted slot: within the bank, then through the
    // other banks with wrap-around, back to the starting slot at most. False: no move.
    static bool findAdjacentPreset (const zq::PresetManager& library, bool forward, int& bank, int& slot,
                                    const std::function<bool (int, int)>& accepts);

private:
    void giveLibraryABank_();
    void reopenLibraryIfNeeded_();
    void showPresetMenu();
    void performPresetLoadOfAdjacent_ (bool next);
    void performBankModeLoadOfAdjacent_ (bool next);
    void setUpButton_ (juce::TextButton& button, QuibsButtonLookAndFeel& look, bool listen);
    static void setIcon_ (QuibsButtonLookAndFeel& look, const juce::Path& icon, int placement);

    QuibsEditor& editor;
    QuibsCore& core;
    const int presetButtonWidth;
    const juce::String manualFile;

    QuibsButtonLookAndFeel powerLookAndFeel;
    juce::TextButton powerSwitch{"powerSwitch"};
    std::unique_ptr<zq::ParameterSwitchCarer> powerCarer;

    QuibsButtonLookAndFeel previousLookAndFeel, nextLookAndFeel, presetMenuLookAndFeel, saveLookAndFeel;
    juce::TextButton loadPreviousPresetButton{"loadPreviousPresetButton"},
        loadNextPresetButton{"loadNextPresetButton"}, openMenuButton{"openMenuButton"},
        saveButton{"saveButton"}, saveAsButton{"saveAsButton"};

    zq::PresetManager* presetManager = nullptr;
    QuibsPresetNameIndex presetIndexByName;
    std::unique_ptr<QuibsPresetAlerts> alerts;
    std::unique_ptr<QuibsPresetCommands> commands;

    std::unique_ptr<juce::Component> banksAndPresetsPanel;
    juce::Component panelOverlay;
    murt::LambdaMouseListener panelOverlayMouseListener;

    juce::Label presetName{"presetName"};
    std::unique_ptr<zq::CurrentPresetNameDisplayCarer> presetNameCarer;
    zq::PresetDirtyIndicator presetDirtyIndicator{"presetDirtyIndicator"};
    std::unique_ptr<zq::CurrentPresetDirtyIndicatorCarer> presetDirtyCarer;

    QuibsButtonLookAndFeel abLookAndFeel, abCopyLookAndFeel, baCopyLookAndFeel;
    juce::TextButton aButton{"aButton"}, bButton{"bButton"}, abCopyButton{"abCopyButton"},
        baCopyButton{"baCopyButton"};
    std::unique_ptr<QuibsABWidgetsCarer> abCarer;

    QuibsButtonLookAndFeel undoLookAndFeel, redoLookAndFeel;
    juce::TextButton undoButton{"undoButton"}, redoButton{"redoButton"};
    std::unique_ptr<zq::UndoRedoButtonCarer> undoCarer, redoCarer;

    QuibsButtonLookAndFeel burgerLookAndFeel;
    juce::TextButton burgerButton{"burger menu"};
    std::unique_ptr<QuibsBurgerMenu> burgerMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibsToolbar)
};
