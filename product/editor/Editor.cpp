/*
 * Builds the plug-in's editor from tables of panel rows and keeps its widgets in step with the
 * core's parameters. The constructor stacks three console panels in one place, adds the common
 * widgets, the tape panel and the hidden preferences window, and starts the meter timer last. Each
 * row is matched by name and kind to a field of its record, which then owns the widget and, where
 * a parameter drives it, the carer that ties the two. From then on the timer moves needles and
 * reels, updateContent refreshes carers, and the panels call back to the editor to have their art
 * painted.
 */
#include "product/editor/Editor.h"

#include "family/QuibsCheckBoxLookAndFeel.h"
#include "family/QuibsPalette.h"
#include "family/QuibsPopupMenuLookAndFeel.h"
#include "family/QuibsResources.h"
#include "family/QuibsToolbar.h"
#include "framework/plugin/PluginResources.h"
#include "framework/runtime/InterfaceUtilities.h"
#include "framework/runtime/StuffRepository.h"
#include "framework/ui/notice/NewVersionAvailableComponent.h"
#include "product/editor/EditorLooks.h"
#include "product/engine/Core.h"
#include "product/engine/ParameterIds.h"
#include "product/engine/ProductPreferences.h"
#include "product/engine/Setup.h"

#include <atomic>
#include <cstring>
#include <utility>
#include <variant>
#include <vector>

namespace
{
// A tick every 20 ms moves the needles and reels up to 50 times a second.
constexpr int meterTimerId = 0, meterTimerPeriodMs = 20;
constexpr int productIdForVersionCheck = 3002;
// The tape counts as running while the core has processed within this window. At 20 ms a tick that
// is 25 ticks, so a short gap between audio blocks does not stop the reels.
constexpr unsigned int processingWindowMs = 500;

// Null while there are no plug-in resources, so callers test the result before they use it.
zq::PreferencesSet* preferenceSet()
{
    auto* resources = zq::PluginResources::getInstance();
    return resources != nullptr ? resources->getPreferences() : nullptr;
}

// May be null at any of three steps: no resources, no repository, or no look registered under this
// name. The menus then get a null look.
juce::LookAndFeel* popupLook()
{
    auto* resources = zq::PluginResources::getInstance();
    auto* repository = resources != nullptr ? resources->getStuffRepository() : nullptr;
    return repository != nullptr ? repository->getLookAndFeel ("/popup") : nullptr;
}

// 0 keeps the reels still and 1 lets them turn. Without preferences the answer is 1, so the reels
// turn by default.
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
    // The parent refers to the widget without owning it, so the caller must keep the returned
    // pointer for as long as the widget should show. The rectangle is in the parent's coordinates.
    auto widget = std::make_unique<Widget> (std::forward<Arguments> (arguments)...);
    widget->setBounds (toJuce (bounds));
    parent.addAndMakeVisible (*widget);
    return widget;
}

