/*
 * Settles a button's four state images once, at construction, and hands them to the shared state
 * drawing on each paint.
 */
#include "framework/ui/box/ButtonLaF.h"

namespace zq::box
{
ButtonLaF::ButtonLaF (Box& b, int releaseDelaySeconds)
    : StationaryWidgetLookAndFeelBase (b, releaseDelaySeconds)
{
    // Order matters: over falls back to the normal image already chosen, and pressed to over.
    images.normal = firstFrameOf ({"normal", "released"}, Box::getEmptyFrame());
    images.over = firstFrameOf ({"over"}, images.normal);
    images.pressed = firstFrameOf ({"pressed"}, images.over);
    images.disabled = box.getFrame ("disabled");
}

void ButtonLaF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                      bool highlighted, bool down)
{
    drawStateImages (g, images, button, highlighted, down);
}
} // namespace zq::box
