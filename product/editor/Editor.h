#pragma once

#include "family/QuibsEditor.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/runtime/ScaledImage.h"
#include "framework/ui/box/SpriteComponent.h"
#include "framework/ui/carers/CaredSlidersLinker.h"
#include "framework/ui/carers/ParameterRadioCarer.h"
#include "framework/ui/carers/ParameterSliderCarer.h"
#include "framework/ui/carers/ParameterSpriteCarer.h"
#include "framework/ui/carers/ParameterSwitchCarer.h"
#include "framework/ui/carers/ParameterValueMenuCarer.h"
#include "framework/ui/containers/PaintableComponent.h"
#include "framework/ui/widgets/ProSlider.h"
#include "framework/ui/widgets/RichTextButton.h"
#include "product/editor/AssetCatalogue.h"
#include "product/editor/EditorAssetCheck.h"
#include "product/editor/MeterAnimation.h"
#include "product/editor/PanelLayout.h"
#include "product/editor/ReelAnimation.h"

#include <array>
#include <memory>

class Core;
class QuibsToolbar;

/** The desk's editor content: one of the three console panels (by "console_model") beside the
    tape machine, the common switches, the toolbar along the top and the preferences panel in its
    hidden window. Every widget is drawn from an asset box and bound to its parameter by a carer;
    a 20 ms timer moves the seven needles and turns the reels. Made only when checkAssets()
    passes. Message thread. */
class Editor : public QuibsEditor, public zq::PaintableWithDelegate::Delegate, public EditorAssetCheck
{
public:
    /** A widget and the carer that binds it; the carer goes first. */
    template <typename Widget, typename Carer>
    struct Cared
    {
        std::unique_ptr<Widget> widget;
        std::unique_ptr<Carer> carer;
    };

    using Knob = Cared<zq::ProSlider, zq::ParameterSliderCarer>;
    using Radio = Cared<zq::RichTextButton, zq::ParameterRadioCarer>;
    using Switch = Cared<zq::RichTextButton, zq::ParameterSwitchCarer>;
    using Sprite = Cared<zq::box::SpriteComponent, zq::ParameterSpriteCarer>;
    using ValueMenu = Cared<zq::RichTextButton, zq::ParameterValueMenuCarer>;

    /** A meter face, its carer and the needle that sits in it. */
    struct Meter
    {
        std::unique_ptr<zq::box::SpriteComponent> face;
        std::unique_ptr<zq::ParameterSpriteCarer> carer;
        std::unique_ptr<zq::box::SpriteComponent> needle;
    };

    struct ConsolePanel
    {
        zq::ScaledImage background;
        std::unique_ptr<zq::PaintableComponent> panel;
        Knob inputTrim, mixLevel;
        Radio inputVu, inputPpm, outputVu, outputPpm;
        Meter inputMeter, outputMeter;
        Sprite inputVuLed, inputPpmLed, outputVuLed, outputPpmLed; // n80 only
        ValueMenu model;
    };

    struct TapePanel
    {
        zq::ScaledImage background;
        std::unique_ptr<zq::PaintableComponent> panel;
        Knob recLevel, playLevel, tapeSpeed, bias, wowFlutter;
        Switch tapePower;
        Sprite tapePowerLed;
        Switch linkLevels;
        Sprite linkLevelsLed;
        std::unique_ptr<zq::CaredSlidersLinker> linker;
        Radio sourceInput, sourceOutput, modeVu, modePpm;
        Meter tapeMeter;
        std::unique_ptr<zq::box::SpriteComponent> leftReel, rightReel;
        desk::ReelAnimation reels;
        std::unique_ptr<juce::MouseListener> wheelsHelper;
        uint32_t lastActiveTime = 0;
    };

    explicit Editor (Core* core);
    ~Editor() override;

    /** The needle frame (36..256) for a level in dB on table 0 tape, 1 n80, 2 S4000, 3 T88. */
    static int vuMeterFrame (int table, float levelDb) { return desk::needleFrameFor (table, levelDb); }

