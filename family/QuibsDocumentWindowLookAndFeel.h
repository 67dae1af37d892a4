#pragma once

#include "family/QuibsButtonLookAndFeel.h"

/** The family's document windows (the preferences window): a frame in the palette's button
    grey, a title area filled dark grey (lighter while the window is active) with the name
    centred in "Myriad Pro Regular" 20, and one flat close button marked with a cross; windows
    it draws never get minimise or maximise buttons.
    One process-wide instance (getInstance), made on the first call once the plug-in resources
    exist; destroyed by the interface teardown, after which getInstance answers nullptr.
    Message thread. */
class QuibsDocumentWindowLookAndFeel : public juce::LookAndFeel_V2
{
public:
    QuibsDocumentWindowLookAndFeel();
    ~QuibsDocumentWindowLookAndFeel() override;

    static QuibsDocumentWindowLookAndFeel* getInstance();

    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>& border,
                                    juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton,
                                        juce::Button* maximiseButton, juce::Button* closeButton,
                                        bool positionTitleBarButtonsOnLeft) override;

private:
    const int margin = 2; // inset of the title-area fill and of the close button
    const juce::Font titleFont;
    QuibsButtonLookAndFeel closeButtonLookAndFeel;
};
