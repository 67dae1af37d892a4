#include "framework/ui/carers/ParameterSliderCarer.h"

#include "framework/ui/widgets/ProSlider.h"

namespace zq
{
ParameterSliderCarer::ParameterSliderCarer (PluginCore& coreToUse, const ParameterId& id,
                                            juce::Slider& sliderToCare)
    : SingleParameterWidgetCarer (coreToUse, id)
    , slider (sliderToCare)
{
    updateRange();
    slider.addListener (this);
    slider.addMouseListener (this, false);
}

ParameterSliderCarer::~ParameterSliderCarer()
{
    stopTimer();
    slider.removeMouseListener (this);
    slider.removeListener (this);
}

void ParameterSliderCarer::updateRange()
{
    const auto minimum = slider.getMinimum();
    const auto maximum = slider.getMaximum();
    auto* proSlider = dynamic_cast<ProSlider*> (&slider);

    if (parameterId.parameterId.isEmpty())
    {
        slider.setRange (minimum, maximum, 0.0);
        if (proSlider != nullptr)
            proSlider->setResetEnabled (false);
        return;
    }
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;

    const auto code = parameter->getTypeCode();
    if (code >= 2 && code <= 9)
    {
        double step = 0.0;
        if (code >= 4)
        {
            // Fewer than two values leave nothing to step between.
            const auto values = parameter->getNumValues();
            step = values >= 2 ? (maximum - minimum) / (values - 1) : 0.0;
        }
        slider.setRange (minimum, maximum, step);
    }
    if (proSlider != nullptr)
        proSlider->setResetValue (parameter->getDefaultNormalisedValue());
}

void ParameterSliderCarer::updateContent (const juce::var&)
{
    if (auto* parameter = getParameter())
        slider.setValue ((double)parameter->getNormalisedValue(), juce::dontSendNotification);
}

void ParameterSliderCarer::parameterAttributesChanged (PluginCore&, const ParameterId& id)
{
    if (!matches (id))
        return;
    update();
    updateRange();
}

void ParameterSliderCarer::reconfigure()
{
    update();
    updateRange();
}

//==============================================================================
void ParameterSliderCarer::sliderDragStarted (juce::Slider*)
{
    if (getParameter() == nullptr)
        return;
    if (slider.isMouseButtonDown())
    {
        // A press ends a burst; its step comes before the press's own gesture.
        completeWheelBurst_();
        pressEdited = true;
    }
    changedInDrag = false;
    if (!dragGestureOpen)
    {
        beginGesture();
        dragGestureOpen = true;
    }
}

void ParameterSliderCarer::sliderValueChanged (juce::Slider*)
{
    if (getParameter() == nullptr)
        return;
    const auto send = [this]
    { core.setParameterNormalisedValue (parameterId, (float)slider.getValue(), true, nullptr); };
    if (!dragGestureOpen)
    {
        editInGestureOfItsOwn (send);
        return;
    }
    changedInDrag = true;
    send();
}

void ParameterSliderCarer::sliderDragEnded (juce::Slider*)
{
    if (!dragGestureOpen)
        return;
    dragGestureOpen = false;
    endGesture();
    // JUCE frames each wheel move, and each accessibility value change, as a drag without a
    // press: those that changed the value make a burst with one step for all. A wheel move on a
    // disabled slider, or past the end of its range, changes nothing and records nothing.
    if (!pressEdited && changedInDrag)
    {
        wheelPending = true;
        startTimer (wheelBurstMilliseconds);
    }
}

void ParameterSliderCarer::mouseDown (const juce::MouseEvent&)
{
    completeWheelBurst_();
}

void ParameterSliderCarer::mouseUp (const juce::MouseEvent&)
{
    // The slider's own release (the drag's end, a reset click) has run already, so the step
    // holds the final value.
    if (pressEdited)
        recordUndoStep();
    pressEdited = false;
}

void ParameterSliderCarer::mouseExit (const juce::MouseEvent&)
{
    completeWheelBurst_();
}

void ParameterSliderCarer::timerCallback()
{
    completeWheelBurst_();
}

void ParameterSliderCarer::completeWheelBurst_()
{
    if (!wheelPending)
        return;
    stopTimer();
    recordUndoStep();
    wheelPending = false;
}
} // namespace zq
