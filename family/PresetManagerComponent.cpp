// The framework's bank-and-preset panel in the family dress: row font, button and scroll-bar
// looks, the family colours and its own layout.
#include "family/PresetManagerComponent.h"

#include "family/QuibsPalette.h"
#include "family/QuibsPopupMenuLookAndFeel.h"
#include "framework/plugin/PluginResources.h"
#include "framework/runtime/StuffRepository.h"
#include "framework/ui/bank/PresetListBoxes.h"
#include "framework/ui/dialogs/DesktopServices.h"
#include "framework/ui/widgets/PresetDirtyIndicator.h"

namespace
{
// dress_() puts the trash picture only on buttons that are a juce::DrawableButton, the kind these
// flags ask the base class for.
constexpr int panelFlags = zq::PluginPresetManagerComponent::drawableClearButton |
                           zq::PluginPresetManagerComponent::drawableRemoveBankButton;

// Gives null if the resources, their repository or the drawing is absent, and the button's images
// are then left as they are. The caller owns the copy; the repository keeps its own drawing.
std::unique_ptr<juce::Drawable> trashDrawable()
{
    auto* resources = zq::PluginResources::getInstance();
    auto* repository = resources != nullptr ? resources->getStuffRepository() : nullptr;
    auto* drawable = repository != nullptr ? repository->getDrawable ("/vector/trash") : nullptr;
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}
} // namespace

PresetManagerComponent::PresetManagerComponent (zq::PluginCore& core)
    : PresetManagerComponent (core, nullptr, nullptr, zq::DesktopServices::desktop())
{
}

// The user argument decides for both libraries. If it is given, factory is used as passed, even
// when null; if it is null, factory is ignored and both come from the plugin resources, or are
// null when those do not exist.
PresetManagerComponent::PresetManagerComponent (zq::PluginCore& core, zq::PresetManager* user,
                                                zq::PresetManager* factory, zq::DesktopServices& services)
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
    // On the 24-pixel buttons that layoutPanel() makes, this ratio comes to 14 pixels.
    buttonLook.setTextHeightRatio (0.5833333f);
    scrollBarLook.setDefaultScrollbarWidth (12);
    scrollBarLook.setThumbInsets (juce::BorderSize<int> (1));
    scrollBarLook.setButtonsVisible (false);
    scrollBarLook.setCornerRadii ({});
    scrollBarLook.setColour (juce::ScrollBar::thumbColourId, QuibsPalette::buttonFill);
    // White at low opacity: alpha 0x1a is about 10 % and 0x33 is 20 %, so the thumb brightens from
    // hover to press.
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
    // The label and the dirty indicator belong to the base class and cannot be removed here, so
    // they are emptied and hidden; layoutPanel() gives them no place either.
    getLoadedPresetLabel().setSize (0, 0);
    getLoadedPresetLabel().setVisible (false);
    getDirtyIndicator().setSize (0, 0);
    getDirtyIndicator().setVisible (false);

    for (juce::ListBox* list :
         {static_cast<juce::ListBox*> (&getBankListBox()), static_cast<juce::ListBox*> (&getPresetListBox())})
    {
        list->setRowHeight (24);
        list->setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
        // An explicit thickness takes precedence over the look's default width of 12, so these two
        // lists get bars 8 pixels wide.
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
            // setImages() makes its own copy, so the drawing may be freed at the end of this
            // statement.
            if (auto trash = trashDrawable())
                drawable->setImages (trash.get());
        }
}

// The looks are members of this class and are destroyed before the base class and its lists and
// buttons. Each scroll bar or button that dress_() gave one of these looks must let go of it here,
// or it would be left pointing at a destroyed object.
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
    // Two columns with a 5-pixel gap. At a width of 498, the banks take 0 to 244 and the presets
    // 249 to 498.
    const auto b = w / 2, c = b - 5, d = w - b;
    banksLabel.setBounds (0, 0, c, 24);
    presetsLabel.setBounds (b, 0, d, 24);
    // 24 for the headings, 24 for the buttons and 1 pixel between list and buttons. A height of
    // 398 leaves 349; below 49 the lists shrink to nothing instead of going negative.
    const auto listHeight = juce::jmax (0, h - 49);
    getBankListBox().setBounds (0, 24, c, listHeight);
    getPresetListBox().setBounds (b, 24, d, listHeight);

    const auto y = h - 24;
    const auto e = juce::jmin (c, 24);
    getRemoveBankButton().setBounds (c - e, y, e, 24);
    // Ends one pixel before the remove button: at width 498 it is 249 - 24 - 6 = 219 wide and the
    // remove button starts at 220.
    getAddBankButton().setBounds (0, y, juce::jmax (0, b - e - 6), 24);
    const auto g = juce::jmin (d, 24);
    getClearButton().setBounds (w - g, y, g, 24);
    const auto r = juce::jmax (0, d - g - 1);
    // Load and Save share what the clear button leaves, with one pixel between them, and Load gets
    // the odd pixel. At width 498, r is 224, so Save is 111 wide from 362 and Load 112 wide from
    // 249.
    const auto k = r == 0 ? 0 : (r - 1) / 2;
    getSaveButton().setBounds (b + r - k, y, k, 24);
    getLoadButton().setBounds (b, y, juce::jmax (0, r - k - 1), 24);
}

void PresetManagerComponent::paintBankRow (juce::Graphics& g, int bank, int width, int height, bool selected,
                                           bool usable, int row)
{
    // The font has to be set before the base class paints the row. The base is given one pixel
    // less width, so it lays the row out short of the right edge; preset rows do the same.
    g.setFont (rowFont);
    zq::PluginPresetManagerComponent::paintBankRow (g, bank, width - 1, height, selected, usable, row);
}

void PresetManagerComponent::paintPresetRow (juce::Graphics& g, int bank, int preset, int width, int height,
                                             bool selected, bool usable)
{
    g.setFont (rowFont);
    zq::PluginPresetManagerComponent::paintPresetRow (g, bank, preset, width - 1, height, selected, usable);
}
