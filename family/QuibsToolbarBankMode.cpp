// The toolbar in bank mode: the bank-and-preset panel on an overlay over the editor, and
// previous / next across every bank of the user library.
#include "family/QuibsToolbarBankMode.h"

#include "family/QuibsAlertWindowLookAndFeel.h"
#include "family/QuibsCore.h"
#include "family/QuibsEditor.h"
#include "family/QuibsPalette.h"
#include "family/QuibsPopupMenuLookAndFeel.h"
#include "family/QuibsToolbar.h"
#include "framework/plugin/PluginResources.h"
#include "framework/runtime/StuffRepository.h"
#include "framework/ui/PresetListBoxes.h"
#include "framework/ui/PresetPanelServices.h"
#include "framework/ui/RangeTraverser.h"

namespace
{
constexpr int panelFlags = zq::PluginPresetManagerComponent::drawableClearButton |
                           zq::PluginPresetManagerComponent::drawableRemoveBankButton;

std::unique_ptr<juce::Drawable> trashDrawable()
{
    auto* resources = zq::PluginResources::getInstance();
    auto* repository = resources != nullptr ? resources->getStuffRepository() : nullptr;
    auto* drawable = repository != nullptr ? repository->getDrawable ("/vector/trash") : nullptr;
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}
} // namespace

PresetManagerComponent::PresetManagerComponent (zq::PluginCore& core)
    : PresetManagerComponent (core, nullptr, nullptr, zq::PresetPanelServices::desktop())
{
}

PresetManagerComponent::PresetManagerComponent (zq::PluginCore& core, zq::PresetManager* user,
                                                zq::PresetManager* factory, zq::PresetPanelServices& services)
    : zq::PluginPresetManagerComponent ("PresetManagerComponent", core, panelFlags,
                                        user != nullptr ? user
                                        : zq::PluginResources::getInstance() != nullptr
                                            ? zq::PluginResources::getInstance()->getUserPresetManager()
                                            : nullptr,
                                        user != nullptr ? factory
                                        : zq::PluginResources::getInstance() != nullptr
                                            ? zq::PluginResources::getInstance()->getFactoryPresetManager()
                                            : nullptr,
                                        services)
    , rowFont (QuibsPalette::getFont (QuibsPalette::regularTypefaceName, 18.0f))
{
    dress_();
}

void PresetManagerComponent::dress_()
{
    buttonLook.setTextHeightRatio (0.5833333f);
    scrollBarLook.setDefaultScrollbarWidth (12);
    scrollBarLook.setThumbInsets (juce::BorderSize<int> (1));
    scrollBarLook.setButtonsVisible (false);
    scrollBarLook.setCornerRadii ({});
    scrollBarLook.setColour (juce::ScrollBar::thumbColourId, QuibsPalette::buttonFill);
    scrollBarLook.setColour (murt::FlatScrollBarLookAndFeel::thumbOverColourId, juce::Colour (0x1affffff));
    scrollBarLook.setColour (murt::FlatScrollBarLookAndFeel::thumbDownColourId, juce::Colour (0x33ffffff));

    setColour (dropMarkerColourId, QuibsPalette::accent);
    setColour (rowBackgroundColourId, QuibsPalette::buttonFill);
    setColour (rowNameColourId, QuibsPalette::text);
    setColour (rowNumberColourId, QuibsPalette::text);
    setColour (selectedRowBackgroundColourId, QuibsPalette::accent);
    setColour (selectedRowNameColourId, QuibsPalette::textOn);
    setColour (selectedRowNumberColourId, QuibsPalette::textOn);

    for (auto* label : {&banksLabel, &presetsLabel})
    {
        label->setFont (QuibsPalette::getFont (QuibsPalette::semiboldTypefaceName, 18.0f));
        label->setColour (juce::Label::textColourId, QuibsPalette::text);
        addAndMakeVisible (*label);
    }
    setShowFlags (false);
    getLoadedPresetLabel().setSize (0, 0);
    getLoadedPresetLabel().setVisible (false);
    getDirtyIndicator().setSize (0, 0);
    getDirtyIndicator().setVisible (false);

    for (juce::ListBox* list :
         {static_cast<juce::ListBox*> (&getBankListBox()), static_cast<juce::ListBox*> (&getPresetListBox())})
    {
        list->setRowHeight (24);
        list->setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
        list->getViewport()->setScrollBarThickness (8);
        list->getVerticalScrollBar().setLookAndFeel (&scrollBarLook);
    }
    menuLookAndFeel = QuibsPopupMenuLookAndFeel::getInstance();
    getAddBankButton().setButtonText ("ADD");
    for (auto* button :
         {&getAddBankButton(), &getRemoveBankButton(), &getLoadButton(), &getSaveButton(), &getClearButton()})
        button->setLookAndFeel (&buttonLook);
    for (auto* button : {&getRemoveBankButton(), &getClearButton()})
        if (auto* drawable = dynamic_cast<juce::DrawableButton*> (button))
        {
            drawable->setButtonStyle (juce::DrawableButton::ImageStretched);
            if (auto trash = trashDrawable())
                drawable->setImages (trash.get());
        }
}

