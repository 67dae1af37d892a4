#pragma once

#include "framework/ui/box/LookAndFeelBase.h"

namespace zq::box
{
/** A push button drawn from its box's "normal" (else "released"), "over" (else normal),
    "pressed" (else over) and "disabled" (or none) frames. Message thread. */
class ButtonLaF : public StationaryWidgetLookAndFeelBase
{
public:
    ButtonLaF (Box& box, int releaseDelaySeconds);

    const StateImages& getImages() const noexcept { return images; }

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool highlighted, bool down) override;

private:
    StateImages images;
};
} // namespace zq::box
