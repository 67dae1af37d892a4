#pragma once

#include "framework/ui/widgets/SettableHitArea.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

namespace zq
{
// The framework's knob and fader: a JUCE slider set up in one go from an options record, with a
// modifier-click that resets the value, a fine drag mode (ten times the drag distance), the
// pointer hidden while dragging (optionally put back where the drag began), snap zones that
// catch the value near chosen points unless the bypass modifiers are held, an inverted
// direction and a settable hit area. Message thread.
class ProSlider : public juce::Slider, public SettableHitArea
{
public:
    struct Options
    {
        double rangeMinimum = 0.0;
        double rangeMaximum = 1.0;
        double rangeInterval = 0.0;
        SliderStyle sliderStyle = RotaryVerticalDrag;
        IncDecButtonMode incDecButtonsMode = incDecButtonsNotDraggable;
        bool hideCursorWhileDragging = true;
        bool restoreMousePositionAfterDrag = false;
        bool snapsToMousePosition = false;
        bool inverted = false;
        juce::ModifierKeys resetModifiers{juce::ModifierKeys::commandModifier};
        int snapBypassModifiers = juce::ModifierKeys::altModifier;
        int fineDragModifiers = juce::ModifierKeys::shiftModifier;
        int mouseDragSensitivity = 0; // 0 keeps the slider's own
        TextEntryBoxPosition textBoxPosition = NoTextBox;
        bool textBoxReadOnly = true;
        int textBoxWidth = 0;
        int textBoxHeight = 0;
        juce::LookAndFeel* lookAndFeel = nullptr; // not owned; outlives the slider
        std::map<int, juce::Colour> colours;      // by JUCE colour id
        juce::NamedValueSet properties;
    };

    // A value v is in the zone when low < v < high, or it equals an included end.
    struct SnapZone
    {
        double snapValue = 0.0;
        bool includeLow = false;
        double low = 0.0;
        bool includeHigh = false;
        double high = 0.0;

        bool holds (double value) const noexcept;
    };

    ProSlider (const juce::String& name, const Options& options);

    // The value a reset click sets; switches resetting on.
    void setResetValue (double value);
    void setResetEnabled (bool enabled) noexcept { resetEnabled = enabled; }
    bool isResetEnabled() const noexcept { return resetEnabled; }
    double getResetValue() const noexcept { return resetValue; }

    // Zones are tried in the order added; the first that holds the value wins.
    void addSnapZone (bool includeLow, bool includeHigh, double snapValue, double low, double high);

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    bool hitTest (int x, int y) override;
    void startedDragging() override;
    void stoppedDragging() override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    enum class DragAxis
    {
        none,
        horizontal,
        vertical,
        both
    };

    DragAxis relativeDragAxis_() const;
    float dragDistance_ (juce::Point<float> position) const;
    juce::Point<float> dragShift_() const;
    int wantedDragSensitivity_ (const juce::ModifierKeys&) const;
    void setDragSensitivityKeepingTheValue_ (int sensitivity);

    std::vector<SnapZone> snapZones;
    bool snapBypassActive = false;
    const int snapBypassModifiers;
    double resetValue = 0.0;
    bool resetEnabled = false;
    const juce::ModifierKeys resetModifiers;
    const int fineDragModifiers;
    int baseDragSensitivity;
    const bool hideCursorWhileDragging;
    const bool restoreMousePositionAfterDrag;
    juce::Point<float> dragStartPosition;
    const bool inverted;

    // Fine drags: JUCE measures a drag from the press, so a change of sensitivity mid-drag would
    // make the value jump. The positions handed on are shifted along the drag axis so that the
    // value goes on from where it is.
    juce::Point<float> pressPosition, lastDragPosition;
    float dragShift = 0.0f;
    bool pointerHidden = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProSlider)
};
} // namespace zq
