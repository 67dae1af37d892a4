#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// The round dot shown beside the current preset's name while the state differs from the stored
// preset. It paints one filled circle as wide as the smaller side, placed by JUCE justification
// flags (left and top unless set), in the colour dotColourId looked up through its parents.
// Message thread.
class PresetDirtyIndicator : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum ColourIds
    {
        dotColourId = 0x20002390
    };

    explicit PresetDirtyIndicator (const juce::String& componentName);

    void setJustification (int flags);
    int getJustification() const noexcept { return justification; }

    void paint (juce::Graphics&) override;

private:
    int justification = juce::Justification::left | juce::Justification::top;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDirtyIndicator)
};
} // namespace zq
