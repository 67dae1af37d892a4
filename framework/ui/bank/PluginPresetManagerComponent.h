#pragma once

#include "framework/presets/PresetManager.h"
#include "framework/ui/bank/PresetPanelQuestions.h"
#include "framework/ui/containers/ComponentContainer.h"
#include "framework/ui/containers/ListBoxModelProxy.h"

#include <functional>
#include <memory>

namespace zq
{
class BankListBox;
class PluginCore;
class PresetDirtyIndicator;
class PresetListBox;
class PresetPanelBanks;
class PresetPanelClipboard;
class PresetPanelFiles;
class PresetPanelPresets;
class DesktopServices;

// The preset list's model: a proxy that knows which bank's presets its list shows.
class PresetListBoxModel : public ListBoxModelProxy
{
public:
    int shownBank = -1;
};

// The framework's browser for the user preset library: the banks above, the presets of the
// selected bank below, buttons to add and remove banks and to load, save, add and clear presets,
// row and empty-area menus, the name prompt, bank and preset files, the clipboard, drag and drop
// and a star per preset for its flag. The factory library is offered as a source of banks.
// Subclasses override the hooks (which rows show, which are usable, layout and row painting).
// The selection is kept in the core's interfaceValues, so the next panel for the same core shows
// it again. Message thread only; the children belong to the container.
class PluginPresetManagerComponent : public ComponentContainer,
                                     public PresetManager::Listener,
                                     public juce::Button::Listener,
                                     public ListBoxModelProxy::Delegate
{
public:
    enum Flags
    {
        drawableClearButton = 1,
        drawableAddBankButton = 2,
        drawableRemoveBankButton = 4
    };

    enum ColourIds
    {
        rowBackgroundColourId = 0x20002310,
        rowNameColourId = 0x20002320,
        rowNumberColourId = 0x20002328,
        selectedRowBackgroundColourId = 0x20002330,
        selectedRowNameColourId = 0x20002340,
        selectedRowNumberColourId = 0x20002348,
        flagOffColourId = 0x20002389,
        flagOnColourId = 0x2000238A,
        dropMarkerColourId = 0x20002400
    };

    // On the plug-in resources' user and factory libraries.
    PluginPresetManagerComponent (const juce::String& name, PluginCore& core, int flags);
    // On the given libraries (the factory one may be null) and desktop services.
    PluginPresetManagerComponent (const juce::String& name, PluginCore& core, int flags,
                                  PresetManager* userLibrary, PresetManager* factoryLibrary,
                                  DesktopServices& services);
    ~PluginPresetManagerComponent() override;

    std::function<void (int bank, int preset)> onPresetLoaded;
    std::function<void (int bank, int preset)> onPresetStored;
    juce::Component* alertParent = nullptr;
    juce::LookAndFeel* menuLookAndFeel = nullptr;
    int menuItemHeight = -1;

    void setShowFlags (bool shouldShow);
    bool getShowFlags() const noexcept { return showFlags; }
    void selectPresetById (const juce::String& id);

    // Lets a LOAD of an empty slot through to the core (off unless a host turns it on).
    void setLoadsEmptySlots (bool shouldLoad) noexcept { loadsEmptySlots = shouldLoad; }

    //==============================================================================
    // Commands
    bool promptForName (juce::String& name, bool isNew, bool isPreset);
    void createNewBank (int index);
    void renameBank (int bank);
    void deleteBank (int bank, bool ask);
    void createBankFromFactory (int index, int factoryBank);
    void restoreBankFromFactory (int bank, int factoryBank);
    void copyOrCutBank (bool cut, int bank);
    void pasteBank (int index);
    void importBankFromFile (int index);
    void exportBankToFile (int bank, bool inlineXml);
    void loadPresetWithConfirmation (int bank, int preset);
    void savePresetWithConfirmation (int bank, int preset);
    void addPreset (int bank, int index);
    void renamePreset (int bank, int preset);
    void clearPreset (int bank, int preset, bool ask);
    void deletePreset (int bank, int preset, bool ask);
    void copyOrCutPreset (bool cut, int bank, int preset);
    void pastePreset (int bank, int preset);
    void importPresetFromFile (int bank, int preset);
    void exportPresetToFile (int bank, int preset, bool inlineXml);

    //==============================================================================
    // What the lists and a host read
    const juce::Array<int>& getBankRows() const noexcept { return bankRows; }
    const juce::Array<int>& getPresetRows() const noexcept { return presetRows; }
    const juce::Array<int>& getSelectedPresetOfBank() const noexcept { return selectedPresetOfBank; }
    int getShownBank() const noexcept { return presetModel.shownBank; }
    PresetManager* getUserLibrary() const noexcept { return userLibrary; }
    PresetManager* getFactoryLibrary() const noexcept { return factoryLibrary; }
    // The panel's bank and preset files, which its list boxes hand their drops to.
    PresetPanelFiles& getFiles() const noexcept { return *files; }
    // The bank list's menus and bank actions.
    PresetPanelBanks& getBanks() const noexcept { return *banks; }
    BankListBox& getBankListBox() const noexcept { return *bankList; }
    PresetListBox& getPresetListBox() const noexcept { return *presetList; }
    ListBoxModelProxy& getBankModel() noexcept { return bankModel; }
    PresetListBoxModel& getPresetModel() noexcept { return presetModel; }
    juce::Label& getLoadedPresetLabel() const noexcept { return *label; }
    PresetDirtyIndicator& getDirtyIndicator() const noexcept { return *dirtyIndicator; }
    juce::Button& getAddBankButton() const noexcept { return *addBankButton; }
    juce::Button& getRemoveBankButton() const noexcept { return *removeBankButton; }
    juce::Button& getLoadButton() const noexcept { return *loadButton; }
    juce::Button& getSaveButton() const noexcept { return *saveButton; }
    juce::Button* getAddButton() const noexcept { return addButton; }
    juce::Button& getClearButton() const noexcept { return *clearButton; }

    //==============================================================================
    // Hooks
    virtual bool isBankShown (int bank);
    virtual bool isBankUsable (int bank);
    virtual bool isPresetShown (int bank, int preset);
    virtual bool isPresetUsable (int bank, int preset);
    virtual void layoutPanel();
    virtual void paintBankRow (juce::Graphics&, int bank, int width, int height, bool selected, bool usable,
                               int row);
    virtual void paintPresetRow (juce::Graphics&, int bank, int preset, int width, int height, bool selected,
                                 bool usable);
    virtual bool hitTestPresetFlag (juce::Point<int> position, int width, int height);
    virtual void unusableBankActivated (int bank);
    virtual void unusablePresetActivated (int bank, int preset);

    // Library notifications
    void databaseOpened (PresetManager&) override;
    void databaseClosed (PresetManager&) override;
    void bankInserted (PresetManager&, int bank) override;
    void bankDeleted (PresetManager&, int bank) override;
    void bankEmptied (PresetManager&, int bank) override;
    void bankChanged (PresetManager&, int bank) override;
    void bankMoved (PresetManager&, int from, int to) override;
    void presetInserted (PresetManager&, int bank, int preset) override;
    void presetDeleted (PresetManager&, int bank, int preset) override;
    void presetChanged (PresetManager&, int bank, int preset) override;
    void presetMoved (PresetManager&, int bank, int from, int to) override;

    void buttonClicked (juce::Button*) override;

    // List delegate
    int getNumRows (ListBoxModelProxy&) override;
    void paintListBoxItem (ListBoxModelProxy&, int row, juce::Graphics&, int width, int height,
                           bool selected) override;
    void selectedRowsChanged (ListBoxModelProxy&, int lastSelectedRow) override;
    void backgroundClicked (ListBoxModelProxy&, const juce::MouseEvent&) override;
    void listBoxItemClicked (ListBoxModelProxy&, int row, const juce::MouseEvent&) override;
    void listBoxItemClickedTwiceSlowly (ListBoxModelProxy&, int row) override;
    void listBoxItemDoubleClicked (ListBoxModelProxy&, int row, const juce::MouseEvent&) override;
    void deleteKeyPressed (ListBoxModelProxy&, int lastSelectedRow) override;
    void returnKeyPressed (ListBoxModelProxy&, int lastSelectedRow) override;
    juce::var getDragSourceDescription (ListBoxModelProxy&, const juce::SparseSet<int>& rows) override;

    void resized() override;

    // Keys of the selection in the core's interfaceValues.
    static inline const juce::Identifier lastSelectedBankKey{"lastSelectedBank"};
    static inline const juce::Identifier presetsSelectedInBanksKey{"presetsSelectedInBanks"};

    void rebuildBankRows();
    void rebuildPresetRows();
    void saveSelectionState();
    void restoreSelectionState();

    // The bank row menu and the two empty-area menus as built for a click (tests read them).
    juce::PopupMenu buildBankRowMenu (int bank, bool altHeld);
    juce::PopupMenu buildPresetRowMenu (int bank, int preset, bool altHeld);
    juce::PopupMenu buildBankAreaMenu();
    juce::PopupMenu buildPresetAreaMenu();

protected:
    PluginCore& core;

private:
    void build_ (int flags);
    void storePresetIds_();
    juce::PopupMenu::Options menuOptions_() const;
    juce::LookAndFeel& menuLook_();
    juce::Component* alertTarget_() const { return alertParent; }
    bool variableSize_() const;
    int selectedPreset_() const;
    int rowOfBank_ (int bank) const;
    int rowOfPreset_ (int preset) const;

    std::unique_ptr<PresetManager> closedLibrary;
    PresetManager* userLibrary = nullptr;
    PresetManager* factoryLibrary = nullptr;
    DesktopServices& services;

    juce::Label* label = nullptr;
    PresetDirtyIndicator* dirtyIndicator = nullptr;
    BankListBox* bankList = nullptr;
    ListBoxModelProxy bankModel;
    juce::Button* addBankButton = nullptr;
    juce::Button* removeBankButton = nullptr;
    PresetListBox* presetList = nullptr;
    PresetListBoxModel presetModel;
    juce::Button* loadButton = nullptr;
    juce::Button* saveButton = nullptr;
    juce::Button* addButton = nullptr;
    juce::Button* clearButton = nullptr;

    bool showFlags = true;
    bool loadsEmptySlots = false;
    bool rebuilding = false; // the deselection of a rebuild is not the user's: the stored selection stays
    juce::Array<int> selectedPresetOfBank;
    juce::Array<int> bankRows;
    juce::Array<int> presetRows;

    // The panel's work on files, the clipboard, banks and presets, made once the user library is known.
    PresetPanelQuestions questions{services, alertParent};
    std::unique_ptr<PresetPanelFiles> files;
    std::unique_ptr<PresetPanelClipboard> clipboard;
    std::unique_ptr<PresetPanelBanks> banks;
    std::unique_ptr<PresetPanelPresets> presets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginPresetManagerComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginPresetManagerComponent)
};
} // namespace zq
