#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preferences panel's toggle buttons: a filled square, a tick while on, the label in
    "Myriad Pro Regular" 18. Hover, press and the enabled state change nothing. One process-wide
    instance (getInstance), made on the first call once the plug-in resources exist; destroyed
    by the interface teardown, after which getInstance answers nullptr. Message thread. */
class QuibsCheckBoxLookAndFeel : public juce::LookAndFeel_V2
{
public:
    QuibsCheckBoxLookAndFeel();
    ~QuibsCheckBoxLookAndFeel() override;

    static QuibsCheckBoxLookAndFeel* getInstance();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;

private:
    const juce::Font labelFont;
    juce::Path tickShape; // the stroked tick's outline, filled when drawn
};
