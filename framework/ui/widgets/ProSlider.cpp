/*
 * Layers reset clicks, fine drags, snapping and pointer hiding over the JUCE slider by overriding
 * its mouse, drag and value hooks. A press records its position and picks the sensitivity before
 * JUCE handles it; each drag event then updates the sensitivity, shifts the position and passes it
 * on. JUCE turns that position into a proportion, then a value, and offers the value to snapValue.
 * The press position, last drag position and drag shift are shared by these steps, so their order
 * within each handler matters.
 */
#include "framework/ui/widgets/ProSlider.h"

namespace zq
{
bool ProSlider::SnapZone::holds (double value) const noexcept
{
    return (low < value && value < high) || (includeLow && value == low) || (includeHigh && value == high);
}

ProSlider::ProSlider (const juce::String& name, const Options& options)
    : juce::Slider (name)
    , snapBypassModifiers (options.snapBypassModifiers)
    , resetModifiers (options.resetModifiers)
    , fineDragModifiers (options.fineDragModifiers)
    , baseDragSensitivity (getMouseDragSensitivity())
    , hideCursorWhileDragging (options.hideCursorWhileDragging)
    , restoreMousePositionAfterDrag (options.restoreMousePositionAfterDrag)
    , inverted (options.inverted)
{
    // No key swaps a drag into velocity mode, so Shift, Alt and Command stay free for the fine
    // drag, the snap bypass and the reset.
    setVelocityModeParameters (1.0, 1, 0.0, false, juce::ModifierKeys::ctrlAltCommandModifiers);

    for (const auto& property : options.properties)
        getProperties().set (property.name, property.value);

    setRange (options.rangeMinimum, options.rangeMaximum, options.rangeInterval);
    setSliderStyle (options.sliderStyle);
    setIncDecButtonsMode (options.incDecButtonsMode);
    setSliderSnapsToMousePosition (options.snapsToMousePosition);
    setTextBoxStyle (options.textBoxPosition, options.textBoxReadOnly, options.textBoxWidth,
                     options.textBoxHeight);

    if (options.lookAndFeel != nullptr)
        setLookAndFeel (options.lookAndFeel);
    for (const auto& [id, colour] : options.colours)
        setColour (id, colour);

    // Zero or less keeps the sensitivity read from JUCE in the initialiser list. The base must
    // stay positive, because the mid-drag rescaling divides by the current sensitivity.
    if (options.mouseDragSensitivity > 0)
        baseDragSensitivity = options.mouseDragSensitivity;
    setMouseDragSensitivity (baseDragSensitivity);
}

// The value is stored as given; setValue fits it to the slider's range when a reset click happens.
void ProSlider::setResetValue (double value)
{
    resetValue = value;
    resetEnabled = true;
}

void ProSlider::addSnapZone (bool includeLow, bool includeHigh, double snap, double low, double high)
{
    // The braces follow SnapZone's field order, which differs from the parameter order, so
    // reordering those fields means changing this line too.
    snapZones.push_back ({snap, includeLow, low, includeHigh, high});
}

//==============================================================================
ProSlider::DragAxis ProSlider::relativeDragAxis_() const
{
    // The styles JUCE drives by the distance dragged since the press.
    switch (getSliderStyle())
    {
        case RotaryHorizontalDrag:
            return DragAxis::horizontal;
        case RotaryVerticalDrag:
            return DragAxis::vertical;
        case RotaryHorizontalVerticalDrag:
            return DragAxis::both;
        case LinearHorizontal:
        case LinearBar:
            return getSliderSnapsToMousePosition() ? DragAxis::none : DragAxis::horizontal;
        case LinearVertical:
        case LinearBarVertical:
            return getSliderSnapsToMousePosition() ? DragAxis::none : DragAxis::vertical;
        default:
            return DragAxis::none;
    }
}

// A positive distance means towards a higher proportion: right, or up, where y gets smaller. A
// vertical press at y 100 dragged to y 60 gives 40.
float ProSlider::dragDistance_ (juce::Point<float> position) const
{
    switch (relativeDragAxis_())
    {
        case DragAxis::horizontal:
            return position.x - pressPosition.x;
        case DragAxis::vertical:
            return pressPosition.y - position.y;
        case DragAxis::both:
            return (position.x - pressPosition.x) + (pressPosition.y - position.y);
        case DragAxis::none:
            break;
    }
    return 0.0f;
}

// The inverse of dragDistance_: moving a position by this offset adds exactly dragShift to its
// distance. For both axes x alone is enough, because the distance is the sum of the two.
juce::Point<float> ProSlider::dragShift_() const
{
    switch (relativeDragAxis_())
    {
        case DragAxis::horizontal:
        case DragAxis::both:
            return {dragShift, 0.0f};
        case DragAxis::vertical:
            return {0.0f, -dragShift};
        case DragAxis::none:
            break;
    }
    return {};
}

// Sensitivity is the number of pixels for the full range, so ten times as many makes each pixel
// count a tenth. One matching modifier flag is enough.
int ProSlider::wantedDragSensitivity_ (const juce::ModifierKeys& mods) const
{
    return baseDragSensitivity * ((mods.getRawFlags() & fineDragModifiers) != 0 ? 10 : 1);
}

void ProSlider::setDragSensitivityKeepingTheValue_ (int sensitivity)
{
    const auto current = getMouseDragSensitivity();
    if (sensitivity == current)
        return;
    // The distance JUCE sees so far, rescaled so that it gives the same value at the new
    // sensitivity; what comes after counts at the new one.
    const auto seen = dragDistance_ (lastDragPosition);
    // Going from 100 to 1000 after 40 pixels gives a shift of 40 * 1000 / 100 - 40 = 360, so JUCE
    // sees 400 of 1000, the same 0.4 as before. Back at 100 after 50 pixels, the shift is 410 *
    // 100 / 1000 - 50 = -9, and JUCE sees 41 of 100, again with no jump.
    dragShift = (seen + dragShift) * (float)sensitivity / (float)current - seen;
    setMouseDragSensitivity (sensitivity);
}

//==============================================================================
void ProSlider::mouseDown (const juce::MouseEvent& e)
{
    // Stored before JUCE's mouseDown, which can start the drag and so call startedDragging, where
    // the press position is read.
    pressPosition = lastDragPosition = e.position;
    dragShift = 0.0f;
    if (isEnabled())
    {
        // JUCE already sets a value at the press when the slider snaps to the mouse.
        snapBypassActive = (e.mods.getRawFlags() & snapBypassModifiers) != 0;
        setMouseDragSensitivity (wantedDragSensitivity_ (e.mods));
    }
    juce::Slider::mouseDown (e);
}

void ProSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    snapBypassActive = (e.mods.getRawFlags() & snapBypassModifiers) != 0;
    setDragSensitivityKeepingTheValue_ (wantedDragSensitivity_ (e.mods));
    juce::Slider::mouseDrag (e.withNewPosition (e.position + dragShift_()));
    // The unshifted position is kept, and only after the sensitivity update, which needs the
    // previous event's position. Storing the shifted one would count dragShift twice.
    lastDragPosition = e.position;
}