// A row without a parameter gets an empty id, so no null pointer reaches the id's string.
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
        // The position in consolePanels must match the model parameter's index. Setting all three
        // panels on each change leaves one showing for an index of 0 to 2; without a setup the
        // first one shows. A panel not built yet is skipped.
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
        // A drag that ends on a reel is not a click and opens no menu.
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
        // The call blocks until the menu closes and gives 0 when it is dismissed, which is why the
        // item ids start at 1 and the stored mode is the id less one: "Enabled" is item 2 and
        // stores 1.
        const int result = menu.show();
        if (result > 0)
            set->setValue (productPreferences::wheelsAnimationMode, result - 1,
                           zq::PreferencesSet::saveAtOnce, zq::PreferencesSet::notifyListeners);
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
    // The toolbar comes first because the panels below take their top edge from its bottom.
    toolbar = std::make_unique<QuibsToolbar> (*this);
    toolbar->setBounds (0, 0, 900, desk::toolbarHeight);
    addAndMakeVisible (*toolbar);

    auto& backgrounds = desk::getAssetBox (desk::AssetBox::bg);
    const auto buildConsole = [&] (ConsolePanel& record, desk::Panel which)
    {
        // For a console just the frame name is taken from the layout. Its size is that of the art
        // and its origin is the left edge under the toolbar, so the three consoles lie on top of
        // each other.
        const auto place = desk::getPanelBackground (which);
        const auto& frame = backgrounds.getFrame (place.frameName);
        addBackgroundPanel_ (record.panel, record.background,
                             {0, toolbar->getBottom(), frame.getWidth(), frame.getHeight()}, frame);
        addPanelWidgets_ (record, *record.panel, which);
    };
    // All three consoles are built whatever the model is, so changing the model later shows and
    // hides panels without making any widgets. They stay hidden until the selector has run.
    buildConsole (n80, desk::Panel::n80);
    buildConsole (s4000, desk::Panel::s4000);
    buildConsole (t88, desk::Panel::t88);

    consoleSelector = std::make_unique<ConsoleSelector> (deskCore, *this);
    consoleSelector->update();

    // These widgets sit on the editor itself. They are added after the consoles and so lie in
    // front of whichever one is showing.
    addPanelWidgets_ (*this, *this, desk::Panel::common);

    {
        const auto place = desk::getPanelBackground (desk::Panel::tape);
        const auto& frame = backgrounds.getFrame (place.frameName);
        // Unlike a console, the tape panel also takes its x from the layout; the width and height
        // again come from the art.
        addBackgroundPanel_ (tape.panel, tape.background,
                             {place.bounds.x, toolbar->getBottom(), frame.getWidth(), frame.getHeight()},
                             frame);
        tape.panel->setVisible (true);
        addPanelWidgets_ (tape, *tape.panel, desk::Panel::tape);
        tape.linker = std::make_unique<zq::CaredSlidersLinker>();
        tape.linker->setLinkParameter (deskCore, {0, desk::ids::linkTapeLevels});
        tape.linker->setLinkMode (zq::CaredSlidersLinker::oppositeChange);
        // The linker gets both level sliders or neither. A carer is missing when the layout has no
        // row for its field.
        if (tape.recLevel.carer != nullptr && tape.playLevel.carer != nullptr)
        {
            tape.linker->addSliderCarer (*tape.recLevel.carer);
            tape.linker->addSliderCarer (*tape.playLevel.carer);
        }
        // The reels share one helper. Passing false means it hears clicks on the reel itself and
        // not those on any children.
        tape.wheelsHelper = std::make_unique<WheelsAnimationPreferenceHelper>();
        for (auto* reel : {tape.leftReel.get(), tape.rightReel.get()})
            if (reel != nullptr)
                reel->addMouseListener (tape.wheelsHelper.get(), false);
    }

    // The editor takes its size from the right and bottom edges of this console's panel, so that
    // panel's art decides how large the editor is. It has to come after the panels are built.
    if (s4000.panel != nullptr)
        setSize (s4000.panel->getRight(), s4000.panel->getBottom());

    buildPreferencesPanel_();

    // Being opaque obliges the editor to paint its whole area, which paint does with a black fill.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    // Brings the carers up to date once all the widgets exist, and just then lets the timer start
    // to move needles and reels.
    updateContent ({});
    startTimer (meterTimerId, meterTimerPeriodMs);
}

Editor::~Editor()
{
    // Ticks stop before the widgets they touch are destroyed. The reels then let go of the helper
    // while both still exist, so the order in which the members are destroyed does not matter
    // here.
    stopTimer (meterTimerId);
    for (auto* reel : {tape.leftReel.get(), tape.rightReel.get()})
        if (reel != nullptr && tape.wheelsHelper != nullptr)
            reel->removeMouseListener (tape.wheelsHelper.get());
}

//==============================================================================
void Editor::addBackgroundPanel_ (std::unique_ptr<zq::PaintableComponent>& panel, zq::ScaledImage& background,
                                  desk::Rect bounds, const zq::ScaledImage& frame)
{
    // The art is kept in the record because paintComponent draws it from there; the panel asks the
    // editor to paint through its delegate.
    background = frame;
    panel = std::make_unique<zq::PaintableComponent> ("background");
    panel->setDelegate (this);
    panel->setBounds (toJuce (bounds));
    // The panel art covers its whole rectangle: nothing behind it needs painting when a needle
    // or a reel repaints.
    panel->setOpaque (true);
    // Added hidden. The constructor shows the tape panel itself and leaves the consoles to the
    // selector.
    addChildComponent (*panel);
}

