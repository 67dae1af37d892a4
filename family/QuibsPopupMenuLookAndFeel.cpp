/*
 * Measures and paints the family's popup menus and paints its combo boxes. The constructors store
 * palette colours under JUCE's colour ids, and the menu painting reads them back by id. The combo
 * look derives from the menu look, so its drop-down list is drawn by the same code. Measuring and
 * painting an item share one font and the same 5/4 icon column, so a change to either has to be
 * matched in the other.
 */
#include "family/QuibsPopupMenuLookAndFeel.h"

#include "family/QuibsPalette.h"
#include "framework/ui/themes/SharedLook.h"

#include <cmath>

// The font is looked up once, here, and is const: a look built while the resources lack the
// typeface keeps the default face for its whole life.
QuibsPopupMenuLookAndFeel::QuibsPopupMenuLookAndFeel()
    : menuFont (QuibsPalette::getFont (QuibsPalette::regularTypefaceName, 18.0f))
{
    setColour (juce::PopupMenu::backgroundColourId, QuibsPalette::background);
    setColour (juce::PopupMenu::textColourId, QuibsPalette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, QuibsPalette::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, QuibsPalette::textOn);
}

QuibsPopupMenuLookAndFeel::~QuibsPopupMenuLookAndFeel() = default;

QuibsPopupMenuLookAndFeel* QuibsPopupMenuLookAndFeel::getInstance()
{
    return zq::getSharedLook<QuibsPopupMenuLookAndFeel>();
}

void QuibsPopupMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void QuibsPopupMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   bool isSeparator, bool isActive, bool isHighlighted,
                                                   bool isTicked, bool hasSubMenu, const juce::String& text,
                                                   const juce::String& shortcutKeyText,
                                                   const juce::Drawable* icon, const juce::Colour* textColour)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The line is one pixel high and inset by 5 on both sides, so a row 10 pixels wide or less
    // shows none. In a row of height 10 it lies at y + 4.
    if (isSeparator)
    {
        g.setColour (findColour (juce::PopupMenu::textColourId));
        if (w > 10)
            g.fillRect (x + 5, y + (h - 1) / 2, w - 10, 1);
        return;
    }

    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = juce::Rectangle<int> (x + 1, y + 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2));
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        // The highlight replaces even a colour the caller passed for this item, to stay readable
        // on the orange.
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour (colour);
    // Has to follow setColour, because it changes the opacity of the colour already set. Text, dot
    // and arrow of an inactive item come out at half strength; an icon is given its own opacity
    // below.
    if (!isActive)
        g.setOpacity (0.5f);

    const auto font = getPopupMenuFont();
    g.setFont (font);

    // A row 24 high leaves r 22 high, so the icon column is 22 * 5 / 4 = 27 wide and the icon area
    // 21 x 16. removeFromLeft shrinks r, so what is drawn later starts to the right of the column.
    const int iconWidth = juce::jmin (r.getWidth(), r.getHeight() * 5 / 4);
    const auto iconColumn = r.removeFromLeft (iconWidth);
    const juce::Rectangle<float> iconArea ((float)(iconColumn.getX() + 3), (float)(iconColumn.getY() + 3),
                                           (float)juce::jmax (0, iconColumn.getWidth() - 6),
                                           (float)juce::jmax (0, iconColumn.getHeight() - 6));
    // An icon takes the place of the tick: an item with both shows no dot.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto diameter = 0.6f * juce::jmin (iconArea.getWidth(), iconArea.getHeight());
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (iconArea.getCentre()));
    }

    if (hasSubMenu)
    {
        // The arrow's tip ends at 0.6 of a, inside a column about a wide, which leaves a gap to
        // the right. Its column is cut from r before the text is drawn, so the text stays clear of
        // it.
        const auto a = 0.6f * font.getAscent();
        const int arrowWidth = juce::jmin (r.getWidth(), (int)a);
        const auto arrowX = (float)(r.getRight() - arrowWidth);
        const auto cy = (float)(r.getY() + r.getHeight() / 2);
        r.removeFromRight (arrowWidth);
        juce::Path arrow;
        arrow.addTriangle (arrowX, cy - a / 2.0f, arrowX, cy + a / 2.0f, arrowX + 0.6f * a, cy);
        g.fillPath (arrow);
    }

    r.removeFromRight (juce::jmin (3, r.getWidth()));
    // Text and shortcut share r, one from the left and the other from the right.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void QuibsPopupMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                           int standardMenuItemHeight, int& idealWidth,
                                                           int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 30;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : 10;
        return;
    }
    const auto font = getPopupMenuFont();
    // With the font at 18 and no standard height, 23.4 rounds up to 24, and the width is the text
    // plus 30 plus 11. Painted at that size, the row has 9 pixels to spare beside the text.
    idealHeight = juce::jmax (standardMenuItemHeight, (int)std::ceil (font.getHeight() * 1.3f));
    idealWidth = (int)std::ceil (font.getStringWidthFloat (text)) + idealHeight * 5 / 4 + 11;
}

//==============================================================================
QuibsComboBoxLookAndFeel::QuibsComboBoxLookAndFeel()
{
    setColour (juce::ComboBox::textColourId, QuibsPalette::text);
}

QuibsComboBoxLookAndFeel* QuibsComboBoxLookAndFeel::getInstance()
{
    return zq::getSharedLook<QuibsComboBoxLookAndFeel>();
}

void QuibsComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool isButtonDown, int buttonX,
                                             int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // Palette colours throughout: the box's own colour ids do not apply.
    juce::Colour fill = QuibsPalette::buttonFill, arrow = QuibsPalette::text;
    // Tested before the pressed state, so a disabled box does not turn orange.
    if (!box.isEnabled())
    {
        fill = QuibsPalette::buttonFillDisabled;
        arrow = QuibsPalette::textDisabled;
    }
    else if (isButtonDown)
    {
        fill = QuibsPalette::accent;
        arrow = QuibsPalette::textOn;
    }
    g.fillAll (fill);

    // The chevron is drawn in a 60 x 60 frame fitted into the arrow button.
    juce::Path chevron;
    chevron.startNewSubPath (19.0f, 20.0f);
    chevron.lineTo (30.0f, 40.0f);
    chevron.lineTo (41.0f, 20.0f);
    // Undoes the transform on return, so the caller's drawing is not scaled. A 30 x 24 button
    // gives a scale of 0.4: the chevron becomes 8.8 wide and its stroke 1.4 thick.
    const juce::Graphics::ScopedSaveState keep (g);
    g.addTransform (
        juce::RectanglePlacement (juce::RectanglePlacement::centred)
            .getTransformToFit ({0.0f, 0.0f, 60.0f, 60.0f},
                                juce::Rectangle<int> (buttonX, buttonY, buttonW, buttonH).toFloat()));
    g.setColour (arrow);
    g.strokePath (chevron,
                  juce::PathStrokeType (3.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
