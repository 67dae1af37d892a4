#include "product/editor/Editor.h"

#include "family/QuibsCheckBoxLookAndFeel.h"
#include "family/QuibsPalette.h"
#include "family/QuibsPopupMenuLookAndFeel.h"
#include "family/QuibsResources.h"
#include "family/QuibsToolbar.h"
#include "framework/plugin/PluginResources.h"
#include "framework/runtime/InterfaceUtilities.h"
#include "framework/runtime/StuffRepository.h"
#include "framework/ui/NewVersionAvailableComponent.h"
#include "product/editor/EditorLooks.h"
#include "product/engine/Core.h"
#include "product/engine/ParameterIds.h"
#include "product/engine/ProductPreferences.h"
#include "product/engine/Setup.h"

#include <atomic>

namespace
{
constexpr int meterTimerId = 0, meterTimerPeriodMs = 20;
constexpr int productIdForVersionCheck = 3002;
constexpr unsigned int processingWindowMs = 500;

zq::PreferencesSet* preferenceSet()
{
    auto* resources = zq::PluginResources::getInstance();
    return resources != nullptr ? resources->getPreferences() : nullptr;
}

juce::LookAndFeel* popupLook()
{
    auto* resources = zq::PluginResources::getInstance();
    auto* repository = resources != nullptr ? resources->getStuffRepository() : nullptr;
    return repository != nullptr ? repository->getLookAndFeel ("/popup") : nullptr;
}

int wheelsAnimationMode()
{
    auto* set = preferenceSet();
    return set != nullptr ? static_cast<int> (set->getValue (productPreferences::wheelsAnimationMode)) : 1;
}

juce::Rectangle<int> toJuce (desk::Rect r)
{
    return {r.x, r.y, r.width, r.height};
}

// A widget made, placed at its rectangle and shown in its parent.
template <typename Widget, typename... Arguments>
std::unique_ptr<Widget> placed (juce::Component& parent, desk::Rect bounds, Arguments&&... arguments)
{
    auto widget = std::make_unique<Widget> (std::forward<Arguments> (arguments)...);
    widget->setBounds (toJuce (bounds));
    parent.addAndMakeVisible (*widget);
    return widget;
}

zq::ParameterId idOf (const desk::PanelWidget& row)
{
    return {0, row.parameterId != nullptr ? row.parameterId : ""};
}
} // namespace

//==============================================================================
// Shows the console panel of the chosen model, and only that one.
class Editor::ConsoleSelector : public zq::SingleParameterWidgetCarer
{
public:
    ConsoleSelector (zq::PluginCore& core, Editor& e)
        : SingleParameterWidgetCarer (core, {0, desk::ids::consoleModel})
        , editor (e)
    {
    }

    void updateContent (const juce::var&) override
    {
        auto* setup = core.getSetup();
        const int model = setup != nullptr ? setup->getParameterIndex (parameterId) : 0;
        for (int i = 0; i < 3; ++i)
            if (auto& panel = editor.consolePanels[(size_t)i]->panel)
                panel->setVisible (model == i);
    }

private:
    Editor& editor;
};

//==============================================================================
// The reels' popup: whether they turn while audio passes.
class Editor::WheelsAnimationPreferenceHelper : public juce::MouseListener
{
public:
    void mouseUp (const juce::MouseEvent& event) override
    {
        if (event.mouseWasDraggedSinceMouseDown())
            return;
        auto* set = preferenceSet();
        if (set == nullptr)
            return;
        const int mode = wheelsAnimationMode();
        juce::PopupMenu menu;
        menu.setLookAndFeel (popupLook());
        menu.addSectionHeader ("Tape wheels animation");
        menu.addItem (1, "Disabled", true, mode == 0);
        menu.addItem (2, "Enabled", true, mode == 1);
        const int result = menu.show();
        if (result > 0)
            set->setValue (productPreferences::wheelsAnimationMode, result - 1, true, true);
    }
};