//==============================================================================
// Where each record keeps the widget of each of its rows, by the row's name; the field's type
// must fit the row's kind.
template <typename Record>
using Member = std::variant<Editor::Knob Record::*, Editor::Radio Record::*, Editor::Switch Record::*,
                            Editor::Sprite Record::*, Editor::ValueMenu Record::*, Editor::Meter Record::*,
                            std::unique_ptr<zq::box::SpriteComponent> Record::*>;

// Ties a row's name in the layout to the member that will own its widget. The alternative held by
// the variant tells which kind of widget that member can take.
template <typename Record>
struct Field
{
    const char* name;
    Member<Record> member;
};

// Finds a record's field by row name. The overload is chosen by the type of the record, so the
// same calling code serves consoles, tape panel and editor. A new widget needs a line in one of
// these tables as well as its layout row.
struct Editor::Fields
{
    template <typename Slot>
    static Slot* find (ConsolePanel& record, const char* name)
    {
        return findIn<Slot> (record, console, name);
    }
    template <typename Slot>
    static Slot* find (TapePanel& record, const char* name)
    {
        return findIn<Slot> (record, tapePanel, name);
    }
    template <typename Slot>
    static Slot* find (Editor& record, const char* name)
    {
        return findIn<Slot> (record, common, name);
    }

private:
    template <typename Slot, typename Record, size_t count>
    static Slot* findIn (Record& record, const Field<Record> (&fields)[count], const char* name)
    {
        // Names are compared by content, not by address. A name found with another kind counts as
        // not found: "inputMeter" asked for as a Meter gives its field, and asked for as a Sprite
        // gives null. addWidget_ relies on this to tell a meter's face from a plain sprite.
        for (const auto& field : fields)
            if (std::strcmp (field.name, name) == 0)
                if (auto* member = std::get_if<Slot Record::*> (&field.member))
                    return &(record.**member);
        return nullptr;
    }

    using C = ConsolePanel;
    using T = TapePanel;
    // One table serves all three consoles, since it holds pointers to members and not to the
    // widgets of one panel.
    static inline const Field<C> console[] = {
        {"inputTrim", &C::inputTrim},
        {"mixLevel", &C::mixLevel},
        {"inputMeter", &C::inputMeter},
        {"outputMeter", &C::outputMeter},
        {"inputVu", &C::inputVu},
        {"inputPpm", &C::inputPpm},
        {"outputVu", &C::outputVu},
        {"outputPpm", &C::outputPpm},
        {"inputVuLed", &C::inputVuLed},
        {"inputPpmLed", &C::inputPpmLed},
        {"outputVuLed", &C::outputVuLed},
        {"outputPpmLed", &C::outputPpmLed},
        {"model", &C::model},
    };
    static inline const Field<T> tapePanel[] = {
        {"recLevel", &T::recLevel},
        {"playLevel", &T::playLevel},
        {"tapeSpeed", &T::tapeSpeed},
        {"bias", &T::bias},
        {"wowFlutter", &T::wowFlutter},
        {"tapePower", &T::tapePower},
        {"tapePowerLed", &T::tapePowerLed},
        {"linkLevels", &T::linkLevels},
        {"linkLevelsLed", &T::linkLevelsLed},
        {"sourceInput", &T::sourceInput},
        {"sourceOutput", &T::sourceOutput},
        {"modeVu", &T::modeVu},
        {"modePpm", &T::modePpm},
        {"tapeMeter", &T::tapeMeter},
        {"leftReel", &T::leftReel},
        {"rightReel", &T::rightReel},
    };
    static inline const Field<Editor> common[] = {
        {"micPre", &Editor::micPre},
        {"tolerance", &Editor::tolerance},
        {"consolePower", &Editor::consolePower},
    };
};

