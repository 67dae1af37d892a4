// The editor's component tree against the panel layout, typed here from the layout tables:
// every widget's parent, bounds, name, visibility and the box its look or sprite draws from.
#include "framework/ui/box/LookAndFeelBase.h"
#include "tests/product/editor/content/EditorFixture.h"

namespace
{
using editortest::DeskEditor;

// The asset-box folder a component draws from: its sprite's box, else its look's.
juce::String boxFolderOf (juce::Component* component)
{
    const zq::box::Box* box = nullptr;
    if (auto* sprite = dynamic_cast<zq::box::SpriteComponent*> (component))
        box = &sprite->getBox();
    else if (auto* look = dynamic_cast<zq::box::LookAndFeelBase*> (&component->getLookAndFeel()))
        box = &look->getBox();
    if (box == nullptr)
        return "none";
    const auto root = editortest::InstalledData::get().systemFolder().getChildFile ("assets_box");
    return box->getFile().getParentDirectory().getRelativePathFrom (root);
}

juce::String kindOf (juce::Component* component)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (component))
        return slider->getSliderStyle() == juce::Slider::LinearVertical ? "fader" : "knob";
    if (auto* button = dynamic_cast<juce::Button*> (component))
    {
        if (button->getRadioGroupId() != 0)
            return button->getClickingTogglesState() ? "radio" : "?";
        return button->getClickingTogglesState() ? "switch" : "menu";
    }
    if (dynamic_cast<zq::box::SpriteComponent*> (component) != nullptr)
        return "sprite";
    return "?";
}

struct Row
{
    const char* widget;
    int x, y, width, height;
    const char* box;
    const char* kind;
};

// One console's rows in creation order; `model` names the box folders.
struct ConsoleRows
{
    int model; // "console_model" value
    const char* folder;
    Row rows[15];
};

juce::Component* consoleWidget (const Editor::ConsolePanel& p, const juce::String& name)
{
    if (name == "inputTrim")
        return p.inputTrim.widget.get();
    if (name == "inputMeter")
        return p.inputMeter.face.get();
    if (name == "outputMeter")
        return p.outputMeter.face.get();
    if (name == "inputNeedle")
        return p.inputMeter.needle.get();
    if (name == "outputNeedle")
        return p.outputMeter.needle.get();
    if (name == "inputVu")
        return p.inputVu.widget.get();
    if (name == "inputPpm")
        return p.inputPpm.widget.get();
    if (name == "outputVu")
        return p.outputVu.widget.get();
    if (name == "outputPpm")
        return p.outputPpm.widget.get();
    if (name == "inputVuLed")
        return p.inputVuLed.widget.get();
    if (name == "inputPpmLed")
        return p.inputPpmLed.widget.get();
    if (name == "outputVuLed")
        return p.outputVuLed.widget.get();
    if (name == "outputPpmLed")
        return p.outputPpmLed.widget.get();
    if (name == "mixLevel")
        return p.mixLevel.widget.get();
    if (name == "model")
        return p.model.widget.get();
    return nullptr;
}

