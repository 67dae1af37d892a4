#pragma once

#include "framework/ui/themes/ConstantColour.h"
#include "framework/ui/themes/FixedLookAndFeel.h"

namespace zq
{
class StuffRepository;
}

/** The product's style constants (not the family palette). */
struct ProductStyle
{
    static constexpr zq::ConstantColour textColour{0xffdddddd};
    static constexpr zq::ConstantColour highlightColour{0xffff8800};
};

/** Draws a button's icon as its component properties name it: "drawableIcon" (and
    "drawableIconOn" while toggled on), sized by "wIcon"/"hIcon" and placed by "xIcon"/"yIcon";
    negative sizes and positions count from the far side of the icon area. */
class IconInProperties
{
public:
    explicit IconInProperties (const zq::StuffRepository& repository)
        : stuff (repository)
    {
    }

    void drawIcon (juce::Graphics&, juce::Button&, juce::Rectangle<float> area) const;

protected:
    const zq::StuffRepository& stuff;
};

/** The product's dark application look-and-feel: light-grey text on near-black faces, an
    orange highlight, fonts from "Myriad Pro Bold" and "Myriad Pro Regular", icons from the
    repository's "/vector/icons/buttons/" drawings, and per-component options read from the
    components' properties ("withHole" insets by 2 pixels, "font-height" sets a caption's size).
    The product's resources make one and register it as "/interface"; the repository owns it.
    Nothing draws with it. Message thread. */
class AppLookAndFeel : public zq::FixedLookAndFeel, public IconInProperties
{
public:
    explicit AppLookAndFeel (const zq::StuffRepository& repository);
    ~AppLookAndFeel() override;

    static bool isWithHole (const juce::Component&);
    static void fillPanelBackground (juce::Graphics&, juce::Rectangle<int> area);
    /** "*Title* text|footer": an orange bold title line, the text in black, a red footer line. */
    juce::TextLayout createTooltipLayout (const juce::String& tipText) const;

    static constexpr int holeBorder = 2;

    bool areScrollbarButtonsVisible() override { return false; }
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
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
    juce::Font getAlertWindowMessageFont() override { return alertWindowFont; }
    juce::Font getAlertWindowFont() override { return alertWindowFont; }
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override { return popupMenuFont; }
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override { return comboBoxFont; }
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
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
    const juce::Font textButtonFont, toggleButtonFont, comboBoxFont, popupMenuFont, titleBarFont,
        alertWindowFont, tooltipTitleFont, tooltipFont;

    JUCE_DECLARE_NON_COPYABLE (AppLookAndFeel)
};