// Makes the widgets in the order of the layout's rows, which matters twice: a parent must come
// before the rows that sit in it, and a later sibling lies in front of an earlier one.
template <typename Record>
void Editor::addPanelWidgets_ (Record& record, juce::Component& panel, desk::Panel which)
{
    // The widgets made so far, by row name: a row with a parent sits in the widget of that row.
    std::vector<std::pair<const char*, juce::Component*>> made;
    const auto parentOf = [&] (const desk::PanelWidget& row) -> juce::Component*
    {
        if (row.parent == nullptr)
            return &panel;
        // A parent that could not be made is listed with a null component. Its children then get
        // null too and are skipped, so they do not land on the panel at a wrong place.
        for (const auto& [name, component] : made)
            if (std::strcmp (name, row.parent) == 0)
                return component;
        return nullptr;
    };
    for (const auto& row : desk::getPanelWidgets (which))
    {
        auto* parent = parentOf (row);
        auto* widget = parent != nullptr ? addWidget_ (record, *parent, row) : nullptr;
        jassert (widget != nullptr); // a row without a field of its kind, or before its parent
        // Recorded even when null. In a build without assertions the loop carries on and the
        // remaining rows still get their widgets.
        made.emplace_back (row.name, widget);
    }
}

// Chooses the adder by the row's look and hands it the field that will own the widget. Null means
// that no field of the fitting kind has the row's name.
template <typename Record>
juce::Component* Editor::addWidget_ (Record& record, juce::Component& parent, const desk::PanelWidget& row)
{
    // Joins the lookup and the call: the adder runs with the found field, and a missing field ends
    // the row with null before any widget is made.
    const auto into = [&] (auto* slot, auto add) -> juce::Component*
    { return slot != nullptr ? (this->*add) (parent, *slot, row) : nullptr; };
    switch (row.look)
    {
        case desk::Look::knob:
            return into (Fields::find<Knob> (record, row.name), &Editor::addKnob_);
        case desk::Look::fader:
            return into (Fields::find<Knob> (record, row.name), &Editor::addFader_);
        // Both looks share one adder, which gets the difference between them from switchTypeOf.
        case desk::Look::switchOnOff:
        case desk::Look::switchUpDown:
            return into (Fields::find<Switch> (record, row.name), &Editor::addSwitch_);
        case desk::Look::radio:
            return into (Fields::find<Radio> (record, row.name), &Editor::addRadioButton_);
        case desk::Look::valueMenu:
            return into (Fields::find<ValueMenu> (record, row.name), &Editor::addValueMenuButton_);
        case desk::Look::sprite:
        case desk::Look::invertedSprite:
            // A meter's face and a plain sprite have the same looks in the layout, so the field
            // decides: a row named after a Meter becomes a face, and other rows are looked up as
            // sprites.
            if (auto* meter = Fields::find<Meter> (record, row.name))
                return addMeterFace_ (parent, *meter, row);
            return into (Fields::find<Sprite> (record, row.name), &Editor::addSprite_);
        case desk::Look::needle:
            // The needle is kept with the meter it sits in.
            return into (row.parent != nullptr ? Fields::find<Meter> (record, row.parent) : nullptr,
                         &Editor::addNeedle_);
        case desk::Look::reel:
            return into (Fields::find<std::unique_ptr<zq::box::SpriteComponent>> (record, row.name),
                         &Editor::addReel_);
    }
    return nullptr;
}

juce::Component* Editor::addKnob_ (juce::Component& parent, Knob& pair, const desk::PanelWidget& row)
{
    zq::ProSlider::Options options;
    options.restoreMousePositionAfterDrag = true;
    options.lookAndFeel = desk::getKnobLook (row.box);
    return addSlider_ (parent, pair, row, options);
}

juce::Component* Editor::addFader_ (juce::Component& parent, Knob& pair, const desk::PanelWidget& row)
{
    // A fader is kept in the same kind of pair as a knob and differs in its slider style and look,
    // so updateContent and the linker treat the two alike.
    zq::ProSlider::Options options;
    options.sliderStyle = juce::Slider::LinearVertical;
    options.lookAndFeel = desk::getFaderLook (row.box);
    return addSlider_ (parent, pair, row, options);
}