const ConsoleRows consoles[] = {
    {1,
     "n80",
     {{"inputTrim", 37, 259, 75, 76, "n80/knob", "knob"},
      {"inputMeter", 9, 81, 133, 64, "n80/meter/input/bg", "sprite"},
      {"outputMeter", 755, 81, 133, 64, "n80/meter/output/bg", "sprite"},
      {"inputNeedle", 1, 0, 133, 64, "n80/meter/needle", "sprite"},
      {"outputNeedle", 1, 0, 133, 64, "n80/meter/needle", "sprite"},
      {"inputVu", 8, 152, 68, 28, "n80/meter/input/vu/sw", "radio"},
      {"inputPpm", 76, 152, 68, 28, "n80/meter/input/ppm/sw", "radio"},
      {"outputVu", 757, 152, 68, 28, "n80/meter/output/vu/sw", "radio"},
      {"outputPpm", 825, 152, 68, 28, "n80/meter/output/ppm/sw", "radio"},
      {"inputVuLed", 30, 180, 30, 26, "n80/meter/input/vu/led", "sprite"},
      {"inputPpmLed", 95, 180, 30, 26, "n80/meter/input/ppm/led", "sprite"},
      {"outputVuLed", 777, 180, 30, 26, "n80/meter/output/vu/led", "sprite"},
      {"outputPpmLed", 843, 180, 30, 26, "n80/meter/output/ppm/led", "sprite"},
      {"mixLevel", 804, 179, 39, 241, "n80/fader", "fader"},
      {"model", 781, 452, 89, 29, "n80/model", "menu"}}},
    {0,
     "s4000",
     {{"inputTrim", 37, 259, 75, 76, "s4000/knob", "knob"},
      {"inputMeter", 6, 75, 140, 76, "s4000/meter/input/bg", "sprite"},
      {"outputMeter", 755, 75, 140, 76, "s4000/meter/output/bg", "sprite"},
      {"inputNeedle", -1, 0, 140, 76, "s4000/meter/needle", "sprite"},
      {"outputNeedle", -2, 0, 140, 76, "s4000/meter/needle", "sprite"},
      {"inputVu", 8, 152, 68, 28, "s4000/meter/input/vu", "radio"},
      {"inputPpm", 76, 152, 68, 28, "s4000/meter/input/ppm", "radio"},
      {"outputVu", 757, 152, 68, 28, "s4000/meter/output/vu", "radio"},
      {"outputPpm", 825, 152, 68, 28, "s4000/meter/output/ppm", "radio"},
      {"mixLevel", 805, 179, 39, 242, "s4000/fader", "fader"},
      {"model", 781, 452, 89, 29, "s4000/model", "menu"}}},
    {2,
     "t88",
     {{"inputTrim", 43, 268, 61, 57, "t88/knob", "knob"},
      {"inputMeter", 6, 75, 140, 76, "t88/meter/input/bg", "sprite"},
      {"outputMeter", 755, 75, 140, 76, "t88/meter/output/bg", "sprite"},
      {"inputNeedle", 1, 0, 140, 76, "t88/meter/needle", "sprite"},
      {"outputNeedle", -1, 0, 140, 76, "t88/meter/needle", "sprite"},
      {"inputVu", 8, 152, 68, 28, "t88/meter/input/vu", "radio"},
      {"inputPpm", 76, 152, 68, 28, "t88/meter/input/ppm", "radio"},
      {"outputVu", 757, 152, 68, 28, "t88/meter/output/vu", "radio"},
      {"outputPpm", 825, 152, 68, 28, "t88/meter/output/ppm", "radio"},
      {"mixLevel", 805, 179, 39, 242, "t88/fader", "fader"},
      {"model", 781, 452, 89, 29, "t88/model", "menu"}}},
};

void expectRow (juce::Component* component, juce::Component* parent, const Row& row,
                const juce::String& where)
{
    ASSERT_NE (component, nullptr) << where << row.widget;
    EXPECT_EQ (component->getParentComponent(), parent) << where << row.widget;
    EXPECT_EQ (component->getBounds(), juce::Rectangle<int> (row.x, row.y, row.width, row.height))
        << where << row.widget;
    EXPECT_TRUE (component->isVisible()) << where << row.widget;
    EXPECT_EQ (boxFolderOf (component), row.box) << where << row.widget;
    EXPECT_EQ (kindOf (component), row.kind) << where << row.widget;
}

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
            if (row.widget == nullptr)
                break;
            const juce::String name (row.widget);
            auto* parent =
                name.endsWith ("Needle")
                    ? consoleWidget (record, name.startsWith ("input") ? "inputMeter" : "outputMeter")
                    : record.panel.get();
            expectRow (consoleWidget (record, name), parent, row, juce::String (console.folder) + " ");
        }
        if (console.model == 1)
            continue;
        for (const auto* led : {"inputVuLed", "inputPpmLed", "outputVuLed", "outputPpmLed"})
            EXPECT_EQ (consoleWidget (record, led), nullptr) << console.folder << " has no " << led;
    }
}

