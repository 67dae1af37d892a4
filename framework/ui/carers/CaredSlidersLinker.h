#pragma once

#include "framework/ui/carers/ParameterSliderCarer.h"

#include <vector>

namespace zq
{
// Couples the sliders of several slider carers while a bool link parameter is on: dragging one
// moves the others (by the LinkMode, each clamped to 0..1), each inside a gesture on its own
// parameter. Each slider's own carer still sets its own parameter and records the undo step,
// whose snapshot holds every linked value (JUCE calls a slider's listeners last-added first, so
// the linker moves the others before the dragged carer records). A value change without a drag
// start (keys, accessibility) is linked in a drag that ends within that same change. The carers
// are referenced and must outlive the linker. Message thread.
class CaredSlidersLinker : public juce::Slider::Listener
{
public:
    // The values of setLinkMode; any other value leaves the others where they started.
    enum LinkMode
    {
        sameValue = 0,      // the leading slider's value
        mirroredValue = 1,  // 1 - the leading slider's value
        sameChange = 2,     // the start value plus the leading slider's change
        oppositeChange = 3, // the start value minus the leading slider's change
    };

    CaredSlidersLinker() = default;
    ~CaredSlidersLinker() override;

    void setLinkParameter (PluginCore& core, const ParameterId& id);
    void setLinkMode (int mode) noexcept { linkMode = mode; }
    // Once per carer; the linker listens to its slider from then on.
    void addSliderCarer (ParameterSliderCarer& carer);

    bool isLinkOn() const;
    bool isLinkDragActive() const noexcept { return activeIndex >= 0; }

    void sliderDragStarted (juce::Slider*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

private:
    struct Entry
    {
        ParameterSliderCarer* carer;
        float startValue;
    };

    bool startLinkDrag_ (juce::Slider& slider);
    void endLinkDrag_();
    float linkedValue_ (const Entry& entry, float leading, float delta) const;

    PluginCore* linkCore = nullptr;
    ParameterId linkParameter;
    std::vector<Entry> entries;
    int linkMode = sameValue;
    int activeIndex = -1;
    // Sliders whose own drag is under way (from their drag start to their drag end).
    std::vector<juce::Slider*> sliderDragsUnderWay;
};
} // namespace zq