juce::Component* Editor::addSlider_ (juce::Component& parent, Knob& pair, const desk::PanelWidget& row,
                                     const zq::ProSlider::Options& options)
{
    // Drops the pair's earlier widget and carer before new ones are made. The carer is given a
    // reference to the widget, so the widget must be made first. The closing update puts the
    // parameter's current value on it.
    pair = {};
    pair.widget = placed<zq::ProSlider> (parent, row.bounds, row.parameterId, options);
    pair.carer = std::make_unique<zq::ParameterSliderCarer> (deskCore, idOf (row), *pair.widget);
    pair.carer->update();
    return pair.widget.get();
}

juce::Component* Editor::addSprite_ (juce::Component& parent, Sprite& pair, const desk::PanelWidget& row)
{
    pair = {};
    pair.widget = placed<zq::box::SpriteComponent> (parent, row.bounds, desk::getAssetBox (row.box),
                                                    zq::box::Box::PreloadFrames::afterFirstRequest);
    pair.widget->setName (row.parameterId);
    // The sprite lets clicks through to what lies under it, so a lamp or a meter's face does not
    // block a control.
    pair.widget->setInterceptsMouseClicks (false, false);
    pair.carer = std::make_unique<zq::ParameterSpriteCarer> (deskCore, idOf (row), *pair.widget);
    // Set before the first update, so the sprite starts on the right frame.
    pair.carer->setInverted (row.look == desk::Look::invertedSprite);
    pair.carer->update();
    return pair.widget.get();
}

juce::Component* Editor::addMeterFace_ (juce::Component& parent, Meter& meter, const desk::PanelWidget& row)
{
    // The face is built as an ordinary sprite and its two parts are then moved into the meter. The
    // carer refers to the widget itself and not to the pointer that owns it, so the move leaves it
    // valid. The old needle goes before the face it sits in is replaced.
    Sprite face;
    addSprite_ (parent, face, row);
    meter.needle.reset();
    meter.face = std::move (face.widget);
    meter.carer = std::move (face.carer);
    return meter.face.get();
}

juce::Component* Editor::addNeedle_ (juce::Component& face, Meter& meter, const desk::PanelWidget& row)
{
    // The needle is a child of the face: its rectangle counts from the face's corner, and it is
    // hidden together with its panel. It has no carer, since tickMetersAndReels sets its frame.
    meter.needle = placed<zq::box::SpriteComponent> (face, row.bounds, desk::getAssetBox (row.box),
                                                     zq::box::Box::PreloadFrames::afterFirstRequest);
    meter.needle->setInterceptsMouseClicks (false, false);
    return meter.needle.get();
}

juce::Component* Editor::addReel_ (juce::Component& parent, std::unique_ptr<zq::box::SpriteComponent>& reel,
                                   const desk::PanelWidget& row)
{
    // A reel has no carer either; tickReels_ moves it. It goes on taking mouse clicks, because the
    // wheels popup listens for them.
    reel = placed<zq::box::SpriteComponent> (parent, row.bounds, desk::getAssetBox (row.box),
                                             zq::box::Box::PreloadFrames::afterFirstRequest);
    return reel.get();
}

juce::Component* Editor::addRadioButton_ (juce::Component& parent, Radio& pair, const desk::PanelWidget& row)
{
    zq::RichTextButton::Options options;
    options.clickingTogglesState = true;
    // Radio buttons of the same parameter get the same group id. JUCE then turns off the others in
    // the group when one goes on, provided they share a parent component.
    options.radioGroupId = juce::String (row.parameterId).hashCode();
    options.lookAndFeel = desk::getSwitchLook (row.box, desk::switchTypeOf (row.look));
    pair = {};
    pair.widget = placed<zq::RichTextButton> (parent, row.bounds, row.parameterId, options);
    pair.carer =
        std::make_unique<zq::ParameterRadioCarer> (deskCore, idOf (row), row.radioValue, *pair.widget);
    pair.carer->update();
    return pair.widget.get();
}

