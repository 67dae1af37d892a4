// A state loaded through the core, as a preset or the host loads one, shows in every widget of
// the editor: those the editor refreshes after a load and those that follow the core on their own
// (meter faces, model menus, the link switch and its lamp).
#include "framework/plugin/PluginSetup.h"
#include "framework/ui/carers/ParameterValueMenuCarer.h"
#include "tests/product/editor/content/EditorFixture.h"

#include <map>

namespace
{
using editortest::DeskEditor;
using State = std::map<juce::String, float>; // normalised values by parameter id

// Two states that differ from each other, and from a fresh desk, in every parameter an editor
// widget shows.
struct StateValue
{
    const char* id;
    // Normalised values, so a two-way switch takes 0 or 1 and the three-way console_model takes 0,
    // 0.5 or 1.
    float a, b;
};
// Each id that expectShown checks needs a row here: ShownState looks values up with at(), which
// throws on a missing key. The two columns must differ in each row, or a load that leaves that
// parameter alone would go unnoticed.
constexpr StateValue stateValues[] = {
    {"console_power", 0.0f, 1.0f},
    {"console_model", 0.5f, 1.0f},
    {"input_trim", 0.2f, 0.8f},
    {"mic_pre_enable", 0.0f, 1.0f},
    {"mix_level", 0.3f, 0.9f},
    {"tolerance_enable", 1.0f, 0.0f},
    {"meter_input_mode", 1.0f, 0.0f},
    {"meter_output_mode", 1.0f, 0.0f},
    {"tape_power", 0.0f, 1.0f},
    {"rec_level", 0.35f, 0.7f},
    {"play_level", 0.15f, 0.85f},
    {"tape_speed", 0.0f, 1.0f},
    {"bias", 1.0f, 0.0f},
    {"wow_flutter", 0.6f, 0.1f},
    {"meter_tape_mode", 1.0f, 0.0f},
    {"meter_tape_source", 0.0f, 1.0f},
    {"link_tape_levels", 0.0f, 1.0f},
};

// The member pointer picks the column: &StateValue::a gives input_trim 0.2, &StateValue::b gives
// 0.8.
State stateOf (float StateValue::*column)
{
    State state;
    for (const auto& v : stateValues)
        state[v.id] = v.*column;
    return state;
}
const State stateA = stateOf (&StateValue::a), stateB = stateOf (&StateValue::b);

// Compares widgets with the values of the state itself, not with what the core now holds, so a
// value the core failed to load shows up as a mismatch too.
class ShownState
{
public:
    ShownState (DeskEditor& d, const State& s, const char* w)
        : desk (d)
        , state (s)
        , why (w)
    {
    }

    // Turns the normalised value into the position of a discrete choice. With the three values of
    // console_model, 0.5 becomes 0.5 * 2 = 1 (n80) and 1.0 becomes 2 (T88). The id must name an
    // existing parameter, as the pointer is used unchecked.
    int index (const juce::String& id) const
    {
        const auto values = desk.setup().getParameter ({0, id})->getNumValues();
        return juce::roundToInt (state.at (id) * (float)(values - 1));
    }

    // The slider's value is compared with the normalised one directly, so this suits sliders that
    // run from 0 to 1. The tolerance leaves room for rounding.
    void slider (const juce::Slider& s, const char* id, const juce::String& where) const
    {
        EXPECT_NEAR (s.getValue(), state.at (id), 1e-4) << why << ": " << where;
    }
    void toggle (const juce::Button& b, bool on, const juce::String& where) const
    {
        EXPECT_EQ (b.getToggleState(), on) << why << ": " << where;
    }
    // Called for both buttons of a pair, so it also proves that the unselected one is off:
    // meter_input_mode at 1 needs VU off and PPM on.
    void radio (const juce::Button& b, const char* id, int value, const juce::String& where) const
    {
        toggle (b, index (id) == value, where);
    }
    // Two frames: off and on, or the other way round for an inverted lamp.
    void sprite (const zq::box::SpriteComponent& s, const char* id, bool inverted,
                 const juce::String& where) const
    {
        // The inversion below holds for two frames alone. A failure here leaves just this check,
        // and the caller goes on to the next widget.
        ASSERT_EQ (s.getNumFrames(), 2) << where;
        // An inverted lamp is lit at index 0: with meter_input_mode at 1 the VU lamp shows frame 0
        // and the PPM lamp frame 1.
        EXPECT_EQ (s.getCurrentFrame(), inverted ? 1 - index (id) : index (id)) << why << ": " << where;
    }
    void modelMenu (zq::ParameterValueMenuCarer& carer, const juce::String& where) const
    {
        // Filling a menu without opening it is enough to read its tick.
        juce::PopupMenu menu;
        carer.fillMenu (menu);
        // Stays -1 when nothing is ticked, which matches no index and so fails the check.
        int ticked = -1;
        for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
            if (item.getItem().isTicked)
                ticked = item.getItem().itemID - 1;
        EXPECT_EQ (ticked, index ("console_model")) << why << ": " << where;
    }

