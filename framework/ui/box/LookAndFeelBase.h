#pragma once

#include "framework/ui/box/Box.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq::box
{
/** Colour id whose alpha is the opacity a sprite widget draws at while disabled (the widget's
    own colour, else its look-and-feel's). Every sprite look and sprite sets black at alpha 0.5. */
constexpr int disabledOpacityColourId = 0x2000A000;

/** The look-and-feel of widgets drawn from one asset box. It refers to the box (boxes outlive
    their looks) and, when destroyed, releases the box's unused frames after its release delay:
    0 at once, more than 0 that many seconds later, less than 0 never. Message thread. */
class LookAndFeelBase : public juce::LookAndFeel_V4
{
public:
    LookAndFeelBase (Box& box, int releaseDelaySeconds);
    ~LookAndFeelBase() override;

    Box& getBox() const noexcept { return box; }
    int getReleaseDelaySeconds() const noexcept { return releaseDelaySeconds; }

    /** Where a widget drawn by this look answers the mouse: everywhere without a hit-test
        image, else over the image's fully opaque pixels. */
    virtual bool hitTest (juce::Component& component, int x, int y);

protected:
    /** The opacity for `component`: 1 while enabled, else the alpha of its disabled colour. */
    static float getDrawingOpacity (const juce::Component& component);

    Box& box;

private:
    int releaseDelaySeconds;
};

/** The four images a button state draws with. */
struct StateImages
{
    ScaledImage normal, over, pressed, disabled;
};

/** The base of the looks whose image stands still inside the widget (knob, switch, button). */
class StationaryWidgetLookAndFeelBase : public LookAndFeelBase
{
public:
    using LookAndFeelBase::LookAndFeelBase;

protected:
    /** The first of the named frames that exists, else `fallback`. */
    const ScaledImage& firstFrameOf (std::initializer_list<juce::String> names, const ScaledImage& fallback);
    /** Enabled: pressed while down, else over while highlighted, else normal, at opacity 1.
        Disabled: the disabled image at opacity 1, else normal at the disabled opacity. */
    void drawStateImages (juce::Graphics& g, const StateImages& images, const juce::Button& button,
                          bool highlighted, bool down) const;
};
} // namespace zq::box
