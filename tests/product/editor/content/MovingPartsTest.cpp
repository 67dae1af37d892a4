// The needles and the reels of an editor on a core that plays audio: which meter and which
// scale move each needle, and when the reels turn.
#include "framework/plugin/PluginSetup.h"
#include "product/engine/ProductPreferences.h"
#include "product/engine/Setup.h"
#include "tests/product/editor/content/EditorFixture.h"

namespace
{
using editortest::DeskEditor;

// The three levels the needles read.
enum Meter
{
    consoleInput,
    consoleOutput,
    tapeMeter
};

float levelOf (::Setup& setup, Meter meter)
{
    switch (meter)
    {
        case consoleInput:
            return setup.getInputMeterLevel();
        case consoleOutput:
            return setup.getOutputMeterLevel();
        case tapeMeter:
            return setup.getTapeMeterLevel();
    }
    return 0.0f;
}

// Each needle, the meter it reads and the design's scale it maps the level through.
struct Needle
{
    const char* name;
    int model; // "console_model" value of its panel, -1 for the tape machine
    bool output;
    Meter meter;
    int table;
};

constexpr Needle needles[] = {
    {"tape", -1, false, tapeMeter, 0},          {"n80 input", 1, false, consoleInput, 1},
    {"S4000 input", 0, false, consoleInput, 2}, {"T88 input", 2, false, consoleInput, 3},
    {"n80 output", 1, true, consoleOutput, 1},  {"S4000 output", 0, true, consoleOutput, 2},
    {"T88 output", 2, true, consoleOutput, 3},
};

const zq::box::SpriteComponent& needleOf (const Editor& editor, const Needle& n)
{
    if (n.model < 0)
        return *editor.getTapePanel().tapeMeter.needle;
    const auto& panel = editor.getConsolePanel (n.model);
    return *(n.output ? panel.outputMeter : panel.inputMeter).needle;
}

TEST (EditorNeedles, EachNeedleShowsItsOwnMeterOnItsOwnDesignsScaleVisibleOrNot)
{
    // Settings that put the three meters at different levels, each well inside the scales.
    struct Case
    {
        const char* why;
        float tapeSource, modes, model; // the other two consoles are hidden
    } cases[] = {
        {"n80 shown, VU meters, tape meter on the tape's input", 0.0f, 0.0f, 0.5f},
        {"T88 shown, PPM meters, tape meter on the tape's output", 1.0f, 1.0f, 1.0f},
    };
    DeskEditor desk;
    auto& setup = dynamic_cast<::Setup&> (desk.setup());
    desk.setIndexValue ("input_trim", 0.6f);
    desk.setIndexValue ("mix_level", 0.9f);
    desk.setIndexValue ("rec_level", 0.45f);
    desk.setIndexValue ("play_level", 0.3f);
    for (const auto& c : cases)
    {
        desk.setIndexValue ("console_model", c.model);
        desk.setIndexValue ("meter_tape_source", c.tapeSource);
        for (const auto* mode : {"meter_input_mode", "meter_output_mode", "meter_tape_mode"})
            desk.setIndexValue (mode, c.modes);
        desk.play (0.2f, 80);
        desk.editor->tickMetersAndReels (1000, 1000);

        // A needle fed by another meter, or mapped through another scale, must show another
        // frame: each needle's frame differs from its meter's on the other scales and from the
        // other meters' on its scale.
        for (const auto& n : needles)
        {
            const int frame = Editor::vuMeterFrame (n.table, levelOf (setup, n.meter));
            ASSERT_TRUE (frame > 36 && frame < 256) << c.why << ": " << n.name << " off its scale";
            for (int table = 0; table < 4; ++table)
                if (table != n.table)
                {
                    ASSERT_NE (Editor::vuMeterFrame (table, levelOf (setup, n.meter)), frame)
                        << c.why << ": " << n.name << " on scale " << table;
                }
            for (const auto meter : {consoleInput, consoleOutput, tapeMeter})
                if (meter != n.meter)
                {
                    ASSERT_NE (Editor::vuMeterFrame (n.table, levelOf (setup, meter)), frame)
                        << c.why << ": " << n.name << " fed by meter " << meter;
                }
        }

        for (const auto& n : needles)
            EXPECT_EQ (needleOf (*desk.editor, n).getCurrentFrame(),
                       Editor::vuMeterFrame (n.table, levelOf (setup, n.meter)))
                << c.why << ": " << n.name << " needle";
    }
}

// The reels turn while the tape machine and the desk are on, audio passes and the animation
// preference allows it (0 never; 1 while the window is active and 1.5 s after; any other value
// always). Each case starts from turning reels and changes one thing.
TEST (EditorReels, TurnOnlyWhileTapeAndDeskAreOnAndThePreferenceAllows)
{
    struct Case
    {
        const char* why;
        bool tapePower, power;
        int mode;
        bool turns;
    } cases[] = {
        {"all on, mode 2", true, true, 2, true},
        {"any other mode turns too", true, true, -1, true},
        {"the popup's Disabled", true, true, 0, false},
        {"the popup's Enabled, the window never active", true, true, 1, false},
        {"tape power off", false, true, 2, false},
        {"desk power off", true, false, 2, false},
    };
    for (const auto& c : cases)
    {
        DeskEditor desk;
        auto& preferences = *zq::PluginResources::getInstance()->getPreferences();
        auto& editor = *desk.editor;
        const auto& tape = editor.getTapePanel();
        ASSERT_GT (tape.leftReel->getNumFrames(), 8);
        const auto tick = [&] (uint32_t now)
        {
            desk.play (0.1f, 1); // audio has just passed
            editor.tickMetersAndReels (now, now);
        };
        preferences.setValue (productPreferences::wheelsAnimationMode, 2, true, true);
        tick (100000);
        tick (100100);
        ASSERT_EQ (tape.leftReel->getCurrentFrame(), 2) << c.why << ": turning before the change";

        desk.setIndexValue ("tape_power", c.tapePower ? 1.0f : 0.0f);
        desk.setIndexValue ("power", c.power ? 1.0f : 0.0f);
        preferences.setValue (productPreferences::wheelsAnimationMode, c.mode, true, true);
        tick (100150);
        EXPECT_EQ (tape.reels.isRunning(), c.turns) << c.why;
        EXPECT_EQ (tape.leftReel->getCurrentFrame(), 3) << c.why << ": the tick after the change";
        tick (100400);
        EXPECT_EQ (tape.leftReel->getCurrentFrame(), c.turns ? 8 : 3) << c.why;
        EXPECT_EQ (tape.rightReel->getCurrentFrame(), c.turns ? 8 : 3) << c.why;
        preferences.setValue (productPreferences::wheelsAnimationMode, 1, true, true);
    }
}
} // namespace