    // Held by reference, so the desk and the state must outlive this object.
    DeskEditor& desk;
    const State& state;
    const char* why;
};

void expectShown (DeskEditor& desk, const State& state, const char* why)
{
    const ShownState shown (desk, state, why);
    auto& editor = *desk.editor;
    const char* const models[] = {"S4000", "n80", "T88"};
    // The widgets of the two hidden consoles are checked as well, so a console has the right
    // values as soon as it is selected.
    for (int model = 0; model < 3; ++model)
    {
        const auto& p = editor.getConsolePanel (model);
        const juce::String at (models[model]);
        EXPECT_EQ (p.panel->isVisible(), model == shown.index ("console_model"))
            << why << ": " << at << " panel";
        shown.slider (*p.inputTrim.widget, "input_trim", at + " input trim");
        shown.slider (*p.mixLevel.widget, "mix_level", at + " mix level");
        shown.radio (*p.inputVu.widget, "meter_input_mode", 0, at + " input VU");
        shown.radio (*p.inputPpm.widget, "meter_input_mode", 1, at + " input PPM");
        shown.radio (*p.outputVu.widget, "meter_output_mode", 0, at + " output VU");
        shown.radio (*p.outputPpm.widget, "meter_output_mode", 1, at + " output PPM");
        shown.sprite (*p.inputMeter.face, "console_power", false, at + " input meter face");
        shown.sprite (*p.outputMeter.face, "console_power", false, at + " output meter face");
        shown.modelMenu (*p.model.carer, at + " model menu");
        // The lamps below are checked on the n80 panel alone.
        if (model != 1)
            continue;
        shown.sprite (*p.inputVuLed.widget, "meter_input_mode", true, at + " input VU lamp");
        shown.sprite (*p.inputPpmLed.widget, "meter_input_mode", false, at + " input PPM lamp");
        shown.sprite (*p.outputVuLed.widget, "meter_output_mode", true, at + " output VU lamp");
        shown.sprite (*p.outputPpmLed.widget, "meter_output_mode", false, at + " output PPM lamp");
    }

    const auto& tape = editor.getTapePanel();
    shown.slider (*tape.recLevel.widget, "rec_level", "rec level");
    shown.slider (*tape.playLevel.widget, "play_level", "play level");
    shown.slider (*tape.tapeSpeed.widget, "tape_speed", "tape speed");
    shown.slider (*tape.bias.widget, "bias", "bias");
    shown.slider (*tape.wowFlutter.widget, "wow_flutter", "wow and flutter");
    shown.toggle (*tape.tapePower.widget, shown.index ("tape_power") == 1, "tape power switch");
    shown.sprite (*tape.tapePowerLed.widget, "tape_power", false, "tape power lamp");
    shown.toggle (*tape.linkLevels.widget, shown.index ("link_tape_levels") == 1, "link switch");
    shown.sprite (*tape.linkLevelsLed.widget, "link_tape_levels", false, "link lamp");
    shown.radio (*tape.sourceInput.widget, "meter_tape_source", 0, "tape meter input");
    shown.radio (*tape.sourceOutput.widget, "meter_tape_source", 1, "tape meter output");
    shown.radio (*tape.modeVu.widget, "meter_tape_mode", 0, "tape meter VU");
    shown.radio (*tape.modePpm.widget, "meter_tape_mode", 1, "tape meter PPM");
    shown.sprite (*tape.tapeMeter.face, "tape_power", false, "tape meter face");

    for (const auto* id : {"mic_pre_enable", "tolerance_enable", "console_power"})
    {
        const juce::Button* common = nullptr;
        // These switches are direct children of the editor and carry their parameter id as
        // component name.
        for (auto* child : editor.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child);
                button != nullptr && child->getName() == id)
                common = button;
        ASSERT_NE (common, nullptr) << id;
        shown.toggle (*common, shown.index (id) == 1, juce::String (id) + " switch");
    }
}

// The state's XML as the core writes it, made from the values without telling the widgets.
std::unique_ptr<juce::XmlElement> stateXml (DeskEditor& desk, const State& state, int kind)
{
    // Leaves the core holding this state's values after the call.
    for (const auto& [id, value] : state)
        desk.core->setParameterNormalisedValue ({0, id}, value, false, nullptr);
    return desk.core->createStateXml (kind);
}

TEST (EditorStateLoad, EveryWidgetShowsTheLoadedState)
{
    struct Route
    {
        const char* why;
        int kind;
        bool fromHost; // as binary XML, the way the host hands it over
    } routes[] = {
        {"a preset", zq::PluginCore::presetState, false},
        {"a host state", zq::PluginCore::hostState, true},
    };
    // Both routes share one desk, so the second starts with the widgets still showing state B from
    // the first.
    DeskEditor desk;
    auto& core = *desk.core;
    for (const auto& route : routes)
    {
        const auto load = [&] (const juce::XmlElement& xml)
        {
            if (!route.fromHost)
                return core.loadState (&xml, route.kind);
            // The block has to live until setState returns, as only a pointer to its data is
            // passed.
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (xml, block);
            return core.setState (block.getData(), (int)block.getSize(), route.kind);
        };
        // Both states are written before either is loaded, which leaves the core at B. Loading A
        // then has to change every listed parameter, and loading B has to change them all back.
        const auto a = stateXml (desk, stateA, route.kind);
        const auto b = stateXml (desk, stateB, route.kind);
        ASSERT_EQ (load (*a), "") << route.why;
        // The test runs no message loop between load and check, so the widgets have to be up to
        // date when the load returns.
        expectShown (desk, stateA, route.why);
        ASSERT_EQ (load (*b), "") << route.why;
        expectShown (desk, stateB, route.why);
    }
}
} // namespace