//==============================================================================
Editor::Editor (Core* core)
    : QuibsEditor (core, QuibsEditor::Options{}
                             .withPresetButtonWidth (260)
                             .withManualFile (
                                 zq::PluginResources::getInstance() != nullptr
                                     ? zq::PluginResources::getInstance()->getSystemFolder().getChildFile (
                                           "Brisvane Quibs - User Manual.pdf")
                                     : juce::File())
                             .withExportImport (true))
    , deskCore (*core)
{
    toolbar = std::make_unique<QuibsToolbar> (*this);
    toolbar->setBounds (0, 0, 900, desk::toolbarHeight);
    addAndMakeVisible (*toolbar);

    auto& backgrounds = desk::getAssetBox (desk::AssetBox::bg);
    const auto buildConsole = [&] (ConsolePanel& record, desk::Panel which)
    {
        const auto place = desk::getPanelBackground (which);
        const auto& frame = backgrounds.getFrame (place.frameName);
        addBackgroundPanel_ (record.panel, record.background,
                             {0, toolbar->getBottom(), frame.getWidth(), frame.getHeight()}, frame);
        for (const auto& row : desk::getPanelWidgets (which))
            addConsoleWidget_ (record, row);
    };
    buildConsole (n80, desk::Panel::n80);
    buildConsole (s4000, desk::Panel::s4000);
    buildConsole (t88, desk::Panel::t88);

    consoleSelector = std::make_unique<ConsoleSelector> (deskCore, *this);
    consoleSelector->update();

    for (const auto& row : desk::getPanelWidgets (desk::Panel::common))
    {
        auto& pair = juce::String (row.name) == "micPre"      ? micPre
                     : juce::String (row.name) == "tolerance" ? tolerance
                                                              : consolePower;
        addSwitch_ (*this, pair, row);
    }

    {
        const auto place = desk::getPanelBackground (desk::Panel::tape);
        const auto& frame = backgrounds.getFrame (place.frameName);
        addBackgroundPanel_ (tape.panel, tape.background,
                             {place.bounds.x, toolbar->getBottom(), frame.getWidth(), frame.getHeight()},
                             frame);
        tape.panel->setVisible (true);
        for (const auto& row : desk::getPanelWidgets (desk::Panel::tape))
            addTapeWidget_ (row);
        tape.linker = std::make_unique<zq::CaredSlidersLinker>();
        tape.linker->setLinkParameter (deskCore, {0, desk::ids::linkTapeLevels});
        tape.linker->setLinkMode (3);
        if (tape.recLevel.carer != nullptr && tape.playLevel.carer != nullptr)
        {
            tape.linker->addSliderCarer (*tape.recLevel.carer);
            tape.linker->addSliderCarer (*tape.playLevel.carer);
        }
        tape.wheelsHelper = std::make_unique<WheelsAnimationPreferenceHelper>();
        for (auto* reel : {tape.leftReel.get(), tape.rightReel.get()})
            if (reel != nullptr)
                reel->addMouseListener (tape.wheelsHelper.get(), false);
    }

    if (s4000.panel != nullptr)
        setSize (s4000.panel->getRight(), s4000.panel->getBottom());

    buildPreferencesPanel_();

    setOpaque (true);
    setWantsKeyboardFocus (true);
    updateContent ({});
    startTimer (meterTimerId, meterTimerPeriodMs);
}

Editor::~Editor()
{
    stopTimer (meterTimerId);
    for (auto* reel : {tape.leftReel.get(), tape.rightReel.get()})
        if (reel != nullptr && tape.wheelsHelper != nullptr)
            reel->removeMouseListener (tape.wheelsHelper.get());
}

//==============================================================================
void Editor::addBackgroundPanel_ (std::unique_ptr<zq::PaintableComponent>& panel, zq::ScaledImage& background,
                                  desk::Rect bounds, const zq::ScaledImage& frame)
{
    background = frame;
    panel = std::make_unique<zq::PaintableComponent> ("background");
    panel->setDelegate (this);
    panel->setBounds (toJuce (bounds));
    // The panel art covers its whole rectangle: nothing behind it needs painting when a needle
    // or a reel repaints.
    panel->setOpaque (true);
    addChildComponent (*panel);
}