    // juce::Component
    void paint (juce::Graphics& g) override;
    // QuibsEditor
    juce::Rectangle<int> getScribbleArea() override;
    juce::Component* getPreferencesComponent() override;
    zq::box::Box* getScribbleBox() override;
    void update() override;
    void timerCallback (int timerId) override;
    void updateContent (const juce::var& unused) override;
    // zq::PaintableWithDelegate::Delegate
    void paintComponent (juce::Component& component, juce::Graphics& g) override;

    /** 0 S4000, 1 n80, 2 T88, as "console_model" counts. */
    const ConsolePanel& getConsolePanel (int model) const { return *consolePanels[(size_t)model]; }
    const TapePanel& getTapePanel() const noexcept { return tape; }
    QuibsToolbar* getToolbar() const noexcept { return toolbar.get(); }

    /** The moving parts' tick, also for tests: what timer 0 does every 20 ms. */
    void tickMetersAndReels (uint32_t now, uint32_t approximateNow);

private:
    class ConsoleSelector;
    class WheelsAnimationPreferenceHelper;
    struct Fields;

    struct PreferenceToggle
    {
        std::unique_ptr<juce::ToggleButton> button;
        std::unique_ptr<zq::PreferencesSet::SwitchCarer> carer;
    };

    void addBackgroundPanel_ (std::unique_ptr<zq::PaintableComponent>& panel, zq::ScaledImage& background,
                              desk::Rect bounds, const zq::ScaledImage& frame);
    // Each row of a panel's layout table becomes a widget of its kind, under its parent.
    template <typename Record>
    void addPanelWidgets_ (Record& record, juce::Component& panel, desk::Panel which);
    template <typename Record>
    juce::Component* addWidget_ (Record& record, juce::Component& parent, const desk::PanelWidget& row);
    juce::Component* addKnob_ (juce::Component& parent, Knob& pair, const desk::PanelWidget& row);
    juce::Component* addFader_ (juce::Component& parent, Knob& pair, const desk::PanelWidget& row);
    juce::Component* addSlider_ (juce::Component& parent, Knob& pair, const desk::PanelWidget& row,
                                 const zq::ProSlider::Options& options);
    juce::Component* addSprite_ (juce::Component& parent, Sprite& pair, const desk::PanelWidget& row);
    juce::Component* addMeterFace_ (juce::Component& parent, Meter& meter, const desk::PanelWidget& row);
    juce::Component* addNeedle_ (juce::Component& face, Meter& meter, const desk::PanelWidget& row);
    juce::Component* addReel_ (juce::Component& parent, std::unique_ptr<zq::box::SpriteComponent>& reel,
                               const desk::PanelWidget& row);
    juce::Component* addRadioButton_ (juce::Component& parent, Radio& pair, const desk::PanelWidget& row);
    juce::Component* addSwitch_ (juce::Component& parent, Switch& pair, const desk::PanelWidget& row);
    juce::Component* addValueMenuButton_ (juce::Component& parent, ValueMenu& pair,
                                          const desk::PanelWidget& row);
    void addPreferenceToggle_ (juce::Component& parent, PreferenceToggle& toggle, const juce::String& caption,
                               int preferenceId, juce::Rectangle<int> bounds);
    void buildPreferencesPanel_();
    void tickReels_ (uint32_t now, uint32_t approximateNow);

    Core& deskCore;

    TapePanel tape;
    ConsolePanel n80, s4000, t88;
    std::array<ConsolePanel*, 3> consolePanels{&s4000, &n80, &t88};
    Switch micPre, tolerance, consolePower;
    std::unique_ptr<ConsoleSelector> consoleSelector;
    std::unique_ptr<QuibsToolbar> toolbar;

    // The preferences group.
    std::unique_ptr<juce::Component> preferencesPanel;
    std::unique_ptr<PreferencesWindow> preferencesWindow;
    juce::ComponentBoundsConstrainer preferencesConstrainer;
    std::array<PreferenceToggle, 5> preferenceToggles;
    std::unique_ptr<juce::Label> calibrationCaption;
    std::unique_ptr<juce::ComboBox> calibrationComboBox;
    std::unique_ptr<zq::PreferencesSet::ComboBoxCarer> calibrationCarer;
    std::unique_ptr<juce::Label> zoomCaption;
    std::unique_ptr<juce::ComboBox> zoomComboBox;
    std::unique_ptr<zq::PreferencesSet::ComboBoxCarer> zoomCarer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