juce::Component* Editor::addSwitch_ (juce::Component& parent, Switch& pair, const desk::PanelWidget& row)
{
    // A switch toggles on each click like a radio button but gets no group, so it can also be
    // switched off by clicking it again.
    zq::RichTextButton::Options options;
    options.clickingTogglesState = true;
    options.lookAndFeel = desk::getSwitchLook (row.box, desk::switchTypeOf (row.look));
    pair = {};
    pair.widget = placed<zq::RichTextButton> (parent, row.bounds, row.parameterId, options);
    pair.carer = std::make_unique<zq::ParameterSwitchCarer> (deskCore, idOf (row), *pair.widget);
    pair.carer->update();
    return pair.widget.get();
}

juce::Component* Editor::addValueMenuButton_ (juce::Component& parent, ValueMenu& pair,
                                              const desk::PanelWidget& row)
{
    zq::RichTextButton::Options options;
    // Click toggling is left at its default here, because the button picks a value from a menu and
    // has no on and off state to keep.
    options.lookAndFeel = desk::getButtonLook (row.box);
    pair = {};
    pair.widget = placed<zq::RichTextButton> (parent, row.bounds, row.parameterId, options);
    pair.carer = std::make_unique<zq::ParameterValueMenuCarer> (deskCore, idOf (row), *pair.widget);
    pair.carer->setMenuLookAndFeel (popupLook());
    // The menu is tied to this button, and that takes a widget that already exists.
    pair.carer->setMenuTargetComponent (pair.widget.get());
    pair.carer->update();
    return pair.widget.get();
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
    // Without preferences the toggle still shows, but nothing ties it to a stored value.
    if (set == nullptr)
        return;
    toggle.carer = std::make_unique<zq::PreferencesSet::SwitchCarer> (*set, preferenceId, *toggle.button);
    if (preferenceId == productPreferences::wheelsAnimationMode)
    {
        // Gives the wheels toggle the same two values that the reels' popup stores. They must be
        // set before the first read below, which turns the stored value into a tick.
        toggle.carer->offValue = 0;
        toggle.carer->onValue = 1;
    }
    toggle.carer->updateFromPreference();
}

// Lays the preferences out from top to bottom, ties each control to its stored value and then
// wraps the panel in a window. The window takes its size from the panel, so it comes last.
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
    // Each row is 20 high with a gap of 10, so the toggles sit at y 30, 60, 90 and so on. After
    // the loop the rectangle stands at the next free row, where the calibration box goes.
    juce::Rectangle<int> place (30, 30, 340, 20);
    // The loop runs over the fields and not over the captions, so the table above needs at least
    // as many rows as there are toggle fields.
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
        // The box starts 10 to the right of its caption: a caption at x 30 and 142 wide puts it at
        // 182, and its right edge at 272.
        combo->setBounds (labelBounds.getRight() + 10, labelBounds.getY(), 90, 26);
        preferencesPanel->addAndMakeVisible (*combo);
    };

    addCaptionedCombo (calibrationCaption, "meterCalibrationCaption",
                       "VU-Meter calibration:", juce::Justification::centredRight, calibrationComboBox,
                       "meterCalibrationComboBox", {30, place.getY(), 142, 26});
    // Each item's id is the value to be stored. JUCE keeps 0 for "nothing selected", so no level
    // offered here may convert to 0.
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
    // Seven steps from 50% to 200%. The percentage itself serves as the item id and so as the
    // stored value.
    for (int percent = 50; percent <= 200; percent += 25)
        zoomComboBox->addItem (juce::String (percent) + "%", percent);

    if (auto* set = preferenceSet())
    {
        calibrationCarer = std::make_unique<zq::PreferencesSet::ComboBoxCarer> (
            *set, productPreferences::meterCalibration, *calibrationComboBox);
        // Set before the first read, so that the stored number is matched with an item's id and
        // not with its position in the list.
        calibrationCarer->setUseItemIds (true);
        calibrationCarer->updateFromPreference();
        zoomCarer = std::make_unique<zq::PreferencesSet::ComboBoxCarer> (
            *set, QuibsResources::userScalePercentPreference, *zoomComboBox);
        zoomCarer->setUseItemIds (true);
        zoomCarer->updateFromPreference();
    }

    // The panel must have its final size before it goes into the window, because the window is
    // told below to fit its content.
    zq::fitToChildren (*preferencesPanel, true, true, true);

    // Amounts far larger than the window make JUCE keep all of it inside its parent: it can be
    // dragged about the editor but not partly out of it.
    preferencesConstrainer.setMinimumOnscreenAmounts (10000, 10000, 10000, 10000);
    preferencesWindow = std::make_unique<PreferencesWindow>();
    preferencesWindow->setConstrainer (&preferencesConstrainer);
    // The window refers to the panel without owning it; preferencesPanel stays the owner.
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
    // The height is held at zero or more, so an editor that is not sized yet gives an empty area
    // and not a negative one.
    const int top = toolbar != nullptr ? toolbar->getBottom() : 0;
    return {0, top, getWidth(), juce::jmax (0, getHeight() - top)};
}

