#pragma once

#include "family/QuibsButtonLookAndFeel.h"

/** The family's alert windows: a black box with light-grey text, no outline and no icon, a
    "Myriad Pro Semibold" 20 title and a "Myriad Pro Regular" 18 message, dark text fields with
    an orange selection, and the family's flat buttons. Alerts made through it wear it.
    One process-wide instance (getInstance), made on the first call once the plug-in resources
    exist; destroyed by the interface teardown, after which getInstance answers nullptr.
    Message thread. */
class QuibsAlertWindowLookAndFeel : public QuibsButtonLookAndFeel
{
public:
    QuibsAlertWindowLookAndFeel();
    ~QuibsAlertWindowLookAndFeel() override;

    static QuibsAlertWindowLookAndFeel* getInstance();

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override { return titleFont; }
    juce::Font getAlertWindowMessageFont() override { return messageFont; }

private:
    const juce::Font titleFont;
    const juce::Font messageFont;
};