void Editor::addConsoleWidget_ (ConsolePanel& record, const desk::PanelWidget& row)
{
    auto& parent = *record.panel;
    const juce::String name (row.name);
    if (name == "inputTrim")
        addKnob_ (parent, record.inputTrim, row);
    else if (name == "mixLevel")
        addFader_ (parent, record.mixLevel, row);
    else if (name == "inputMeter")
        addMeterFace_ (parent, record.inputMeter, row);
    else if (name == "outputMeter")
        addMeterFace_ (parent, record.outputMeter, row);
    else if (name == "inputMeterNeedle")
        addNeedle_ (record.inputMeter, row);
    else if (name == "outputMeterNeedle")
        addNeedle_ (record.outputMeter, row);
    else if (name == "inputVu")
        addRadioButton_ (parent, record.inputVu, row);
    else if (name == "inputPpm")
        addRadioButton_ (parent, record.inputPpm, row);
    else if (name == "outputVu")
        addRadioButton_ (parent, record.outputVu, row);
    else if (name == "outputPpm")
        addRadioButton_ (parent, record.outputPpm, row);
    else if (name == "inputVuLed")
        addSprite_ (parent, record.inputVuLed, row);
    else if (name == "inputPpmLed")
        addSprite_ (parent, record.inputPpmLed, row);
    else if (name == "outputVuLed")
        addSprite_ (parent, record.outputVuLed, row);
    else if (name == "outputPpmLed")
        addSprite_ (parent, record.outputPpmLed, row);
    else if (name == "model")
        addValueMenuButton_ (parent, record.model, row);
    else
        jassertfalse; // a layout row this editor does not know
}

void Editor::addTapeWidget_ (const desk::PanelWidget& row)
{
    auto& parent = *tape.panel;
    const juce::String name (row.name);
    if (name == "tapeMeter")
        addMeterFace_ (parent, tape.tapeMeter, row);
    else if (name == "tapeMeterNeedle")
        addNeedle_ (tape.tapeMeter, row);
    else if (name == "leftReel" || name == "rightReel")
    {
        (name == "leftReel" ? tape.leftReel : tape.rightReel) = placed<zq::box::SpriteComponent> (
            parent, row.bounds, desk::getAssetBox (row.box), zq::box::Box::PreloadFrames::afterFirstRequest);
    }
    else if (name == "recLevel")
        addKnob_ (parent, tape.recLevel, row);
    else if (name == "playLevel")
        addKnob_ (parent, tape.playLevel, row);
    else if (name == "tapeSpeed")
        addKnob_ (parent, tape.tapeSpeed, row);
    else if (name == "bias")
        addKnob_ (parent, tape.bias, row);
    else if (name == "wowFlutter")
        addKnob_ (parent, tape.wowFlutter, row);
    else if (name == "sourceInput")
        addRadioButton_ (parent, tape.sourceInput, row);
    else if (name == "sourceOutput")
        addRadioButton_ (parent, tape.sourceOutput, row);
    else if (name == "modeVu")
        addRadioButton_ (parent, tape.modeVu, row);
    else if (name == "modePpm")
        addRadioButton_ (parent, tape.modePpm, row);
    else if (name == "tapePower")
        addSwitch_ (parent, tape.tapePower, row);
    else if (name == "tapePowerLed")
        addSprite_ (parent, tape.tapePowerLed, row);
    else if (name == "linkLevels")
        addSwitch_ (parent, tape.linkLevels, row);
    else if (name == "linkLevelsLed")
        addSprite_ (parent, tape.linkLevelsLed, row);
    else
        jassertfalse;
}

void Editor::addKnob_ (juce::Component& parent, Knob& pair, const desk::PanelWidget& row)
{
    zq::ProSlider::Options options;
    options.restoreMousePositionAfterDrag = true;
    options.lookAndFeel = desk::getKnobLook (row.box);
    addSlider_ (parent, pair, row, options);
}

void Editor::addFader_ (juce::Component& parent, Knob& pair, const desk::PanelWidget& row)
{
    zq::ProSlider::Options options;
    options.sliderStyle = juce::Slider::LinearVertical;
    options.lookAndFeel = desk::getFaderLook (row.box);
    addSlider_ (parent, pair, row, options);
}

void Editor::addSlider_ (juce::Component& parent, Knob& pair, const desk::PanelWidget& row,
                         const zq::ProSlider::Options& options)
{
    pair = {};
    pair.widget = placed<zq::ProSlider> (parent, row.bounds, row.parameterId, options);
    pair.carer = std::make_unique<zq::ParameterSliderCarer> (deskCore, idOf (row), *pair.widget);
    pair.carer->update();
}

void Editor::addSprite_ (juce::Component& parent, Sprite& pair, const desk::PanelWidget& row)
{
    pair = {};
    pair.widget = placed<zq::box::SpriteComponent> (parent, row.bounds, desk::getAssetBox (row.box),
                                                    zq::box::Box::PreloadFrames::afterFirstRequest);
    pair.widget->setName (row.parameterId);
    pair.widget->setInterceptsMouseClicks (false, false);
    pair.carer = std::make_unique<zq::ParameterSpriteCarer> (deskCore, idOf (row), *pair.widget);
    pair.carer->setInverted (row.look == desk::Look::invertedSprite);
    pair.carer->update();
}

