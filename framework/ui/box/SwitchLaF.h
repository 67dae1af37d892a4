#pragma once

#include "framework/ui/box/LookAndFeelBase.h"

#include <array>

namespace zq::box
{
/** The four images a button state draws with. */
struct StateImages
{
    ScaledImage normal, over, pressed, disabled;
};

/** A toggle button drawn from its box's state images. The type names the frame shown while the
    toggle is on and while it is off: 0 "on"/"off", 1 "off"/"on", 2 "up"/"down", 3 "down"/"up",
    4 "left"/"right", 5 "right"/"left", 6 "in"/"out", 7 "out"/"in"; a type above 7 draws
    nothing. Each state has "_over", "_pressed" and "_disabled" variants (or "-over", …), each
    falling back as drawButtonBackground documents. Message thread. */
class SwitchLaF : public StationaryWidgetLookAndFeelBase
{
public:
    SwitchLaF (Box& box, int type, int releaseDelaySeconds);
    ~SwitchLaF() override;

    /** The frame names of a type, {while on, while off}; empty names above 7. */
    static std::array<juce::String, 2> getStateNames (int type);

    const StateImages& getImages (bool toggledOn) const noexcept { return toggledOn ? onImages : offImages; }

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool highlighted, bool down) override;

private:
    StateImages onImages, offImages;
};

/** A push button drawn from its box's "normal" (else "released"), "over", "pressed" and
    "disabled" frames. Message thread. */
class ButtonLaF : public StationaryWidgetLookAndFeelBase
{
public:
    ButtonLaF (Box& box, int releaseDelaySeconds);
    ~ButtonLaF() override;

    const StateImages& getImages() const noexcept { return images; }

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool highlighted, bool down) override;

private:
    StateImages images;
};
} // namespace zq::box