TEST (EditorTree, TapePanelCommonSwitchesToolbarAndSize)
{
    DeskEditor desk;
    auto& editor = *desk.editor;
    const auto& tape = editor.getTapePanel();
    ASSERT_NE (tape.panel, nullptr);
    EXPECT_EQ (tape.panel->getBounds(), juce::Rectangle<int> (150, 40, 598, 520));
    EXPECT_TRUE (tape.panel->isVisible());
    EXPECT_EQ (editor.getWidth(), 900);
    EXPECT_EQ (editor.getHeight(), 560);
    ASSERT_NE (editor.getToolbar(), nullptr);
    EXPECT_EQ (reinterpret_cast<juce::Component*> (editor.getToolbar())->getBounds(),
               juce::Rectangle<int> (0, 0, 900, 40));
    EXPECT_EQ (editor.getScribbleArea(), juce::Rectangle<int> (0, 40, 900, 520));

    const std::pair<juce::Component*, Row> tapeRows[] = {
        {tape.tapeMeter.face.get(), {"tapeMeter", 233, 323, 132, 68, "tape/meter/bg", "sprite"}},
        {tape.leftReel.get(), {"leftReel", 0, 20, 304, 199, "tape/wheels/left", "sprite"}},
        {tape.rightReel.get(), {"rightReel", 304, 20, 294, 199, "tape/wheels/right", "sprite"}},
        {tape.recLevel.widget.get(), {"recLevel", 52, 335, 80, 80, "tape/rec_level", "knob"}},
        {tape.playLevel.widget.get(), {"playLevel", 466, 335, 80, 80, "tape/playback_level", "knob"}},
        {tape.tapeSpeed.widget.get(), {"tapeSpeed", 129, 433, 71, 71, "tape/tape_speed", "knob"}},
        {tape.bias.widget.get(), {"bias", 263, 433, 71, 71, "tape/bias", "knob"}},
        {tape.wowFlutter.widget.get(), {"wowFlutter", 397, 433, 71, 71, "tape/wow", "knob"}},
        {tape.sourceInput.widget.get(), {"sourceInput", 234, 293, 65, 22, "tape/meter/source/in", "radio"}},
        {tape.sourceOutput.widget.get(),
         {"sourceOutput", 299, 293, 65, 22, "tape/meter/source/out", "radio"}},
        {tape.modeVu.widget.get(), {"modeVu", 234, 401, 65, 22, "tape/meter/mode/vu", "radio"}},
        {tape.modePpm.widget.get(), {"modePpm", 299, 401, 65, 22, "tape/meter/mode/ppm", "radio"}},
        {tape.tapePower.widget.get(), {"tapePower", 50, 452, 32, 44, "tape/power/sw", "switch"}},
        {tape.tapePowerLed.widget.get(), {"tapePowerLed", 98, 455, 26, 26, "tape/power/led", "sprite"}},
        {tape.linkLevels.widget.get(), {"linkLevels", 176, 345, 25, 30, "tape/link/sw", "switch"}},
        {tape.linkLevelsLed.widget.get(), {"linkLevelsLed", 399, 344, 27, 27, "tape/link/led", "sprite"}},
    };
    for (const auto& [component, row] : tapeRows)
        expectRow (component, tape.panel.get(), row, "tape ");
    expectRow (tape.tapeMeter.needle.get(), tape.tapeMeter.face.get(),
               {"tapeMeterNeedle", 0, 0, 132, 68, "tape/meter/needle", "sprite"}, "tape ");

    const std::pair<const char*, Row> commonRows[] = {
        {"mic_pre_enable", {"micPre", 31, 457, 89, 29, "mic_pre", "switch"}},
        {"tolerance_enable", {"tolerance", 31, 492, 89, 29, "tolerances", "switch"}},
        {"console_power", {"consolePower", 781, 458, 89, 29, "on", "switch"}},
    };
    for (const auto& [name, row] : commonRows)
    {
        juce::Component* found = nullptr;
        for (auto* child : editor.getChildren())
            if (child->getName() == name && dynamic_cast<juce::Button*> (child) != nullptr)
                found = child;
        expectRow (found, &editor, row, "common ");
    }
}

TEST (EditorTree, PreferencesPanelInItsHiddenWindow)
{
    DeskEditor desk;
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
    };
    const PreferenceRow rows[] = {
        {"Ask confirmation when losing unsaved changes", 30, 30, 340, 20},
        {"Ask confirmation when overwriting another preset", 30, 60, 340, 20},
        {"Show scribbles", 30, 90, 340, 20},
        {"Animate wheels when processing", 30, 120, 340, 20},
        {"Enable oversampling", 30, 150, 340, 20},
        {"meterCalibrationCaption", 30, 180, 142, 26},
        {"meterCalibrationComboBox", 182, 180, 90, 26},
        {"Zoom percentage", 30, 216, 142, 26},
        {"Choose scale percent", 182, 216, 90, 26},
    };
    ASSERT_EQ (panel->getNumChildComponents(), 9);
    for (int i = 0; i < 9; ++i)
    {
        auto* child = panel->getChildComponent (i);
        EXPECT_EQ (child->getName(), rows[i].name) << i;
        EXPECT_EQ (child->getBounds(),
                   juce::Rectangle<int> (rows[i].x, rows[i].y, rows[i].width, rows[i].height))
            << rows[i].name;
    }
    EXPECT_EQ (dynamic_cast<juce::Label*> (panel->getChildComponent (5))->getText(), "VU-Meter calibration:");
    EXPECT_EQ (dynamic_cast<juce::Label*> (panel->getChildComponent (7))->getText(), "Zoom:");
}
} // namespace