void Editor::addMeterFace_ (juce::Component& parent, Meter& meter, const desk::PanelWidget& row)
{
    Sprite face;
    addSprite_ (parent, face, row);
    meter.needle.reset();
    meter.face = std::move (face.widget);
    meter.carer = std::move (face.carer);
}

void Editor::addNeedle_ (Meter& meter, const desk::PanelWidget& row)
{
    if (meter.face == nullptr)
        return;
    meter.needle = std::make_unique<zq::box::SpriteComponent> (
        desk::getAssetBox (row.box), zq::box::Box::PreloadFrames::afterFirstRequest);
    meter.needle->setInterceptsMouseClicks (false, false);
    meter.needle->setBounds (meter.face->getLocalBounds().translated (row.bounds.x, 0));
    meter.face->addAndMakeVisible (*meter.needle);
}

void Editor::addRadioButton_ (juce::Component& parent, Radio& pair, const desk::PanelWidget& row)
{
    zq::RichTextButton::Options options;
    options.clickingTogglesState = true;
    options.radioGroupId = juce::String (row.parameterId).hashCode();
    options.lookAndFeel = desk::getSwitchLook (row.box, 0);
    pair = {};
    pair.widget = placed<zq::RichTextButton> (parent, row.bounds, row.parameterId, options);
    pair.carer =
        std::make_unique<zq::ParameterRadioCarer> (deskCore, idOf (row), row.radioValue, *pair.widget);
    pair.carer->update();
}

void Editor::addSwitch_ (juce::Component& parent, Switch& pair, const desk::PanelWidget& row)
{
    zq::RichTextButton::Options options;
    options.clickingTogglesState = true;
    options.lookAndFeel = desk::getSwitchLook (row.box, row.look == desk::Look::switchUpDown ? 2 : 0);
    pair = {};
    pair.widget = placed<zq::RichTextButton> (parent, row.bounds, row.parameterId, options);
    pair.carer = std::make_unique<zq::ParameterSwitchCarer> (deskCore, idOf (row), *pair.widget);
    pair.carer->update();
}

void Editor::addValueMenuButton_ (juce::Component& parent, ValueMenu& pair, const desk::PanelWidget& row)
{
    zq::RichTextButton::Options options;
    options.lookAndFeel = desk::getButtonLook (row.box);
    pair = {};
    pair.widget = placed<zq::RichTextButton> (parent, row.bounds, row.parameterId, options);
    pair.carer = std::make_unique<zq::ParameterValueMenuCarer> (deskCore, idOf (row), *pair.widget);
    pair.carer->setMenuLookAndFeel (popupLook());
    pair.carer->setMenuTargetComponent (pair.widget.get());
    pair.carer->update();
}

void Editor::addPreferenceToggle_ (juce::Component& parent, PreferenceToggle& toggle,
                                   const juce::String& caption, int preferenceId, juce::Rectangle<int> bounds)
{
    toggle = {};
    toggle.button = std::make_unique<juce::ToggleButton> (caption);
    toggle.button->setName (caption);
    toggle.button->setLookAndFeel (QuibsCheckBoxLookAndFeel::getInstance());
    toggle.button->setBounds (bounds);
    parent.addAndMakeVisible (*toggle.button);
    auto* set = preferenceSet();
    if (set == nullptr)
        return;
    toggle.carer = std::make_unique<zq::PreferencesSet::SwitchCarer> (*set, preferenceId, *toggle.button);
    if (preferenceId == productPreferences::wheelsAnimationMode)
    {
        toggle.carer->offValue = 0;
        toggle.carer->onValue = 1;
    }
    toggle.carer->updateFromPreference();
}

