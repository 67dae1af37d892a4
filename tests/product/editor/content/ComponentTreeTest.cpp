// The editor's component tree against the panel layout, typed here from the layout tables:
// every widget's parent, bounds, name, visibility, the box its look or sprite draws from and what
// its carer binds it to.
#include "framework/plugin/PluginSetup.h"
#include "framework/ui/box/LookAndFeelBase.h"
#include "product/editor/AssetCatalogue.h"
#include "tests/product/editor/content/EditorFixture.h"

namespace
{
using editortest::DeskEditor;

// The asset-box folder a component draws from: its sprite's box, else its look's.
juce::String boxFolderOf (juce::Component* component)
{
    // The sprite test comes first because every JUCE component also answers getLookAndFeel, so the
    // second branch runs for non-sprites and must still check that the look is one that draws from
    // a box. The component is dereferenced, so callers rule out null beforehand, as expectRow
    // does.
    const zq::box::Box* box = nullptr;
    if (auto* sprite = dynamic_cast<zq::box::SpriteComponent*> (component))
        box = &sprite->getBox();
    else if (auto* look = dynamic_cast<zq::box::LookAndFeelBase*> (&component->getLookAndFeel()))
        box = &look->getBox();
    // A widget that draws from no box ends here, and one whose box the catalogue does not hand out
    // ends in the last return. No row expects either text, so both fail the comparison, and the
    // message shows which of the two happened.
    if (box == nullptr)
        return "none";
    // By the catalogue's getters, not the box's file: the two tape level knobs share one file.
    for (int i = 0; i < desk::numAssetBoxes; ++i)
        if (&desk::getAssetBox (static_cast<desk::AssetBox> (i)) == box)
            return desk::getAssetBoxFolder (static_cast<desk::AssetBox> (i));
    // The search compares addresses, so this is reached by a box object made outside the
    // catalogue's getters, even if it reads the same file as a catalogue entry.
    return "a box of no catalogue entry";
}

// Sorts a widget by class first and by its settings second. No row uses "?", so a widget that fits
// none of the cases fails its row.
juce::String kindOf (juce::Component* component)
{
    // Only the vertical linear style counts as a fader. Any other slider style reads as a knob.
    if (auto* slider = dynamic_cast<juce::Slider*> (component))
        return slider->getSliderStyle() == juce::Slider::LinearVertical ? "fader" : "knob";
    if (auto* button = dynamic_cast<juce::Button*> (component))
    {
        // In JUCE a group id of 0 means that the button is in no radio group. A grouped button
        // must also toggle when clicked, or choosing it would not change its state, hence the "?"
        // for one that does not.
        if (button->getRadioGroupId() != 0)
            return button->getClickingTogglesState() ? "radio" : "?";
        // Outside a group the toggling flag alone tells the two apart: the power buttons keep a
        // state and are switches, while the console model button does not and is a menu.
        return button->getClickingTogglesState() ? "switch" : "menu";
    }
    if (dynamic_cast<zq::box::SpriteComponent*> (component) != nullptr)
        return "sprite";
    return "?";
}

// What a carer binds its widget to: the parameter, "= value" for a radio button, "inverted" for
// a sprite that counts its frames from the last; "none" without a carer.
juce::String bindingOf (const zq::SingleParameterWidgetCarer* carer)
{
    // Needles and reels come with a null carer, and their rows say "none" to match.
    if (carer == nullptr)
        return "none";
    // Effect 0 is left out of the text, so a widget on "bias" of effect 0 gives "bias" and one on
    // effect 1 gives "1:bias". The rows name bare parameters, so binding a widget to the right
    // name on another effect still fails.
    const auto& id = carer->getParameterId();
    auto binding =
        id.effectIndex == 0 ? id.parameterId : juce::String (id.effectIndex) + ":" + id.parameterId;
    // The result is compared as text, so the spaces around the equals sign have to agree with the
    // tables: the PPM button of the input meter gives "meter_input_mode = 1".
    if (auto* radio = dynamic_cast<const zq::ParameterRadioCarer*> (carer))
        binding << " = " << radio->getValue();
    // The VU LED is the case for this: VU is value 0, yet its LED must be lit then, so it counts
    // from the last frame while the PPM LED on the same parameter does not.
    if (auto* sprite = dynamic_cast<const zq::ParameterSpriteCarer*> (carer);
        sprite != nullptr && sprite->isInverted())
        binding << " inverted";
    return binding;
}

// Positions are relative to the widget's parent, not to the editor. A console widget at y 81 is
// therefore at y 121 in the editor, because its panel starts at y 40, and a needle's position is
// its offset within the meter face.
struct Row
{
    // A lookup key and a label for failure messages, not the component's own name. It is null in
    // the unused tail of a console's rows.
    const char* widget;
    int x, y, width, height;
    // The folder as desk::getAssetBoxFolder spells it, since boxFolderOf returns that text.
    const char* box;
    const char* kind;
    // Written in the format of bindingOf. Its first word also gives the expected component name
    // and, for radio buttons, the group id, so one edit here changes several expectations.
    const char* binding;
};

// A widget of the editor and its carer (none for needles and reels).
struct Cared
{
    // Both pointers are borrowed from the editor, so a Cared must not be used after that editor is
    // gone.
    juce::Component* component;
    const zq::SingleParameterWidgetCarer* carer;
};

// Works for any record with `widget` and `carer` smart pointers, whatever the widget's class.
// Empty pointers become null, which is how a console without LEDs shows that it has none.
template <typename Pair>
Cared caredOf (const Pair& pair)
{
    return {pair.widget.get(), pair.carer.get()};
}

// One console's rows in creation order; `model` names the box folders.
struct ConsoleRows
{
    // Also the index given to getConsolePanel. The table lists 1, 0, 2, so the position in the
    // table is not the model.
    int model; // "console_model" value
    const char* folder;
    // Sized for the n80, which fills all 15. The other two consoles give 11 rows, and the
    // remaining four are zero-initialised, so their null `widget` marks the end. A console with
    // more than 15 rows needs a larger array.
    Row rows[15];
};

// Turns a row's name into the widget of one console's record, so a single table format serves all
// three consoles. A new console widget needs a branch here as well as its rows.
Cared consoleWidget (const Editor::ConsolePanel& p, const juce::String& name)
{
    if (name == "inputTrim")
        return caredOf (p.inputTrim);
    // A meter is a face with a needle on it, and the carer belongs to the face. That is why the
    // meter rows expect "console_power" and not a meter parameter.
    if (name == "inputMeter")
        return {p.inputMeter.face.get(), p.inputMeter.carer.get()};
    if (name == "outputMeter")
        return {p.outputMeter.face.get(), p.outputMeter.carer.get()};
    // The needle has no carer: it is moved by the editor's meter tick and not by a parameter.
    if (name == "inputNeedle")
        return {p.inputMeter.needle.get(), nullptr};
    if (name == "outputNeedle")
        return {p.outputMeter.needle.get(), nullptr};
    if (name == "inputVu")
        return caredOf (p.inputVu);
    if (name == "inputPpm")
        return caredOf (p.inputPpm);
    if (name == "outputVu")
        return caredOf (p.outputVu);
    if (name == "outputPpm")
        return caredOf (p.outputPpm);
    if (name == "inputVuLed")
        return caredOf (p.inputVuLed);
    if (name == "inputPpmLed")
        return caredOf (p.inputPpmLed);
    if (name == "outputVuLed")
        return caredOf (p.outputVuLed);
    if (name == "outputPpmLed")
        return caredOf (p.outputPpmLed);
    if (name == "mixLevel")
        return caredOf (p.mixLevel);
    if (name == "model")
        return caredOf (p.model);
    // An unknown name looks the same as a widget that was not created. expectRow reports it as
    // null, and the check for absent LEDs relies on null too, so names there have to be spelled as
    // in the branches above.
    return {nullptr, nullptr};
}

// Each needle has the size of its face and is shifted by at most two pixels. The VU and PPM
// buttons of a meter touch without a gap: the input pair starts at x 8 and is 68 wide, so the
// second starts at 76.
const ConsoleRows consoles[] = {
    {1,
     "n80",
     {{"inputTrim", 37, 259, 75, 76, "n80/knob", "knob", "input_trim"},
      {"inputMeter", 9, 81, 133, 64, "n80/meter/input/bg", "sprite", "console_power"},
      {"outputMeter", 755, 81, 133, 64, "n80/meter/output/bg", "sprite", "console_power"},
      {"inputNeedle", 1, 0, 133, 64, "n80/meter/needle", "sprite", "none"},
      {"outputNeedle", 1, 0, 133, 64, "n80/meter/needle", "sprite", "none"},
      {"inputVu", 8, 152, 68, 28, "n80/meter/input/vu/sw", "radio", "meter_input_mode = 0"},
      {"inputPpm", 76, 152, 68, 28, "n80/meter/input/ppm/sw", "radio", "meter_input_mode = 1"},
      {"outputVu", 757, 152, 68, 28, "n80/meter/output/vu/sw", "radio", "meter_output_mode = 0"},
      {"outputPpm", 825, 152, 68, 28, "n80/meter/output/ppm/sw", "radio", "meter_output_mode = 1"},
      {"inputVuLed", 30, 180, 30, 26, "n80/meter/input/vu/led", "sprite", "meter_input_mode inverted"},
      {"inputPpmLed", 95, 180, 30, 26, "n80/meter/input/ppm/led", "sprite", "meter_input_mode"},
      {"outputVuLed", 777, 180, 30, 26, "n80/meter/output/vu/led", "sprite", "meter_output_mode inverted"},
      {"outputPpmLed", 843, 180, 30, 26, "n80/meter/output/ppm/led", "sprite", "meter_output_mode"},
      {"mixLevel", 804, 179, 39, 241, "n80/fader", "fader", "mix_level"},
      {"model", 781, 452, 89, 29, "n80/model", "menu", "console_model"}}},
    {0,
     "s4000",
     {{"inputTrim", 37, 259, 75, 76, "s4000/knob", "knob", "input_trim"},
      {"inputMeter", 6, 75, 140, 76, "s4000/meter/input/bg", "sprite", "console_power"},
      {"outputMeter", 755, 75, 140, 76, "s4000/meter/output/bg", "sprite", "console_power"},
      {"inputNeedle", -1, 0, 140, 76, "s4000/meter/needle", "sprite", "none"},
      {"outputNeedle", -2, 0, 140, 76, "s4000/meter/needle", "sprite", "none"},
      {"inputVu", 8, 152, 68, 28, "s4000/meter/input/vu", "radio", "meter_input_mode = 0"},
      {"inputPpm", 76, 152, 68, 28, "s4000/meter/input/ppm", "radio", "meter_input_mode = 1"},
      {"outputVu", 757, 152, 68, 28, "s4000/meter/output/vu", "radio", "meter_output_mode = 0"},
      {"outputPpm", 825, 152, 68, 28, "s4000/meter/output/ppm", "radio", "meter_output_mode = 1"},
      {"mixLevel", 805, 179, 39, 242, "s4000/fader", "fader", "mix_level"},
      {"model", 781, 452, 89, 29, "s4000/model", "menu", "console_model"}}},
    {2,
     "t88",
     {{"inputTrim", 43, 268, 61, 57, "t88/knob", "knob", "input_trim"},
      {"inputMeter", 6, 75, 140, 76, "t88/meter/input/bg", "sprite", "console_power"},
      {"outputMeter", 755, 75, 140, 76, "t88/meter/output/bg", "sprite", "console_power"},
      {"inputNeedle", 1, 0, 140, 76, "t88/meter/needle", "sprite", "none"},
      {"outputNeedle", -1, 0, 140, 76, "t88/meter/needle", "sprite", "none"},
      {"inputVu", 8, 152, 68, 28, "t88/meter/input/vu", "radio", "meter_input_mode = 0"},
      {"inputPpm", 76, 152, 68, 28, "t88/meter/input/ppm", "radio", "meter_input_mode = 1"},
      {"outputVu", 757, 152, 68, 28, "t88/meter/output/vu", "radio", "meter_output_mode = 0"},
      {"outputPpm", 825, 152, 68, 28, "t88/meter/output/ppm", "radio", "meter_output_mode = 1"},
      {"mixLevel", 805, 179, 39, 242, "t88/fader", "fader", "mix_level"},
      {"model", 781, 452, 89, 29, "t88/model", "menu", "console_model"}}},
};

// The parameter a row binds to: its binding's first word, empty for "none".
juce::String parameterOf (const Row& row)
{
    // "meter_input_mode = 1" gives "meter_input_mode". A binding without a space, such as
    // "input_trim", comes back whole, because upToFirstOccurrenceOf returns the full text when it
    // finds no match.
    const juce::String binding (row.binding);
    return binding == "none" ? juce::String() : binding.upToFirstOccurrenceOf (" ", false, false);
}

// Checks everything but the binding. The common switches use this overload directly, as the test
// has no access to their carers.
void expectRow (juce::Component* component, juce::Component* parent, const Row& row,
                const juce::String& where)
{
    // Stops this function, since the checks below dereference the component. It does not stop the
    // caller, which has to test for null itself before using the pointer further.
    ASSERT_NE (component, nullptr) << where << row.widget;
    EXPECT_EQ (component->getParentComponent(), parent) << where << row.widget;
    EXPECT_EQ (component->getBounds(), juce::Rectangle<int> (row.x, row.y, row.width, row.height))
        << where << row.widget;
    // isVisible reads the component's own flag and ignores its parents. Widgets of the two
    // consoles that are not shown therefore pass as well, because it is their panel that is
    // hidden.
    EXPECT_TRUE (component->isVisible()) << where << row.widget;
    EXPECT_EQ (boxFolderOf (component), row.box) << where << row.widget;
    EXPECT_EQ (kindOf (component), row.kind) << where << row.widget;
    // Needles and reels have the binding "none", so they are expected to have an empty name.
    EXPECT_EQ (component->getName(), parameterOf (row))
        << where << row.widget << ": named after its parameter";
    if (auto* button = dynamic_cast<juce::Button*> (component);
        button != nullptr && juce::String (row.kind) == "radio")
    {
        // Hashing the parameter's name gives VU and PPM of one meter the same group. The input and
        // output buttons share a parent, where JUCE switches off the other members of a group, so
        // they need different ids to stay independent.
        EXPECT_EQ (button->getRadioGroupId(), parameterOf (row).hashCode())
            << where << row.widget << ": one radio group per parameter";
    }
}

void expectRow (const Cared& cared, juce::Component* parent, const Row& row, const juce::String& where)
{
    // A null component ends the inner call only. The binding is still compared afterwards, which
    // is fine because it reads nothing but the carer.
    expectRow (cared.component, parent, row, where);
    EXPECT_EQ (bindingOf (cared.carer), row.binding) << where << row.widget;
}

// The desk's parameters whose value an action changed.
template <typename Action>
juce::StringArray parametersChangedBy (DeskEditor& desk, Action&& action)
{
    // A change to a parameter that is not listed goes unnoticed, so a new parameter belongs here
    // too. The result follows the order of this list, which matters when more than one value
    // changes.
    static const char* const ids[] = {
        "power",       "console_power",    "console_model",     "input_trim",       "mic_pre_enable",
        "mix_level",   "tolerance_enable", "instance_id",       "meter_input_mode", "meter_output_mode",
        "tape_power",  "rec_level",        "play_level",        "tape_speed",       "bias",
        "wow_flutter", "meter_tape_mode",  "meter_tape_source", "link_tape_levels"};
    // All values are read before the action runs. The later comparison is exact on purpose: an
    // untouched parameter returns the same float, and even a tiny side effect should count.
    std::vector<float> before;
    for (const auto* id : ids)
        before.push_back (desk.setup().getParameterNormalisedValue ({0, id}));
    // The values are read again straight after this, so the action has to take effect before it
    // returns. The caller uses a synchronous notification for that reason.
    action();
    juce::StringArray changed;
    for (size_t i = 0; i < std::size (ids); ++i)
        if (desk.setup().getParameterNormalisedValue ({0, ids[i]}) != before[i])
            changed.add (ids[i]);
    return changed;
}

// One editor holds all three consoles at once, stacked on the same rectangle below the toolbar, so
// they can be checked without switching the model.
TEST (EditorTree, ConsolePanels)
{
    DeskEditor desk;
    for (const auto& console : consoles)
    {
        const auto& record = desk.editor->getConsolePanel (console.model);
        ASSERT_NE (record.panel, nullptr);
        EXPECT_EQ (record.panel->getParentComponent(), desk.editor.get());
        EXPECT_EQ (record.panel->getName(), "background");
        EXPECT_EQ (record.panel->getBounds(), juce::Rectangle<int> (0, 40, 900, 520)) << console.folder;
        for (const auto& row : console.rows)
        {
            // The first empty row ends the shorter consoles; going on would build a name from a
            // null pointer.
            if (row.widget == nullptr)
                break;
            const juce::String name (row.widget);
            // "inputNeedle" ends with "Needle" and starts with "input", so its parent is the face
            // of the input meter. Everything else sits directly on the panel.
            auto* parent =
                name.endsWith ("Needle")
                    ? consoleWidget (record, name.startsWith ("input") ? "inputMeter" : "outputMeter")
                          .component
                    : record.panel.get();
            expectRow (consoleWidget (record, name), parent, row, juce::String (console.folder) + " ");
        }
        // Model 1 is the n80, whose LEDs were checked by its rows. For the others the absence has
        // to be checked separately, because a missing row by itself proves nothing.
        if (console.model == 1)
            continue;
        for (const auto* led : {"inputVuLed", "inputPpmLed", "outputVuLed", "outputPpmLed"})
            EXPECT_EQ (consoleWidget (record, led).component, nullptr) << console.folder << " has no " << led;
    }
}

// Covers what does not depend on the console model: the tape panel, the switches placed directly
// on the editor, and the overall layout.
TEST (EditorTree, TapePanelCommonSwitchesToolbarAndSize)
{
    DeskEditor desk;
    auto& editor = *desk.editor;
    const auto& tape = editor.getTapePanel();
    ASSERT_NE (tape.panel, nullptr);
    EXPECT_EQ (tape.panel->getBounds(), juce::Rectangle<int> (150, 40, 598, 520));
    EXPECT_TRUE (tape.panel->isVisible());
    // The height is the 40 of the toolbar plus the 520 of the panels. The scribble area below
    // covers the same rectangle as a console panel.
    EXPECT_EQ (editor.getWidth(), 900);
    EXPECT_EQ (editor.getHeight(), 560);
    ASSERT_NE (editor.getToolbar(), nullptr);
    EXPECT_EQ (reinterpret_cast<juce::Component*> (editor.getToolbar())->getBounds(),
               juce::Rectangle<int> (0, 0, 900, 40));
    EXPECT_EQ (editor.getScribbleArea(), juce::Rectangle<int> (0, 40, 900, 520));

    // Positions are relative to the tape panel. The reels fill its width: the left one is 304
    // wide, the right one starts at 304 and adds 294, which makes 598.
    const std::pair<Cared, Row> tapeRows[] = {
        {{tape.tapeMeter.face.get(), tape.tapeMeter.carer.get()},
         {"tapeMeter", 233, 323, 132, 68, "tape/meter/bg", "sprite", "tape_power"}},
        {{tape.leftReel.get(), nullptr}, {"leftReel", 0, 20, 304, 199, "tape/wheels/left", "sprite", "none"}},
        {{tape.rightReel.get(), nullptr},
         {"rightReel", 304, 20, 294, 199, "tape/wheels/right", "sprite", "none"}},
        {caredOf (tape.recLevel), {"recLevel", 52, 335, 80, 80, "tape/rec_level", "knob", "rec_level"}},
        {caredOf (tape.playLevel),
         {"playLevel", 466, 335, 80, 80, "tape/playback_level", "knob", "play_level"}},
        {caredOf (tape.tapeSpeed), {"tapeSpeed", 129, 433, 71, 71, "tape/tape_speed", "knob", "tape_speed"}},
        {caredOf (tape.bias), {"bias", 263, 433, 71, 71, "tape/bias", "knob", "bias"}},
        {caredOf (tape.wowFlutter), {"wowFlutter", 397, 433, 71, 71, "tape/wow", "knob", "wow_flutter"}},
        {caredOf (tape.sourceInput),
         {"sourceInput", 234, 293, 65, 22, "tape/meter/source/in", "radio", "meter_tape_source = 0"}},
        {caredOf (tape.sourceOutput),
         {"sourceOutput", 299, 293, 65, 22, "tape/meter/source/out", "radio", "meter_tape_source = 1"}},
        {caredOf (tape.modeVu),
         {"modeVu", 234, 401, 65, 22, "tape/meter/mode/vu", "radio", "meter_tape_mode = 0"}},
        {caredOf (tape.modePpm),
         {"modePpm", 299, 401, 65, 22, "tape/meter/mode/ppm", "radio", "meter_tape_mode = 1"}},
        {caredOf (tape.tapePower), {"tapePower", 50, 452, 32, 44, "tape/power/sw", "switch", "tape_power"}},
        {caredOf (tape.tapePowerLed),
         {"tapePowerLed", 98, 455, 26, 26, "tape/power/led", "sprite", "tape_power"}},
        {caredOf (tape.linkLevels),
         {"linkLevels", 176, 345, 25, 30, "tape/link/sw", "switch", "link_tape_levels"}},
        {caredOf (tape.linkLevelsLed),
         {"linkLevelsLed", 399, 344, 27, 27, "tape/link/led", "sprite", "link_tape_levels"}},
    };
    for (const auto& [component, row] : tapeRows)
        expectRow (component, tape.panel.get(), row, "tape ");
    // Kept out of the table because its parent is the meter face, while the loop expects the panel
    // as parent.
    expectRow (Cared{tape.tapeMeter.needle.get(), nullptr}, tape.tapeMeter.face.get(),
               {"tapeMeterNeedle", 0, 0, 132, 68, "tape/meter/needle", "sprite", "none"}, "tape ");

    // The first entry is the component name to search for. These positions are in the editor: the
    // power switch ends at y 487, just above the model button, whose 452 within its panel is 492
    // here.
    const std::pair<const char*, Row> commonRows[] = {
        {"mic_pre_enable", {"micPre", 31, 457, 89, 29, "mic_pre", "switch", "mic_pre_enable"}},
        {"tolerance_enable", {"tolerance", 31, 492, 89, 29, "tolerances", "switch", "tolerance_enable"}},
        {"console_power", {"consolePower", 781, 458, 89, 29, "on", "switch", "console_power"}},
    };
    for (const auto& [name, row] : commonRows)
    {
        // Searches direct children by name and by class, so a panel or label with the same name is
        // not taken for the switch. Null after the loop means that there is no such button.
        juce::Button* found = nullptr;
        for (auto* child : editor.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child);
                button != nullptr && child->getName() == name)
                found = button;
        expectRow (found, &editor, row, "common ");
        // The null was already reported by expectRow, but the toggle below would still dereference
        // it.
        if (found == nullptr)
            continue;
        // The carer is the editor's own: the switch shows what it is bound to by what it sets.
        EXPECT_EQ (parametersChangedBy (
                       desk, [found]
                       { found->setToggleState (!found->getToggleState(), juce::sendNotificationSync); }),
                   juce::StringArray (row.binding))
            << row.widget;
    }
}

