#pragma once

// The frames of the desk's asset boxes, each drawn into a canvas of its frame's size.
#include "product/editor/PanelLayout.h"
#include "tools/art/Draw.h"

#include <vector>

namespace art
{
enum class Console
{
    s4000,
    n80,
    t88
};

enum class KnobStyle
{
    s4000,
    n80,
    t88,
    tapeBig,   // rec and play level
    tapeSmall, // wow and flutter
    selector   // tape speed and bias
};

enum class ButtonState
{
    normal,
    over,
    pressed,
    disabled
};

enum class MeterDesign
{
    tape,
    n80,
    s4000,
    t88
};

void drawKnob (Canvas& c, KnobStyle style, float theta);
void drawFaderThumb (Canvas& c, Console console);
/** The 89 x 29 keys of mic pre, tolerance and power. */
void drawCommonKey (Canvas& c, const char* label, bool on, bool redLamp, bool over);
/** The VU/PPM keys of a console (68 x 28). */
void drawConsoleKey (Canvas& c, Console console, const char* label, bool on, bool over);
/** The source and mode keys of the tape machine (65 x 22). */
void drawTapeKey (Canvas& c, const char* label, bool on, bool over);
void drawToggle (Canvas& c, bool powerSize, bool up, bool over);
void drawLamp (Canvas& c, bool red, bool lit);
void drawModelButton (Canvas& c, Console console, ButtonState state);

/** The needle's angle in degrees at a needle frame. */
float needleAngle (MeterDesign design, float frame);

/** A mark printed on a meter's scale, at the needle position its level has in the design's
    needle table. */
struct ScaleMark
{
    enum class Kind
    {
        tick,  // a whole dB between the table's points, unlabelled
        point, // one of the table's points, labelled with its dB
        zero   // 0 dB where the table has no point, unlabelled
    };
    float db, frame;
    Kind kind;
};
/** A face's marks in the order they are printed. */
std::vector<ScaleMark> scaleMarks (MeterDesign design);
void drawMeterFace (Canvas& c, MeterDesign design, int needleOffset, const char* label, bool lit);
void drawNeedle (Canvas& c, MeterDesign design, int frame);
void drawReel (Canvas& c, bool left, int frame, int frames);

/** The panels' print: every mark around a widget is placed from the widget's layout row (the
    overloads without rows use the panel's own). */
void drawConsoleBackground (Canvas& c, Console console);
void drawConsoleBackground (Canvas& c, Console console, desk::PanelWidgets rows);
void drawTapeBackground (Canvas& c);
void drawTapeBackground (Canvas& c, desk::PanelWidgets rows);
/** The scribble's tape: 0 start, 1 middle, 2 end. */
void drawScribbleTape (Canvas& c, int part);
} // namespace art