void Editor::buildPreferencesPanel_()
{
    preferencesPanel = std::make_unique<juce::Component> ("preferencesPanel");

    struct ToggleRow
    {
        const char* caption;
        int id;
    };
    const ToggleRow toggles[] = {
        {"Ask confirmation when losing unsaved changes", zq::PluginResources::confirmLosingChangesPreference},
        {"Ask confirmation when overwriting another preset",
         zq::PluginResources::confirmOverwritingPresetPreference},
        {"Show scribbles", QuibsResources::showScribblesPreference},
        {"Animate wheels when processing", productPreferences::wheelsAnimationMode},
        {"Enable oversampling", productPreferences::oversamplingEnable},
    };
    juce::Rectangle<int> place (30, 30, 340, 20);
    for (size_t i = 0; i < preferenceToggles.size(); ++i)
    {
        addPreferenceToggle_ (*preferencesPanel, preferenceToggles[i], toggles[i].caption, toggles[i].id,
                              place);
        place = place.withY (place.getBottom() + 10);
    }

    auto* comboLook = QuibsComboBoxLookAndFeel::getInstance();
    const auto addCaptionedCombo = [&] (std::unique_ptr<juce::Label>& label, const char* labelName,
                                        const char* text, juce::Justification justification,
                                        std::unique_ptr<juce::ComboBox>& combo, const char* comboName,
                                        juce::Rectangle<int> labelBounds)
    {
        label = std::make_unique<juce::Label> (labelName, text);
        label->setColour (juce::Label::textColourId, QuibsPalette::text.colour());
        if (comboLook != nullptr)
            label->setFont (comboLook->getPopupMenuFont());
        label->setJustificationType (justification);
        label->setBounds (labelBounds);
        preferencesPanel->addAndMakeVisible (*label);
        combo = std::make_unique<juce::ComboBox> (comboName);
        combo->setLookAndFeel (comboLook);
        combo->setBounds (labelBounds.getRight() + 10, labelBounds.getY(), 90, 26);
        preferencesPanel->addAndMakeVisible (*combo);
    };

    addCaptionedCombo (calibrationCaption, "meterCalibrationCaption",
                       "VU-Meter calibration:", juce::Justification::centredRight, calibrationComboBox,
                       "meterCalibrationComboBox", {30, place.getY(), 142, 26});
    for (const auto dB : {-8, -14, -16, -18, -21})
        calibrationComboBox->addItem (juce::String (dB) + " dBFS",
                                      MeterCalibrationCarer::toPreferenceValue ((float)dB));
    // A stored level the box does not offer (a file edited by hand) is kept, and the meters use
    // it; the box shows the default then, unselected, so that choosing the default stores it.
    calibrationComboBox->setTextWhenNothingSelected (calibrationComboBox->getItemText (
        calibrationComboBox->indexOfItemId (productPreferences::meterCalibrationDefault)));

    addCaptionedCombo (zoomCaption, "Zoom percentage", "Zoom:", juce::Justification::centredLeft,
                       zoomComboBox, "Choose scale percent",
                       {30, calibrationCaption->getBottom() + 10, 142, 26});
    for (int percent = 50; percent <= 200; percent += 25)
        zoomComboBox->addItem (juce::String (percent) + "%", percent);

    if (auto* set = preferenceSet())
    {
        calibrationCarer = std::make_unique<zq::PreferencesSet::ComboBoxCarer> (
            *set, productPreferences::meterCalibration, *calibrationComboBox);
        calibrationCarer->setUseItemIds (true);
        calibrationCarer->updateFromPreference();
        zoomCarer = std::make_unique<zq::PreferencesSet::ComboBoxCarer> (
            *set, QuibsResources::userScalePercentPreference, *zoomComboBox);
        zoomCarer->setUseItemIds (true);
        zoomCarer->updateFromPreference();
    }

    zq::fitToChildren (*preferencesPanel, true, true, true);

    preferencesConstrainer.setMinimumOnscreenAmounts (10000, 10000, 10000, 10000);
    preferencesWindow = std::make_unique<PreferencesWindow>();
    preferencesWindow->setConstrainer (&preferencesConstrainer);
    preferencesWindow->setContentNonOwned (preferencesPanel.get(), true);
    addChildComponent (*preferencesWindow);
}

//==============================================================================
void Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

juce::Rectangle<int> Editor::getScribbleArea()
{
    const int top = toolbar != nullptr ? toolbar->getBottom() : 0;
    return {0, top, getWidth(), juce::jmax (0, getHeight() - top)};
}

juce::Component* Editor::getPreferencesComponent()
{
    return preferencesWindow.get();
}

zq::box::Box* Editor::getScribbleBox()
{
    return &desk::getAssetBox (desk::AssetBox::scribble);
}

