#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// Mix-in that limits where a widget takes mouse clicks, by its Mode: askLookAndFeel (accepting
// everywhere unless that look-and-feel carries this mix-in too), a rectangle, a circle, and the
// whole component for any other value of the int mode. Widgets start in askLookAndFeel. Message
// thread.
class SettableHitArea
{
public:
    enum Mode
    {
        wholeComponent = 0,
        askLookAndFeel = 1,
        rectangle = 2,
        circle = 3
    };

    virtual ~SettableHitArea() = default;

    void setHitAreaMode (int newMode) noexcept { mode = newMode; }
    int getHitAreaMode() const noexcept { return mode; }

    // The rectangle mode's area, in the widget's coordinates.
    void setHitAreaRectangle (juce::Rectangle<int> area) noexcept { hitRectangle = area; }
    // The circle mode's circle, in the widget's coordinates.
    void setHitAreaCircle (juce::Point<float> centre, float radius) noexcept
    {
        circleCentre = centre;
        squaredRadius = radius * radius;
    }

    // Whether the point (in the widget's coordinates) takes clicks; the look-and-feel is the
    // widget's current one, consulted in askLookAndFeel.
    bool hitTest (int x, int y, const juce::LookAndFeel& widgetLookAndFeel) const;

private:
    bool hitTestOwnShape_ (int x, int y) const;

    int mode = askLookAndFeel;
    juce::Rectangle<int> hitRectangle;
    juce::Point<float> circleCentre;
    float squaredRadius = 0.0f;
};
} // namespace zq
