#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
/** The framework's light dialog theme: off-white surfaces with soft vertical gradients, warm
    dark-grey text with a faint white emboss, a red accent, sunken white wells for text fields
    and tick boxes, and its own title bar with square window buttons. Its two typefaces are
    compiled into the program, so it needs no resources.

    One process-wide instance (getInstance) serves every framework dialog and the audio settings.
    Message thread only; it never changes after construction. */
class SnowWhiteTheme : public juce::LookAndFeel_V2
{
public:
    SnowWhiteTheme();
    ~SnowWhiteTheme() override;

    /** The process-wide theme, made on the first call; destroyed by the interface teardown at
        shutdown, after which this answers nullptr. */
    static SnowWhiteTheme* getInstance();

    // Shared with users (the new-version notice writes its message in textFont).
    const juce::Typeface::Ptr regularTypeface;
    const juce::Typeface::Ptr semiboldTypeface;
    const juce::Font popupMenuFont;
    const juce::Font textFont; // title bars, dialog messages
    const juce::Font buttonFont;
    const juce::Font comboBoxFont;
    const juce::Font alertFont;
    const juce::Path tickShape; // the check mark, in the unit square

    /** Colours the theme derives from its palette. */
    static juce::Colour raisedTop();
    static juce::Colour raisedBottom();

    /** The raised face of buttons and the combo-box button, over an integer rectangle. */
    static void drawRaisedFace (juce::Graphics&, juce::Rectangle<int> area, bool enabled, bool down,
                                bool highlighted);
    /** The sunken white well of text fields, tick boxes and combo boxes. */
    static void drawSunkenWell (juce::Graphics&, juce::Rectangle<float> area, float enabledFactor);

    //==============================================================================
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isHighlighted, bool isDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override { return 22; }
    int getDefaultScrollbarWidth() override { return 22; }
    int getScrollbarButtonSize (juce::ScrollBar&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool isHighlighted, bool isDown) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowMessageFont() override { return alertFont; }
    juce::Font getAlertWindowFont() override { return alertFont; }

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override { return popupMenuFont; }

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override { return comboBoxFont; }

    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override;
    void drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override
    {
    }
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton,
                                        juce::Button* maximiseButton, juce::Button* closeButton,
                                        bool positionTitleBarButtonsOnLeft) override;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                   juce::Image& cachedImage) override;

private:
    JUCE_DECLARE_NON_COPYABLE (SnowWhiteTheme)
};
} // namespace zq
