#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The family's popup menus: flat black, light-grey items in "Myriad Pro Regular" 18, an
    orange highlight, a dot for a tick. Menus borrow the one process-wide instance
    (getInstance), set just before they are shown. Everything not drawn here (section headers,
    scroll arrows, borders) is LookAndFeel_V2's. Made on the first call once the plug-in
    resources exist; destroyed by the interface teardown, after which getInstance answers
    nullptr. Message thread. */
class QuibsPopupMenuLookAndFeel : public juce::LookAndFeel_V2
{
public:
    QuibsPopupMenuLookAndFeel();
    ~QuibsPopupMenuLookAndFeel() override;

    static QuibsPopupMenuLookAndFeel* getInstance();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override { return menuFont; }
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

private:
    const juce::Font menuFont;
};

/** The preferences panel's combo boxes: a flat face in the palette's grey (orange while
    pressed) with a chevron, the text and the drop-down list in the menu look. A separate
    process-wide instance from the popup-menu one. */
class QuibsComboBoxLookAndFeel : public QuibsPopupMenuLookAndFeel
{
public:
    QuibsComboBoxLookAndFeel();

    static QuibsComboBoxLookAndFeel* getInstance();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override { return getPopupMenuFont(); }
};
