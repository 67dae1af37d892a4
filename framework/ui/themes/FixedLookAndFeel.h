#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
/** A LookAndFeel_V2 whose alert windows always wear the look-and-feel that made them, whatever
    component they are associated with. Holds no state. */
class FixedLookAndFeel : public juce::LookAndFeel_V2
{
public:
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
};
} // namespace zq
