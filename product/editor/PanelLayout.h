#pragma once

// The fixed layout of the desk's panels: every widget's rectangle, parameter, asset box and
// look, and the 56 asset boxes in catalogue order. Plain data without JUCE, shared by the
// editor and by the art generator, which sizes every frame from these rectangles.

namespace desk
{
/** The asset boxes, in catalogue order. */
enum class AssetBox : int
{
    scribble,
    bg,
    micPre,
    n80Fader,
    n80Knob,
    n80MeterInputBg,
    n80MeterInputPpmLed,
    n80MeterInputPpmSw,
    n80MeterInputVuLed,
    n80MeterInputVuSw,
    n80MeterNeedle,
    n80MeterOutputBg,
    n80MeterOutputPpmLed,
    n80MeterOutputPpmSw,
    n80MeterOutputVuLed,
    n80MeterOutputVuSw,
    n80Model,
    on,
    s4000Fader,
    s4000Knob,
    s4000MeterInputBg,
    s4000MeterInputPpm,
    s4000MeterInputVu,
    s4000MeterNeedle,
    s4000MeterOutputBg,
    s4000MeterOutputPpm,
    s4000MeterOutputVu,
    s4000Model,
    t88Fader,
    t88Knob,
    t88MeterInputBg,
    t88MeterInputPpm,
    t88MeterInputVu,
    t88MeterNeedle,
    t88MeterOutputBg,
    t88MeterOutputPpm,
    t88MeterOutputVu,
    t88Model,
    tapeBias,
    tapeLinkLed,
    tapeLinkSw,
    tapeMeterBg,
    tapeMeterNeedle,
    tapeMeterModePpm,
    tapeMeterModeVu,
    tapeMeterSourceIn,
    tapeMeterSourceOut,
    tapePlaybackLevel,
    tapePowerLed,
    tapePowerSw,
    tapeRecLevel,
    tapeTapeSpeed,
    tapeWheelsLeft,
    tapeWheelsRight,
    tapeWow,
    tolerances
};
constexpr int numAssetBoxes = 56;

/** The asset-box folder of a box ("n80/knob", …). */
const char* getAssetBoxFolder (AssetBox box);

/** The frames a switch look shows while on and while off, numbered as the switch look counts
    its types. */
enum class SwitchType : int
{
    onOff = 0,
    offOn = 1,
    upDown = 2,
    downUp = 3,
    leftRight = 4,
    rightLeft = 5,
    inOut = 6,
    outIn = 7
};

/** How a widget is drawn and bound. */
enum class Look
{
    knob,           // rotary slider on a knob look (numbered frames)
    fader,          // vertical slider on a fader-thumb look
    switchOnOff,    // toggle on a switch look of SwitchType::onOff
    switchUpDown,   // toggle on a switch look of SwitchType::upDown
    radio,          // radio button on a switch look of SwitchType::onOff, on while the parameter = radioValue
    valueMenu,      // value-menu button on a button look
    sprite,         // sprite showing the parameter's value as its frame
    invertedSprite, // the same, counted from the last frame
    needle,         // meter needle sprite, a child of its face, set by the meter timer
    reel            // tape reel sprite, turned by the reel animation
};

/** The switch look of a switch or radio button. */
constexpr SwitchType switchTypeOf (Look look)
{
    return look == Look::switchUpDown ? SwitchType::upDown : SwitchType::onOff;
}

struct Rect
{
    int x, y, width, height;
};

struct PanelWidget
{
    const char* name;        // the widget's place in its panel's record
    const char* parameterId; // nullptr: bound to no parameter
    int radioValue;          // radio buttons only
    AssetBox box;
    Rect bounds; // relative to the panel, or to `parent` when that is set
    Look look;
    const char* parent; // nullptr: the panel; else the name of the widget it sits in
};

enum class Panel
{
    n80,
    s4000,
    t88,
    common, // the three switches every console shows, children of the editor itself
    tape
};

struct PanelWidgets
{
    const PanelWidget* widgets;
    int count;

    const PanelWidget* begin() const noexcept { return widgets; }
    const PanelWidget* end() const noexcept { return widgets + count; }
};

/** The widgets of a panel in creation order. */
PanelWidgets getPanelWidgets (Panel panel);

/** The toolbar runs along the top; the panels start below it. */
constexpr int toolbarHeight = 40;

/** A panel's background: its frame in the "bg" box and where it sits in the editor. */
struct PanelBackground
{
    const char* frameName;
    Rect bounds;
};
PanelBackground getPanelBackground (Panel panel); // the common switches have none (empty name)

/** Fader thumbs are drawn at one size, whatever their fader's travel. */
constexpr int faderThumbWidth = 39, faderThumbHeight = 48;

/** Frames of the knobs: continuous ones, and the two selectors of the tape machine. */
constexpr int continuousKnobFrames = 101, tapeSpeedFrames = 3, biasFrames = 2;
} // namespace desk
