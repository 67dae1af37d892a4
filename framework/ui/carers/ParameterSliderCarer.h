#pragma once

#include "framework/ui/carers/SingleParameterWidgetCarer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// Binds a slider (a ProSlider in this system) to a parameter: the slider's step follows the
// parameter's kind, its reset value the parameter's default, and it shows the normalised value.
// Drags set the parameter inside gestures, and so do the wheel moves and accessibility value
// changes that JUCE frames as drags. A mouse release that edited records one undo step; a burst
// of wheel moves (or accessibility changes) records one, 1500 ms after its last move, at the next
// press or when the pointer leaves. A value change that comes without any drag (keys) gets a
// gesture and a step of its own. The slider is referenced, not owned. Message thread.
class ParameterSliderCarer : public SingleParameterWidgetCarer,
                             public juce::Slider::Listener,
                             public juce::MouseListener,
                             public juce::Timer
{
public:
    static constexpr int wheelBurstMilliseconds = 1500;

    ParameterSliderCarer (PluginCore& core, const ParameterId& id, juce::Slider& slider);
    ~ParameterSliderCarer() override;

    // The slider's step from the parameter's kind and, on a ProSlider, the reset value.
    void updateRange();

    juce::Slider& getSlider() const noexcept { return slider; }
    bool isWheelBurstPending() const noexcept { return wheelPending; }

    void updateContent (const juce::var&) override;
    void parameterAttributesChanged (PluginCore&, const ParameterId&) override;
    void reconfigure() override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void timerCallback() override;

private:
    void completeWheelBurst_();

    juce::Slider& slider;
    bool wheelPending = false;
    bool dragGestureOpen = false;
    // Whether the press now under way started a drag: a press on a disabled slider edits nothing.
    bool pressEdited = false;
    bool changedInDrag = false;
};
} // namespace zq
