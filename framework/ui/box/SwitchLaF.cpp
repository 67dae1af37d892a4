/*
 * Turns a toggle type into two frame names, loads an image set for each from the box in the
 * constructor, and picks one at paint time by the button's toggle state. Hover, press and disabled
 * are left to drawStateImages.
 */
#include "framework/ui/box/SwitchLaF.h"

namespace zq::box
{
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
    onImages = loadState_ (names[0]);
    offImages = loadState_ (names[1]);
}

StateImages SwitchLaF::loadState_ (const juce::String& s)
{
    StateImages images;
    if (s.isEmpty())
        return images;
    images.normal = box.getFrame (s);
    images.over = firstFrameOf ({s + "_over", s + "-over"}, images.normal);
    // Needs images.over already set, as it is the last fallback: with just an "on" frame in the
    // box, over and pressed both end up as "on". The bare "mid" serves both toggle states.
    images.pressed = firstFrameOf ({s + "_pressed", s + "-pressed", "mid"}, images.over);
    images.disabled = firstFrameOf ({s + "_disabled", s + "-disabled", "disabled"}, Box::getEmptyFrame());
    return images;
}

void SwitchLaF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                      bool highlighted, bool down)
{
    drawStateImages (g, getImages (button.getToggleState()), button, highlighted, down);
}
} // namespace zq::box
