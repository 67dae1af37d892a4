#pragma once

#include "family/QuibsCore.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Binds the toolbar's A/B buttons to the core's two comparison slots: "A" and "B" select a slot
// (only a click that turns a button on counts), the copy button of the current slot copies it
// into the other, and only that copy button shows. Follows the core, so a switch made elsewhere
// shows too. Owns nothing; built after the buttons and destroyed before them. Message thread.
class QuibsABWidgetsCarer : public juce::Button::Listener, public QuibsCoreListener
{
public:
    // Any button may be missing; updateWidgets needs all four.
    QuibsABWidgetsCarer (QuibsCore& core, juce::Button* aButton, juce::Button* bButton,
                         juce::Button* abCopyButton, juce::Button* baCopyButton);
    ~QuibsABWidgetsCarer() override;

    void updateWidgets();

    void abSlotChanged (QuibsCore&) override { updateWidgets(); }
    void buttonClicked (juce::Button* button) override;

private:
    QuibsCore& core;
    juce::Button* aButton;
    juce::Button* bButton;
    juce::Button* abCopyButton;
    juce::Button* baCopyButton;

    JUCE_DECLARE_NON_COPYABLE (QuibsABWidgetsCarer)
};