juce::Component* Editor::getPreferencesComponent()
{
    return preferencesWindow.get();
}

zq::box::Box* Editor::getScribbleBox()
{
    // Never null: the getter answers a reference, to the inert box if need be. The first call
    // opens the box.
    return &desk::getAssetBox (desk::AssetBox::scribble);
}

void Editor::paintComponent (juce::Component& component, juce::Graphics& g)
{
    // One delegate serves all the panels, so the component's address tells which art to draw.
    // Drawing at 0, 0 fills the panel because it was given the size of that art.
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
    // A pair without a carer belongs to a row that was not made, and is passed over.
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
    // Shared by all editors in the process. The exchange gives back the old value, so the first
    // call alone goes on to the version check, however many editors are opened later.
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

// The times come in as arguments and the clock is not read here, so a caller can step the
// animation with times of its own.
void Editor::tickMetersAndReels (uint32_t now, uint32_t approximateNow)
{
    auto* setup = dynamic_cast<Setup*> (deskCore.getSetup());
    if (setup != nullptr)
    {
        // A meter whose needle was not made is skipped. The table number picks the scale: 0 for
        // the tape meter, then 1, 2 and 3 for the consoles in the order used below.
        const auto setNeedle = [] (Meter& meter, int table, float level)
        {
            if (meter.needle != nullptr)
                meter.needle->setFrame (vuMeterFrame (table, level));
        };
        setNeedle (tape.tapeMeter, 0, setup->getTapeMeterLevel());
        // Read once and given to all three consoles, so hidden ones keep in step and show the
        // right level as soon as the model changes.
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
    // The tape runs when its own power and the main power are both on and the core has processed
    // within the last 500 ms. Without a setup it does not run.
    const bool tapeRunning = setup != nullptr && setup->getParameterBoolValue ({0, desk::ids::tapePower}) &&
                             setup->getParameterBoolValue ({0, desk::ids::power}) &&
                             deskCore.hasProcessedWithin (processingWindowMs);
    // Whether the window is active is passed as a function, so it need not be worked out unless
    // the answer is wanted. The coarse clock goes to this decision, the finer one to the animation
    // below.
    const bool shouldTurn = desk::reelsShouldTurnAsking (
        tapeRunning, wheelsAnimationMode(), [this] { return zq::isEditorWindowActive (*this); },
        approximateNow, tape.lastActiveTime);
    // The animation works on plain copies of each reel's frame and frame count, and the new frames
    // are then written back to the widgets. It is called with shouldTurn false as well, so it also
    // learns when the reels should not turn.
    desk::ReelAnimation::Reel left{tape.leftReel->getCurrentFrame(), tape.leftReel->getNumFrames()};
    desk::ReelAnimation::Reel right{tape.rightReel->getCurrentFrame(), tape.rightReel->getNumFrames()};
    tape.reels.tick (shouldTurn, now, left, right);
    tape.leftReel->setFrame (left.frame);
    tape.rightReel->setFrame (right.frame);
}