void ProSlider::mouseUp (const juce::MouseEvent& e)
{
    if (isEnabled())
    {
        // Unlike the fine drag and the bypass, a reset needs exactly its modifiers: with Command
        // set, Command and Shift together do not reset.
        const auto keys = juce::ModifierKeys (e.mods.withoutMouseButtons());
        if (resetEnabled && !e.mouseWasDraggedSinceMouseDown() && e.mods.isLeftButtonDown() &&
            keys == resetModifiers.withoutMouseButtons())
            setValue (resetValue, juce::sendNotificationSync);

        if (hideCursorWhileDragging)
            juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement (false);
    }
    juce::Slider::mouseUp (e);
}

void ProSlider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // JUCE would show the pointer again and move it when a key changes mid-drag; the fine drag
    // takes the new keys at the next drag event instead.
    if (isMouseButtonDown())
        return;
    juce::Slider::modifierKeysChanged (modifiers);
}

bool ProSlider::hitTest (int x, int y)
{
    return juce::Slider::hitTest (x, y) && SettableHitArea::hitTest (x, y, getLookAndFeel());
}

void ProSlider::startedDragging()
{
    juce::Slider::startedDragging();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Wheel moves and keys start drags too; only a press hides the pointer.
    pointerHidden = hideCursorWhileDragging && source.isDragging();
    if (!pointerHidden)
        return;
    // The false argument hides the pointer at once instead of waiting until it leaves the screen.
    source.enableUnboundedMouseMovement (true, false);
    // Where the press was: the press event's own position, which is where the pointer stood.
    dragStartPosition = pressPosition;
}

void ProSlider::stoppedDragging()
{
    juce::Slider::stoppedDragging();
    // Drags begun by the wheel or keys stop here, so they never send the pointer to an old press
    // position.
    if (!pointerHidden)
        return;
    pointerHidden = false;
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Unbounded movement ends first because leaving it can itself move the pointer; the restored
    // position has to be set last.
    source.enableUnboundedMouseMovement (false);
    if (restoreMousePositionAfterDrag)
        source.setScreenPosition (localPointToGlobal (dragStartPosition));
}

// Must stay the exact inverse of valueToProportionOfLength, or the value would jump when a drag
// begins. Inverted over a linear 0 to 10, proportion 0.2 becomes 0.8 and gives 8; 8 maps back to
// 0.2.
double ProSlider::proportionOfLengthToValue (double proportion)
{
    return juce::Slider::proportionOfLengthToValue (inverted ? 1.0 - proportion : proportion);
}

double ProSlider::valueToProportionOfLength (double value)
{
    const auto proportion = juce::Slider::valueToProportionOfLength (value);
    return inverted ? 1.0 - proportion : proportion;
}

double ProSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // The bypass applies to drags only; a change made with notDragging, such as a wheel move,
    // still snaps.
    if (snapZones.empty() || (dragMode != notDragging && snapBypassActive))
        return attemptedValue;
    // Zones are tested against the value rounded to float, so 0.5000000001 meets an included end
    // of 0.5. A value that no zone holds is returned unrounded.
    const auto v = (double)(float)attemptedValue;
    for (const auto& zone : snapZones)
        if (zone.holds (v))
            return zone.snapValue;
    return attemptedValue;
}
} // namespace zq