TEST (EditorTree, PreferencesPanelInItsHiddenWindow)
{
    DeskEditor desk;
    // The window is a child of the editor, not a separate desktop window, and it exists while
    // hidden, so its content can be examined without opening it.
    auto* window = dynamic_cast<juce::DocumentWindow*> (desk.editor->getPreferencesComponent());
    ASSERT_NE (window, nullptr);
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (window->getParentComponent(), desk.editor.get());
    auto* panel = window->getContentComponent();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getName(), "preferencesPanel");
    EXPECT_EQ (panel->getWidth(), 400);
    EXPECT_EQ (panel->getHeight(), 272);

    struct PreferenceRow
    {
        const char* name;
        int x, y, width, height;
        int preference; // -1 for the captions
    };
    // The order is that of the panel's children, as the loop uses one index for both. A new widget
    // needs its row at the same position, and the child count and the two caption indexes further
    // down have to follow.
    const PreferenceRow rows[] = {
        {"Ask confirmation when losing unsaved changes", 30, 30, 340, 20, 0x1000001},
        {"Ask confirmation when overwriting another preset", 30, 60, 340, 20, 0x1000000},
        {"Show scribbles", 30, 90, 340, 20, 0x2000000},
        {"Animate wheels when processing", 30, 120, 340, 20, 1},
        {"Enable oversampling", 30, 150, 340, 20, 3},
        {"meterCalibrationCaption", 30, 180, 142, 26, -1},
        {"meterCalibrationComboBox", 182, 180, 90, 26, 2},
        {"Zoom percentage", 30, 216, 142, 26, -1},
        {"Choose scale percent", 182, 216, 90, 26, 0x2000001},
    };
    auto& preferences = *zq::PluginResources::getInstance()->getPreferences();
    ASSERT_EQ (panel->getNumChildComponents(), 9);
    for (int i = 0; i < 9; ++i)
    {
        auto* child = panel->getChildComponent (i);
        EXPECT_EQ (child->getName(), rows[i].name) << i;
        EXPECT_EQ (child->getBounds(),
                   juce::Rectangle<int> (rows[i].x, rows[i].y, rows[i].width, rows[i].height))
            << rows[i].name;
        if (rows[i].preference < 0)
            continue;
        // What a widget is bound to shows in what it sets: a toggle flipped or another item chosen
        // changes its preference, and going back restores it.
        const auto before = preferences.getValue (rows[i].preference);
        // Flipping a toggle twice restores it, so `back` matters for combo boxes only. Those wrap
        // around: with 5 items, index 4 goes to (4 + 1 + 5) % 5 = 0 and back to (0 - 1 + 5) % 5 =
        // 4. This needs an item selected at the start and at least two items.
        const auto change = [child] (bool back)
        {
            if (auto* toggle = dynamic_cast<juce::Button*> (child))
                toggle->setToggleState (!toggle->getToggleState(), juce::sendNotificationSync);
            else if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
                combo->setSelectedItemIndex (
                    (combo->getSelectedItemIndex() + (back ? -1 : 1) + combo->getNumItems()) %
                        combo->getNumItems(),
                    juce::sendNotificationSync);
        };
        change (false);
        EXPECT_NE (preferences.getValue (rows[i].preference), before) << rows[i].name;
        change (true);
        EXPECT_EQ (preferences.getValue (rows[i].preference), before) << rows[i].name;
    }
    // The captions' texts are checked apart from the loop because they differ from the component
    // names: the one named "Zoom percentage" reads "Zoom:".
    EXPECT_EQ (dynamic_cast<juce::Label*> (panel->getChildComponent (5))->getText(), "VU-Meter calibration:");
    EXPECT_EQ (dynamic_cast<juce::Label*> (panel->getChildComponent (7))->getText(), "Zoom:");
}
} // namespace
