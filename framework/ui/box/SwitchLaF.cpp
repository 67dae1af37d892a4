#include "framework/ui/box/SwitchLaF.h"

namespace zq::box
{
namespace
{
// The first of the frames that exists; the empty record when none does.
const ScaledImage& firstOf (Box& box, std::initializer_list<juce::String> names, const ScaledImage& fallback)
{
    for (const auto& name : names)
        if (const auto& frame = box.getFrame (name); frame.isValid())
            return frame;
    return fallback;
}

StateImages loadSwitchState (Box& box, const juce::String& s)
{
    StateImages images;
    if (s.isEmpty())
        return images;
    images.normal = box.getFrame (s);
    images.over = firstOf (box, {s + "_over", s + "-over"}, images.normal);
    images.pressed = firstOf (box, {s + "_pressed", s + "-pressed", "mid"}, images.over);
    images.disabled = firstOf (box, {s + "_disabled", s + "-disabled", "disabled"}, Box::getEmptyFrame());
    return images;
}

void drawState (juce::Graphics& g, const StateImages& images, const juce::Button& button, bool highlighted,
                bool down, float disabledOpacity)
{
    const juce::Graphics::ScopedSaveState saved (g);
    if (button.isEnabled())
        (down ? images.pressed : highlighted ? images.over : images.normal).drawAt (g, 0, 0);
    else if (images.disabled.isValid())
        images.disabled.drawAt (g, 0, 0);
    else
    {
        g.setOpacity (disabledOpacity);
        images.normal.drawAt (g, 0, 0);
    }
}
} // namespace

std::array<juce::String, 2> SwitchLaF::getStateNames (int type)
{
    static const char* const names[8][2] = {{"on", "off"},  {"off", "on"},     {"up", "down"},
                                            {"down", "up"}, {"left", "right"}, {"right", "left"},
                                            {"in", "out"},  {"out", "in"}};
    if (type < 0 || type > 7)
        return {};
    return {names[type][0], names[type][1]};
}

SwitchLaF::SwitchLaF (Box& b, int type, int releaseDelaySeconds)
    : StationaryWidgetLookAndFeelBase (b, releaseDelaySeconds)
{
    const auto names = getStateNames (type);
    onImages = loadSwitchState (box, names[0]);
    offImages = loadSwitchState (box, names[1]);
}

// The images go first, so the base's release finds them unheld.
SwitchLaF::~SwitchLaF()
{
    onImages = {};
    offImages = {};
}

void SwitchLaF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                      bool highlighted, bool down)
{
    drawState (g, getImages (button.getToggleState()), button, highlighted, down,
               button.isEnabled() ? 1.0f : getDrawingOpacity (button));
}

ButtonLaF::ButtonLaF (Box& b, int releaseDelaySeconds)
    : StationaryWidgetLookAndFeelBase (b, releaseDelaySeconds)
{
    images.normal = firstOf (box, {"normal", "released"}, Box::getEmptyFrame());
    images.over = firstOf (box, {"over"}, images.normal);
    images.pressed = firstOf (box, {"pressed"}, images.over);
    images.disabled = box.getFrame ("disabled");
}

ButtonLaF::~ButtonLaF()
{
    images = {};
}

void ButtonLaF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                      bool highlighted, bool down)
{
    drawState (g, images, button, highlighted, down, button.isEnabled() ? 1.0f : getDrawingOpacity (button));
}
} // namespace zq::box
