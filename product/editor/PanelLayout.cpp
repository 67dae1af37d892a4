/*
 * Holds the fixed geometry of the desk as constant tables: three console panels, the tape machine
 * and a handful of shared switches. Each row ties a rectangle to a parameter, an asset box and a
 * look, and getPanelWidgets hands out a view of one whole table, while getPanelBackground gives
 * the frame and position behind it. AssetBox values pass through getAssetBoxFolder to become
 * folder paths. There is no mutable state, so the functions can be called in any order. What must
 * stay in step is the order of the folder list with the enum, and of parent rows with the rows
 * that name them.
 */
#include "product/editor/PanelLayout.h"

#include "product/engine/ParameterIds.h"

namespace desk
{
namespace
{
// Indexed by the numeric value of AssetBox, so the order must match the enum exactly: n80Knob is 4
// and folders[4] is "n80/knob". One path too many fails to compile, but one too few leaves a null
// pointer at the end, and two swapped paths go unnoticed by the compiler. Insert a new box at the
// same position in both lists and raise numAssetBoxes.
constexpr const char* folders[numAssetBoxes] = {
    "scribble",
    "bg",
    "mic_pre",
    "n80/fader",
    "n80/knob",
    "n80/meter/input/bg",
    "n80/meter/input/ppm/led",
    "n80/meter/input/ppm/sw",
    "n80/meter/input/vu/led",
    "n80/meter/input/vu/sw",
    "n80/meter/needle",
    "n80/meter/output/bg",
    "n80/meter/output/ppm/led",
    "n80/meter/output/ppm/sw",
    "n80/meter/output/vu/led",
    "n80/meter/output/vu/sw",
    "n80/model",
    "on",
    "s4000/fader",
    "s4000/knob",
    "s4000/meter/input/bg",
    "s4000/meter/input/ppm",
    "s4000/meter/input/vu",
    "s4000/meter/needle",
    "s4000/meter/output/bg",
    "s4000/meter/output/ppm",
    "s4000/meter/output/vu",
    "s4000/model",
    "t88/fader",
    "t88/knob",
    "t88/meter/input/bg",
    "t88/meter/input/ppm",
    "t88/meter/input/vu",
    "t88/meter/needle",
    "t88/meter/output/bg",
    "t88/meter/output/ppm",
    "t88/meter/output/vu",
    "t88/model",
    "tape/bias",
    "tape/link/led",
    "tape/link/sw",
    "tape/meter/bg",
    "tape/meter/needle",
    "tape/meter/mode/ppm",
    "tape/meter/mode/vu",
    "tape/meter/source/in",
    "tape/meter/source/out",
    "tape/playback_level",
    "tape/power/led",
    "tape/power/sw",
    "tape/rec_level",
    "tape/tape_speed",
    "tape/wheels/left",
    "tape/wheels/right",
    "tape/wow",
    "tolerances",
};

using B = AssetBox;
using L = Look;

// A needle's rectangle is relative to the face named in its last field, so the input needle at x 1
// inside a face at x 9 lands at panel x 10. The face must come before its needle, because rows are
// in creation order. Both LEDs of a pair read the same mode parameter: at value 0 the PPM LED
// shows its first frame and the VU LED, counted from the end, its last, so they light in
// opposition without a parameter of their own.
constexpr PanelWidget n80Widgets[] = {
    {"inputTrim", ids::inputTrim, 0, B::n80Knob, {37, 259, 75, 76}, L::knob, nullptr},
    {"inputMeter", ids::consolePower, 0, B::n80MeterInputBg, {9, 81, 133, 64}, L::sprite, nullptr},
    {"outputMeter", ids::consolePower, 0, B::n80MeterOutputBg, {755, 81, 133, 64}, L::sprite, nullptr},
    {"inputMeterNeedle", nullptr, 0, B::n80MeterNeedle, {1, 0, 133, 64}, L::needle, "inputMeter"},
    {"outputMeterNeedle", nullptr, 0, B::n80MeterNeedle, {1, 0, 133, 64}, L::needle, "outputMeter"},
    {"inputVu", ids::meterInputMode, 0, B::n80MeterInputVuSw, {8, 152, 68, 28}, L::radio, nullptr},
    {"inputPpm", ids::meterInputMode, 1, B::n80MeterInputPpmSw, {76, 152, 68, 28}, L::radio, nullptr},
    {"outputVu", ids::meterOutputMode, 0, B::n80MeterOutputVuSw, {757, 152, 68, 28}, L::radio, nullptr},
    {"outputPpm", ids::meterOutputMode, 1, B::n80MeterOutputPpmSw, {825, 152, 68, 28}, L::radio, nullptr},
    {"inputVuLed",
     ids::meterInputMode,
     0,
     B::n80MeterInputVuLed,
     {30, 180, 30, 26},
     L::invertedSprite,
     nullptr},
    {"inputPpmLed", ids::meterInputMode, 0, B::n80MeterInputPpmLed, {95, 180, 30, 26}, L::sprite, nullptr},
    {"outputVuLed",
     ids::meterOutputMode,
     0,
     B::n80MeterOutputVuLed,
     {777, 180, 30, 26},
     L::invertedSprite,
     nullptr},
    {"outputPpmLed",
     ids::meterOutputMode,
     0,
     B::n80MeterOutputPpmLed,
     {843, 180, 30, 26},
     L::sprite,
     nullptr},
    {"mixLevel", ids::mixLevel, 0, B::n80Fader, {804, 179, 39, 241}, L::fader, nullptr},
    {"model", ids::consoleModel, 0, B::n80Model, {781, 452, 89, 29}, L::valueMenu, nullptr},
};

// Widget names repeat from console to console, so a parent name such as "inputMeter" is meaningful
// only within its own table. This console has no LED rows; its radio buttons alone show the meter
// mode. The negative needle offsets are deliberate geometry: the input needle starts at panel x 6
// - 1 = 5 and the output needle at 755 - 2 = 753, just left of their faces.
constexpr PanelWidget s4000Widgets[] = {
    {"inputTrim", ids::inputTrim, 0, B::s4000Knob, {37, 259, 75, 76}, L::knob, nullptr},
    {"inputMeter", ids::consolePower, 0, B::s4000MeterInputBg, {6, 75, 140, 76}, L::sprite, nullptr},
    {"outputMeter", ids::consolePower, 0, B::s4000MeterOutputBg, {755, 75, 140, 76}, L::sprite, nullptr},
    {"inputMeterNeedle", nullptr, 0, B::s4000MeterNeedle, {-1, 0, 140, 76}, L::needle, "inputMeter"},
    {"outputMeterNeedle", nullptr, 0, B::s4000MeterNeedle, {-2, 0, 140, 76}, L::needle, "outputMeter"},
    {"inputVu", ids::meterInputMode, 0, B::s4000MeterInputVu, {8, 152, 68, 28}, L::radio, nullptr},
    {"inputPpm", ids::meterInputMode, 1, B::s4000MeterInputPpm, {76, 152, 68, 28}, L::radio, nullptr},
    {"outputVu", ids::meterOutputMode, 0, B::s4000MeterOutputVu, {757, 152, 68, 28}, L::radio, nullptr},
    {"outputPpm", ids::meterOutputMode, 1, B::s4000MeterOutputPpm, {825, 152, 68, 28}, L::radio, nullptr},
    {"mixLevel", ids::mixLevel, 0, B::s4000Fader, {805, 179, 39, 242}, L::fader, nullptr},
    {"model", ids::consoleModel, 0, B::s4000Model, {781, 452, 89, 29}, L::valueMenu, nullptr},
};

// The smaller knob keeps the centre used by the other consoles to within a pixel: 43 + 61 / 2 is
// about 73 and 37 + 75 / 2 about 74. Moving one of these rectangles without its size therefore
// shifts the control when the console model changes.
constexpr PanelWidget t88Widgets[] = {
    {"inputTrim", ids::inputTrim, 0, B::t88Knob, {43, 268, 61, 57}, L::knob, nullptr},
    {"inputMeter", ids::consolePower, 0, B::t88MeterInputBg, {6, 75, 140, 76}, L::sprite, nullptr},
    {"outputMeter", ids::consolePower, 0, B::t88MeterOutputBg, {755, 75, 140, 76}, L::sprite, nullptr},
    {"inputMeterNeedle", nullptr, 0, B::t88MeterNeedle, {1, 0, 140, 76}, L::needle, "inputMeter"},
    {"outputMeterNeedle", nullptr, 0, B::t88MeterNeedle, {-1, 0, 140, 76}, L::needle, "outputMeter"},
    {"inputVu", ids::meterInputMode, 0, B::t88MeterInputVu, {8, 152, 68, 28}, L::radio, nullptr},
    {"inputPpm", ids::meterInputMode, 1, B::t88MeterInputPpm, {76, 152, 68, 28}, L::radio, nullptr},
    {"outputVu", ids::meterOutputMode, 0, B::t88MeterOutputVu, {757, 152, 68, 28}, L::radio, nullptr},
    {"outputPpm", ids::meterOutputMode, 1, B::t88MeterOutputPpm, {825, 152, 68, 28}, L::radio, nullptr},
    {"mixLevel", ids::mixLevel, 0, B::t88Fader, {805, 179, 39, 242}, L::fader, nullptr},
    {"model", ids::consoleModel, 0, B::t88Model, {781, 452, 89, 29}, L::valueMenu, nullptr},
};

// These bounds are relative to the editor, not to a console panel, so they already include the
// toolbar height. The power switch at y 458 corresponds to panel y 418 and ends at editor y 487,
// just above the model button, whose panel y 452 is editor y 492. Read as panel coordinates, the
// two would overlap.
constexpr PanelWidget commonWidgets[] = {
    {"micPre", ids::micPreEnable, 0, B::micPre, {31, 457, 89, 29}, L::switchOnOff, nullptr},
    {"tolerance", ids::toleranceEnable, 0, B::tolerances, {31, 492, 89, 29}, L::switchOnOff, nullptr},
    {"consolePower", ids::consolePower, 0, B::on, {781, 458, 89, 29}, L::switchOnOff, nullptr},
};

// Positions count from the tape panel's own left edge, which lies at editor x 150. The reels split
// its width without a gap: the left one covers 0 to 304 and the right one 304 to 598, the width of
// the background. Each radio pair shares one parameter and differs in radioValue, so exactly the
// values 0 and 1 are covered.
constexpr PanelWidget tapeWidgets[] = {
    {"tapeMeter", ids::tapePower, 0, B::tapeMeterBg, {233, 323, 132, 68}, L::sprite, nullptr},
    {"tapeMeterNeedle", nullptr, 0, B::tapeMeterNeedle, {0, 0, 132, 68}, L::needle, "tapeMeter"},
    {"leftReel", nullptr, 0, B::tapeWheelsLeft, {0, 20, 304, 199}, L::reel, nullptr},
    {"rightReel", nullptr, 0, B::tapeWheelsRight, {304, 20, 294, 199}, L::reel, nullptr},
    {"recLevel", ids::recLevel, 0, B::tapeRecLevel, {52, 335, 80, 80}, L::knob, nullptr},
    {"playLevel", ids::playLevel, 0, B::tapePlaybackLevel, {466, 335, 80, 80}, L::knob, nullptr},
    {"tapeSpeed", ids::tapeSpeed, 0, B::tapeTapeSpeed, {129, 433, 71, 71}, L::knob, nullptr},
    {"bias", ids::bias, 0, B::tapeBias, {263, 433, 71, 71}, L::knob, nullptr},
    {"wowFlutter", ids::wowFlutter, 0, B::tapeWow, {397, 433, 71, 71}, L::knob, nullptr},
    {"sourceInput", ids::meterTapeSource, 0, B::tapeMeterSourceIn, {234, 293, 65, 22}, L::radio, nullptr},
    {"sourceOutput", ids::meterTapeSource, 1, B::tapeMeterSourceOut, {299, 293, 65, 22}, L::radio, nullptr},
    {"modeVu", ids::meterTapeMode, 0, B::tapeMeterModeVu, {234, 401, 65, 22}, L::radio, nullptr},
    {"modePpm", ids::meterTapeMode, 1, B::tapeMeterModePpm, {299, 401, 65, 22}, L::radio, nullptr},
    {"tapePower", ids::tapePower, 0, B::tapePowerSw, {50, 452, 32, 44}, L::switchUpDown, nullptr},
    {"tapePowerLed", ids::tapePower, 0, B::tapePowerLed, {98, 455, 26, 26}, L::sprite, nullptr},
    {"linkLevels", ids::linkTapeLevels, 0, B::tapeLinkSw, {176, 345, 25, 30}, L::switchUpDown, nullptr},
    {"linkLevelsLed", ids::linkTapeLevels, 0, B::tapeLinkLed, {399, 344, 27, 27}, L::sprite, nullptr},
};

// Takes the array by reference so that N is deduced and the count follows the table when rows are
// added; commonWidgets yields a count of 3. The result points at the table instead of copying it,
// which stays valid because the tables have static storage duration.
template <typename T, int N>
constexpr PanelWidgets tableOf (const T (&widgets)[N])
{
    return {widgets, N};
}
} // namespace

const char* getAssetBoxFolder (AssetBox box)
{
    const auto index = static_cast<int> (box);
    // A value cast from outside the enum, such as -1 or 56, gives an empty string instead of
    // reading past the array.
    return index >= 0 && index < numAssetBoxes ? folders[index] : "";
}

PanelWidgets getPanelWidgets (Panel panel)
{
    switch (panel)
    {
        case Panel::n80:
            return tableOf (n80Widgets);
        case Panel::s4000:
            return tableOf (s4000Widgets);
        case Panel::t88:
            return tableOf (t88Widgets);
        case Panel::common:
            return tableOf (commonWidgets);
        case Panel::tape:
            return tableOf (tapeWidgets);
    }
    // Reached only by a value that matches no enumerator. With a null pointer and a count of 0,
    // begin() equals end(), so a range loop simply does nothing.
    return {nullptr, 0};
}

PanelBackground getPanelBackground (Panel panel)
{
    switch (panel)
    {
        case Panel::n80:
            return {"n80", {0, toolbarHeight, 900, 520}};
        case Panel::s4000:
            return {"s4000", {0, toolbarHeight, 900, 520}};
        case Panel::t88:
            return {"t88", {0, toolbarHeight, 900, 520}};
        case Panel::tape:
            // The tape machine sits between the meter columns of the console: it spans editor x
            // 150 to 748, while the input meters end at or before 146 and the output meters start
            // at 755. Console backgrounds cover the full 900 pixels behind it.
            return {"tape", {150, toolbarHeight, 598, 520}};
        // Leaves the switch for the empty rectangle below, since the shared switches lie over
        // whichever console is shown.
        case Panel::common:
            break;
    }
    return {"", {0, 0, 0, 0}};
}
} // namespace desk