void Editor::paintComponent (juce::Component& component, juce::Graphics& g)
{
    for (auto* record : {&s4000, &n80, &t88})
        if (&component == record->panel.get())
        {
            record->background.drawAt (g, 0, 0);
            return;
        }
    if (&component == tape.panel.get())
        tape.background.drawAt (g, 0, 0);
}

void Editor::updateContent (const juce::var&)
{
    const auto refresh = [] (auto& pair)
    {
        if (pair.carer != nullptr)
            pair.carer->update();
    };
    if (consoleSelector != nullptr)
        consoleSelector->update();
    refresh (micPre);
    refresh (tolerance);
    refresh (consolePower);
    for (auto* knob : {&tape.recLevel, &tape.playLevel, &tape.tapeSpeed, &tape.bias, &tape.wowFlutter})
        refresh (*knob);
    refresh (tape.tapePower);
    refresh (tape.tapePowerLed);
    for (auto* radio : {&tape.sourceInput, &tape.sourceOutput, &tape.modeVu, &tape.modePpm})
        refresh (*radio);
    for (auto* record : consolePanels)
    {
        refresh (record->inputTrim);
        refresh (record->mixLevel);
        for (auto* radio : {&record->inputVu, &record->inputPpm, &record->outputVu, &record->outputPpm})
            refresh (*radio);
    }
    for (auto* led : {&n80.inputVuLed, &n80.inputPpmLed, &n80.outputVuLed, &n80.outputPpmLed})
        refresh (*led);
}

void Editor::update()
{
    QuibsEditor::update();
    static std::atomic<bool> versionCheckStarted{false};
    if (versionCheckStarted.exchange (true))
        return;
    auto* resources = dynamic_cast<QuibsResources*> (zq::PluginResources::getInstance());
    if (resources == nullptr)
        return;
    zq::NewVersionAvailableComponent::EnterModalArgs args;
    args.productNumber = productIdForVersionCheck;
    args.settingsFile = resources->getUserFolder().getChildFile ("versioncheck.xml");
    args.parent = this;
    args.launcher = &resources->getThreadLauncher();
    zq::NewVersionAvailableComponent::enterModalWindowIfNeeded (args);
}

//==============================================================================
void Editor::timerCallback (int timerId)
{
    if (timerId != meterTimerId)
        return;
    tickMetersAndReels (juce::Time::getMillisecondCounter(), juce::Time::getApproximateMillisecondCounter());
}

void Editor::tickMetersAndReels (uint32_t now, uint32_t approximateNow)
{
    auto* setup = dynamic_cast<Setup*> (deskCore.getSetup());
    if (setup != nullptr)
    {
        const auto setNeedle = [] (Meter& meter, int table, float level)
        {
            if (meter.needle != nullptr)
                meter.needle->setFrame (vuMeterFrame (table, level));
        };
        setNeedle (tape.tapeMeter, 0, setup->getTapeMeterLevel());
        const float input = setup->getInputMeterLevel();
        setNeedle (n80.inputMeter, 1, input);
        setNeedle (s4000.inputMeter, 2, input);
        setNeedle (t88.inputMeter, 3, input);
        const float output = setup->getOutputMeterLevel();
        setNeedle (n80.outputMeter, 1, output);
        setNeedle (s4000.outputMeter, 2, output);
        setNeedle (t88.outputMeter, 3, output);
    }
    tickReels_ (now, approximateNow);
}

void Editor::tickReels_ (uint32_t now, uint32_t approximateNow)
{
    if (tape.leftReel == nullptr || tape.rightReel == nullptr)
        return;
    auto* setup = deskCore.getSetup();
    const bool tapeRunning = setup != nullptr && setup->getParameterBoolValue ({0, desk::ids::tapePower}) &&
                             setup->getParameterBoolValue ({0, desk::ids::power}) &&
                             deskCore.hasProcessedWithin (processingWindowMs);
    const bool shouldTurn =
        desk::reelsShouldTurn (tapeRunning, wheelsAnimationMode(), zq::isEditorWindowActive (*this),
                               approximateNow, tape.lastActiveTime);
    desk::ReelAnimation::Reel left{tape.leftReel->getCurrentFrame(), tape.leftReel->getNumFrames()};
    desk::ReelAnimation::Reel right{tape.rightReel->getCurrentFrame(), tape.rightReel->getNumFrames()};
    tape.reels.tick (shouldTurn, now, left, right);
    tape.leftReel->setFrame (left.frame);
    tape.rightReel->setFrame (right.frame);
}