PresetManagerComponent::~PresetManagerComponent()
{
    getBankListBox().getVerticalScrollBar().setLookAndFeel (nullptr);
    getPresetListBox().getVerticalScrollBar().setLookAndFeel (nullptr);
    for (auto* button :
         {&getAddBankButton(), &getRemoveBankButton(), &getLoadButton(), &getSaveButton(), &getClearButton()})
        button->setLookAndFeel (nullptr);
}

void PresetManagerComponent::layoutPanel()
{
    const auto w = getWidth(), h = getHeight();
    const auto b = w / 2, c = b - 5, d = w - b;
    banksLabel.setBounds (0, 0, c, 24);
    presetsLabel.setBounds (b, 0, d, 24);
    const auto listHeight = juce::jmax (0, h - 49);
    getBankListBox().setBounds (0, 24, c, listHeight);
    getPresetListBox().setBounds (b, 24, d, listHeight);

    const auto y = h - 24;
    const auto e = juce::jmin (c, 24);
    getRemoveBankButton().setBounds (c - e, y, e, 24);
    getAddBankButton().setBounds (0, y, juce::jmax (0, b - e - 6), 24);
    const auto g = juce::jmin (d, 24);
    getClearButton().setBounds (w - g, y, g, 24);
    const auto r = juce::jmax (0, d - g - 1);
    const auto k = r == 0 ? 0 : (r - 1) / 2;
    getSaveButton().setBounds (b + r - k, y, k, 24);
    getLoadButton().setBounds (b, y, juce::jmax (0, r - k - 1), 24);
}

void PresetManagerComponent::paintBankRow (juce::Graphics& g, int bank, int width, int height, bool selected,
                                           bool usable, int row)
{
    g.setFont (rowFont);
    zq::PluginPresetManagerComponent::paintBankRow (g, bank, width - 1, height, selected, usable, row);
}

void PresetManagerComponent::paintPresetRow (juce::Graphics& g, int bank, int preset, int width, int height,
                                             bool selected, bool usable)
{
    g.setFont (rowFont);
    zq::PluginPresetManagerComponent::paintPresetRow (g, bank, preset, width - 1, height, selected, usable);
}

//==============================================================================
BanksAndPresetsPanel::BanksAndPresetsPanel (zq::PluginCore& core)
    : presetManagerComponent (core)
{
    setUp_();
}

BanksAndPresetsPanel::BanksAndPresetsPanel (zq::PluginCore& core, zq::PresetManager* user,
                                            zq::PresetManager* factory, zq::PresetPanelServices& services)
    : presetManagerComponent (core, user, factory, services)
{
    setUp_();
}

void BanksAndPresetsPanel::setUp_()
{
    setOpaque (true);
    alertParent.setLookAndFeel (QuibsAlertWindowLookAndFeel::getInstance());
    addChildComponent (alertParent);
    addAndMakeVisible (presetManagerComponent);
    presetManagerComponent.alertParent = &alertParent;
    setSize (500, 400);
}

void BanksAndPresetsPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void BanksAndPresetsPanel::resized()
{
    const auto inner = getLocalBounds().reduced (1);
    presetManagerComponent.setBounds (inner);
    alertParent.setBounds (inner);
}

//==============================================================================
bool QuibsToolbar::findAdjacentPreset (const zq::PresetManager& library, bool forward, int& bank, int& slot,
                                       const std::function<bool (int, int)>& accepts)
{
    const auto slots = library.getNumPresets (bank);
    if (slots <= 0 || !juce::isPositiveAndBelow (slot, slots))
        return false;
    const auto acceptable = [&] (int b, int s) { return !accepts || accepts (b, s); };
    const auto step = forward ? 1 : -1;
    for (auto s = slot + step; juce::isPositiveAndBelow (s, slots); s += step)
        if (acceptable (bank, s))
        {
            slot = s;
            return true;
        }

    const auto startBank = bank, startSlot = slot;
    murt::RangeTraverser<int> banks ([&library] { return juce::Range<int> (0, library.getNumBanks()); });
    banks.wrap = true;
    auto b = startBank;
    while (banks.advance (forward, b))
    {
        const auto count = library.getNumPresets (b);
        if (b == startBank)
        {
            // Back where it began: only up to and including the starting slot.
            for (auto s = forward ? 0 : count - 1; forward ? s <= startSlot : s >= startSlot; s += step)
                if (acceptable (b, s))
                {
                    bank = b;
                    slot = s;
                    return true;
                }
            return false;
        }
        for (auto s = forward ? 0 : count - 1; juce::isPositiveAndBelow (s, count); s += step)
            if (acceptable (b, s))
            {
                bank = b;
                slot = s;
                return true;
            }
    }
    return false;
}

void QuibsToolbar::performBankModeLoadOfAdjacent_ (bool next)
{
    auto* setup = core.getSetup();
    if (presetManager == nullptr || setup == nullptr || setup->getSourcePresetId().isEmpty())
        return;
    int bank = -1, slot = -1;
    if (!presetManager->findPreset (setup->getSourcePresetId().getLargeIntValue(), bank, slot))
        return;
    auto& library = *presetManager;
    if (findAdjacentPreset (library, next, bank, slot,
                            [&library] (int b, int s) { return !library.isPresetEmpty (b, s); }))
        commands->loadPreset (bank, slot);
}

void QuibsToolbar::showBanksAndPresetsPanel_()
{
    if (banksAndPresetsPanel == nullptr)
    {
        editor.addChildComponent (panelOverlay);
        auto panel = std::make_unique<BanksAndPresetsPanel> (core);
        juce::Component::SafePointer<juce::Component> overlay (&panelOverlay);
        const auto hideOverlay = [overlay] (int, int)
        {
            if (auto* o = overlay.getComponent())
                o->setVisible (false);
        };
        panel->presetManagerComponent.onPresetLoaded = hideOverlay;
        panel->presetManagerComponent.onPresetStored = hideOverlay;
        panelOverlay.addAndMakeVisible (*panel);
        banksAndPresetsPanel = std::move (panel);
        panelOverlay.setInterceptsMouseClicks (true, true);
        panelOverlayMouseListener.onMouseDown = [this] (const juce::MouseEvent&)
        {
            if (banksAndPresetsPanel != nullptr)
                banksAndPresetsPanel->setVisible (false);
        };
        panelOverlayMouseListener.onMouseUp = [this] (const juce::MouseEvent&)
        { panelOverlay.setVisible (false); };
        panelOverlay.addMouseListener (&panelOverlayMouseListener, false);
    }
    panelOverlay.setBounds (editor.getLocalBounds());
    panelOverlay.setVisible (true);
    panelOverlay.toFront (true);
    banksAndPresetsPanel->setVisible (true);
    banksAndPresetsPanel->setTopLeftPosition (
        panelOverlay.getLocalPoint (&openMenuButton, openMenuButton.getLocalBounds().getBottomLeft()));
    if (auto* setup = core.getSetup())
        static_cast<BanksAndPresetsPanel&> (*banksAndPresetsPanel)
            .presetManagerComponent.selectPresetById (setup->getSourcePresetId());
}
