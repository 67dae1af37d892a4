#pragma once

#include "framework/ui/box/LookAndFeelBase.h"

#include <array>

namespace zq::box
{
/** A toggle button drawn from its box's state images. The type names the frame shown while the
    toggle is on and while it is off: 0 "on"/"off", 1 "off"/"on", 2 "up"/"down", 3 "down"/"up",
    4 "left"/"right", 5 "right"/"left", 6 "in"/"out", 7 "out"/"in"; a type above 7 draws
    nothing. For a state s: over is s + "_over", else s + "-over", else s; pressed is
    s + "_pressed", else s + "-pressed", else "mid", else over; disabled is s + "_disabled",
    else s + "-disabled", else "disabled" (or none). Message thread. */
class SwitchLaF : public StationaryWidgetLookAndFeelBase
{
public:
    SwitchLaF (Box& box, int type, int releaseDelaySeconds);

    /** The frame names of a type, {while on, while off}; empty names above 7. */
    static std::array<juce::String, 2> getStateNames (int type);

    const StateImages& getImages (bool toggledOn) const noexcept { return toggledOn ? onImages : offImages; }

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool highlighted, bool down) override;

private:
    StateImages loadState_ (const juce::String& name);

    // Members go before the base's release step, so it finds these images unheld.
    StateImages onImages, offImages;
};
} // namespace zq::box
