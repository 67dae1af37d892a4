/*
 * Paints the buttons, menus, combo boxes, knobs, tooltips and windows of a JUCE interface in one
 * dark style and supplies their fonts and default colours. Fonts and named drawings come from the
 * repository handed to the constructor. Components steer the painting through their property sets:
 * `withHole` changes insets and the knob's rim, and icon and font-height entries are read each
 * time a button is painted. Text buttons get their face and icon from drawButtonBackground and
 * their label from drawButtonText, which work on the same inner area. Tooltip sizing and painting
 * both build their text with createTooltipLayout, so the two agree.
 */
#include "product/editor/AppLookAndFeel.h"

#include "framework/runtime/InterfaceUtilities.h"
#include "framework/runtime/StuffRepository.h"
#include "framework/ui/widgets/DrawableButton.h"

#include <cmath>

namespace
{
const juce::Colour shadowColour (0x66000000);
const juce::Colour faceColour (0xff242424);
const juce::Colour pressedFaceColour (0xff444444);
const juce::Colour outlineRed (0xffff0000);
const juce::Colour faintWhite (0x16ffffff);

// A drawing smaller than its area keeps its size and is centred; a larger one is scaled down in
// proportion.
constexpr int placeWithinCentred = juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid |
                                   juce::RectanglePlacement::onlyReduceInSize;

void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                 juce::Justification justification = juce::Justification::centred)
{
    // One line with a minimum scale of 1 means the text is not squeezed; what does not fit is cut
    // off with an ellipsis.
    g.drawFittedText (text, area, justification, 1, 1.0f);
}

// The text first in the shadow colour one pixel lower, then in `colour`.
void drawWithShadow (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                     juce::Colour colour, juce::Justification justification = juce::Justification::centred)
{
    g.setColour (shadowColour);
    drawFitted (g, text, area.translated (0, 1), justification);
    g.setColour (colour);
    drawFitted (g, text, area, justification);
}

// A name for which the repository answers null draws nothing, so callers need no check of their
// own.
void drawNamed (const zq::StuffRepository& stuff, juce::Graphics& g, const juce::String& name,
                juce::Rectangle<float> area, int placement)
{
    if (auto* drawable = stuff.getDrawable (name))
        drawable->drawWithin (g, area, juce::RectanglePlacement (placement), 1.0f);
}
} // namespace

//==============================================================================
void IconInProperties::drawIcon (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> area) const
{
    // A button that is on uses drawableIconOn if it has one and otherwise falls back to
    // drawableIcon, so one property is enough for an icon that looks the same in both states. With
    // neither property nothing is drawn.
    const auto& properties = button.getProperties();
    juce::String name;
    if (button.getToggleState() && properties.contains ("drawableIconOn"))
        name = properties["drawableIconOn"].toString();
    else if (properties.contains ("drawableIcon"))
        name = properties["drawableIcon"].toString();
    else
        return;

    auto* drawable = stuff.getDrawable (name);
    if (drawable == nullptr)
        return;
    const auto own = drawable->getDrawableBounds();

    // Size and position are optional properties; the fallback applies only when the key is absent,
    // so an explicit 0 is kept.
    const auto number = [&properties] (const char* key, float fallback)
    { return properties.contains (key) ? (float)properties[key] : fallback; };
    auto w = number ("wIcon", own.getWidth());
    auto h = number ("hIcon", own.getHeight());
    // A negative size is an inset from the area's size: in an area 40 wide, a wIcon of -6 gives an
    // icon box 34 wide.
    if (w < 0.0f)
        w = area.getWidth() + w;
    if (h < 0.0f)
        h = area.getHeight() + h;
    // Without a position the box is centred in the area. Width and height must be final by now,
    // since both the centring and the far-edge case below use them.
    auto x = number ("xIcon", area.getX() + area.getWidth() / 2.0f - w / 2.0f);
    auto y = number ("yIcon", area.getY() + area.getHeight() / 2.0f - h / 2.0f);
    // A negative position counts back from the far edge: width 40, icon 10 and xIcon -4 give 26,
    // which leaves 4 pixels on the right of an area that starts at 0.
    if (x < 0.0f)
        x = area.getWidth() - w + x;
    if (y < 0.0f)
        y = area.getHeight() - h + y;
    // An inset larger than the area would leave a negative size, hence the floor of 0. The
    // placement keeps the drawing's proportions and puts it at the top left of the box, so a box
    // of another shape leaves its spare room at the right or the bottom.
    drawable->drawWithin (
        g, {x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h)},
        juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop), 1.0f);
}

//==============================================================================
AppLookAndFeel::AppLookAndFeel (const zq::StuffRepository& repository)
    : IconInProperties (repository)
    , textButtonFont (repository.getFont ("Myriad Pro Bold", 12.65f))
    , toggleButtonFont (repository.getFont ("Myriad Pro Regular", 13.8f))
    , comboBoxFont (repository.getFont ("Myriad Pro Bold", 12.65f))
    , popupMenuFont (repository.getFont ("Myriad Pro Bold", 13.8f))
    , titleBarFont (repository.getFont ("Myriad Pro Regular", 20.7f))
    , alertWindowFont (repository.getFont ("Myriad Pro Regular", 16.1f))
    , tooltipTitleFont (repository.getFont ("Myriad Pro Bold", 14.95f))
    , tooltipFont (repository.getFont ("Myriad Pro Regular", 13.8f))
{
    // These colours are JUCE's fallback: one set on a component itself takes precedence over the
    // one set here.
    const auto text = ProductStyle::textColour.colour();
    const auto highlight = ProductStyle::highlightColour.colour();
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::ListBox::textColourId, text);
    setColour (juce::ListBox::outlineColourId, text);
    setColour (juce::Label::textColourId, text);
    setColour (juce::ComboBox::textColourId, text);
    setColour (juce::AlertWindow::textColourId, text);
    setColour (juce::TextEditor::textColourId, text);
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff000000));
    setColour (juce::TextEditor::outlineColourId, highlight);
    setColour (juce::TextEditor::focusedOutlineColourId, highlight);
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff101010));
    setColour (juce::TextEditor::highlightColourId, highlight);
    setColour (juce::CaretComponent::caretColourId, text);
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff111111));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff333333));
}

AppLookAndFeel::~AppLookAndFeel() = default;

// An absent property counts as false, so only components that were marked get the changed
// geometry.
bool AppLookAndFeel::isWithHole (const juce::Component& component)
{
    return (bool)component.getProperties().getWithDefault ("withHole", false);
}

// Each fill leaves part of the one before it visible: the black shows as a one-pixel border, and
// the translucent white line lightens the outermost pixels of the grey inside it. The order
// therefore matters.
void AppLookAndFeel::fillPanelBackground (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (area);
    g.setColour (juce::Colour (0xff333333));
    g.fillRect (area.reduced (1));
    g.setColour (juce::Colour (0x0cffffff));
    g.drawRect (area.reduced (1));
}

// Splits a tip of the form "*title*body|footer" into up to three parts. "*Gain*Sets the
// level|Shift: fine" gives the title "Gain" in the highlight colour, the body "Sets the level" in
// black and the footer "Shift: fine" in red. Title and footer are optional, and an empty one adds
// no line.
juce::TextLayout AppLookAndFeel::createTooltipLayout (const juce::String& tipText) const
{
    auto text = tipText;
    juce::String title, footer;
    if (text.startsWithChar ('*'))
        if (const int p = text.indexOfChar (1, '*'); p >= 1)
        {
            title = text.substring (1, p).trim();
            text = text.substring (p + 1).trim();
        }
    // Looked for after the title has been cut off, so a bar inside the title does not start the
    // footer. Only the first bar splits; later ones stay in the footer.
    if (const int q = text.indexOfChar ('|'); q >= 0)
    {
        footer = text.substring (q + 1).trim();
        text = text.substring (0, q).trim();
    }

    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    if (title.isNotEmpty())
        s.append (title + "\n", tooltipTitleFont, ProductStyle::highlightColour);
    s.append (text, tooltipFont, juce::Colour (0xff000000));
    if (footer.isNotEmpty())
        s.append ("\n" + footer, tooltipFont, juce::Colour (0xffff0000));

    juce::TextLayout layout;
    // Lines longer than 300 pixels wrap.
    layout.createLayout (s, 300.0f);
    return layout;
}

//==============================================================================
void AppLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width,
                                    int height, bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.setColour (bar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect (x, y, width, height);
    g.setColour (bar.findColour (juce::ScrollBar::thumbColourId));
    // The thumb is two pixels narrower than the track on either side but uses its full length
    // along the direction of travel. thumbStart is therefore taken as it is, while the cross
    // position comes from x or y.
    const auto thumb = vertical ? juce::Rectangle<int> (x + 2, thumbStart, width - 4, thumbSize)
                                : juce::Rectangle<int> (thumbStart, y + 2, thumbSize, height - 4);
    zq::fillPartlyRoundedRectangle (g, thumb.toFloat(), true, true, true, true, 3.0f);
}

void AppLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                           bool isDown)
{
    // Half of the 3-pixel outline, which leaves room for a line centred on the shape's edge.
    const auto shape = button.getLocalBounds().toFloat().reduced (1.5f);
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    // A corner is rounded only if neither of the two sides that meet there touches a neighbour. A
    // button connected on its right keeps both left corners round and gets two square ones on the
    // right, so a row of buttons joins up.
    const bool topLeft = !(left || top), topRight = !(right || top);
    const bool bottomRight = !(right || bottom), bottomLeft = !(left || bottom);

    g.setColour (isDown ? pressedFaceColour : faceColour);
    zq::fillPartlyRoundedRectangle (g, shape, topLeft, topRight, bottomRight, bottomLeft, 3.0f);
    g.setColour (outlineRed);
    zq::drawPartlyRoundedRectangle (g, shape, topLeft, topRight, bottomRight, bottomLeft, 3.0f, 3.0f);

    auto area = button.getLocalBounds();
    if (isWithHole (button))
        area = area.reduced (holeBorder);
    // One pixel goes at the top and one at the bottom. The floor of 0 keeps a very flat button
    // from getting a negative height.
    area = {area.getX(), area.getY() + 1, area.getWidth(), juce::jmax (0, area.getHeight() - 2)};
    drawIcon (g, button, area.toFloat());
}

// The `font-height` property overrides the height for a single button; absent, void or -1 means
// the standard font. The button height JUCE passes in has no influence.
juce::Font AppLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    const auto height = button.getProperties().getWithDefault ("font-height", -1);
    if (height.isVoid() || (double)height == -1.0)
        return textButtonFont;
    return textButtonFont.withHeight ((float)height);
}

void AppLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool isDown)
{
    auto area = button.getLocalBounds();
    if (isWithHole (button))
        area = area.reduced (holeBorder);
    // Has to match the area computed in drawButtonBackground, or text and icon would no longer
    // line up.
    area = {area.getX(), area.getY() + 1, area.getWidth(), juce::jmax (0, area.getHeight() - 2)};
    g.setFont (getTextButtonFont (button, button.getHeight()));
    // The toggled colour wins over the pressed one, so a button that is on does not change its
    // text colour while held down.
    const auto colour = button.getToggleState() ? juce::Colour (0xfff7931e)
                        : isDown                ? juce::Colour (0xffff9933)
                                                : ProductStyle::textColour.colour();
    drawWithShadow (g, button.getButtonText(), area, colour);
}

// Draws a faint rounded plate, the tick drawing in a strip of up to 20 pixels at the left, and the
// text in what remains.
void AppLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    g.setColour (faintWhite);
    zq::fillPartlyRoundedRectangle (g, button.getLocalBounds().toFloat(), true, true, true, true, 4.0f);

    auto textArea = button.getLocalBounds().toFloat();
    // removeFromLeft also shrinks textArea, so the text below starts where the tick strip ends.
    const auto tickArea = textArea.removeFromLeft ((float)juce::jmin (button.getWidth(), 20));
    drawNamed (stuff, g,
               button.getToggleState() ? "/vector/icons/buttons/tick-on" : "/vector/icons/buttons/tick-off",
               tickArea, placeWithinCentred);

    g.setFont (toggleButtonFont);
    g.setColour (ProductStyle::textColour);
    // As many lines as fit at 1.1 times the font height: with a height of 13.8 a line takes 15.18,
    // so an area 32 high allows 2.
    const int lines = (int)(textArea.getHeight() / (toggleButtonFont.getHeight() * 1.1f));
    // A minimum scale of 0 selects JUCE's default limit, so unlike in drawFitted this text may be
    // squeezed a little before it is cut.
    g.drawFittedText (button.getButtonText(), textArea.getSmallestIntegerContainer(),
                      juce::Justification::centredLeft, lines, 0.0f);
}

void AppLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                  bool ticked, bool, bool, bool)
{
    drawNamed (stuff, g, ticked ? "/vector/icons/buttons/tick-on" : "/vector/icons/buttons/tick-off",
               {x, y, w, h}, placeWithinCentred);
}

juce::AlertWindow* AppLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                      const juce::String& button1,
                                                      const juce::String& button2,
                                                      const juce::String& button3,
                                                      juce::MessageBoxIconType iconType, int numButtons,
                                                      juce::Component* associatedComponent)
{
    // The base class builds the window; this override only marks its text buttons afterwards, and
    // the paint methods read the mark when they draw. The buttons are direct children of the
    // window, so one level of search is enough.
    auto* window = zq::FixedLookAndFeel::createAlertWindow (title, message, button1, button2, button3,
                                                            iconType, numButtons, associatedComponent);
    for (int i = window->getNumChildComponents(); --i >= 0;)
        if (auto* button = dynamic_cast<juce::TextButton*> (window->getChildComponent (i)))
            button->getProperties().set ("withHole", true);
    return window;
}

void AppLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                   const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    fillPanelBackground (g, alert.getLocalBounds());
    // getLine (0) needs at least one line, so a box without text gets no stripe.
    if (textLayout.getNumLines() >= 1)
    {
        // The same distance serves as left, top and right margin of the stripe behind the first
        // line. With the text starting at y 20, m is 18, and in a box 300 wide the stripe is 264
        // wide.
        const auto m = (float)(textArea.getY() - 2);
        const auto firstLine = textLayout.getLine (0).getLineBoundsY().getLength();
        g.setColour (faintWhite);
        zq::fillPartlyRoundedRectangle (g, {m, m, (float)alert.getWidth() - 2.0f * m, firstLine + 5.0f}, true,
                                        true, true, true, 4.0f);
    }
    textLayout.draw (g, textArea.toFloat());
}

void AppLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // drawRect keeps its line inside the rectangle, so the red frame covers the band from 1.5 to
    // 4.5 pixels from each edge, on top of the fill.
    const juce::Rectangle<float> r (1.5f, 1.5f, (float)width - 3.0f, (float)height - 3.0f);
    g.setColour (faceColour);
    g.fillRect (r);
    g.setColour (outlineRed);
    g.drawRect (r, 3.0f);
}

// Paints one menu row in layers: highlight, shadows, then text, tick dot and arrow in the final
// colour. A separator ends early and is not highlighted. The shortcut text, icon and text colour
// that the menu passes are not used.
void AppLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String&, const juce::Drawable*,
                                        const juce::Colour*)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    if (isHighlighted && !isSeparator)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff7931e), 0.0f, (float)y,
                                                 juce::Colour (0xffbf5313), 0.0f, (float)area.getBottom(),
                                                 false));
        g.fillRect (area);
        // A lighter line one pixel high along the top edge, painted over the gradient.
        g.setColour (juce::Colour (0xfffbb03b));
        g.fillRect (x, y, w, 1);
    }

    if (isSeparator)
    {
        // The line stops one row height short of each end. In a row 200 wide and 10 high it is 180
        // long and starts at x + 10; a row narrower than twice its height gets length 0.
        const int length = juce::jmax (w - 2 * h, 0);
        const int left = x + w / 2 - length / 2, row = y + h / 2;
        g.setColour (juce::Colour (0xff181818));
        g.fillRect (left, row, length, 1);
        g.setColour (juce::Colour (0xff666666));
        g.fillRect (left, row + 1, length, 1);
        return;
    }

    // A square at the left is reserved for the tick, limited to the width in a very narrow row.
    // The text starts behind it whether or not the row is ticked, so the rows stay aligned.
    const int m = juce::jmin (w, h);
    const auto fh = (float)h, fm = (float)m;
    // Stays empty without a submenu, and filling an empty path draws nothing, so the fills below
    // need no condition.
    juce::Path arrow;
    if (hasSubMenu)
    {
        // In a row 20 high the arrow is 6 high and 4.8 wide, and its tip lies 3.36 pixels from the
        // right edge.
        const auto s = 0.3f * fh, t = 0.8f * s;
        const auto tipX = (float)(x + w) - 0.7f * t, cy = (float)y + fh / 2.0f;
        arrow.addTriangle (tipX, cy, tipX - t, cy - s / 2.0f, tipX - t, cy + s / 2.0f);
    }
    g.setFont (getPopupMenuFont());

    const juce::Rectangle<int> textArea (x + m, y, w - m, h);
    // The middle third of that square: a row 21 high gives a dot of 7 by 7 at x + 7, y + 7.
    const juce::Rectangle<float> dot ((float)x + fm / 3.0f, (float)y + fh / 3.0f, fm / 3.0f, fh / 3.0f);

    // The shadows of text, dot and arrow come first, one pixel lower, so that no shadow falls on
    // top of a finished shape.
    g.setColour (shadowColour);
    drawFitted (g, text, textArea.translated (0, 1), juce::Justification::centredLeft);
    if (isTicked)
        g.fillEllipse (dot.translated (0.0f, 1.0f));
    g.fillPath (arrow, juce::AffineTransform::translation (0.0f, 1.0f));

    g.setColour (isActive ? ProductStyle::textColour.colour() : juce::Colour (0xff707070));
    drawFitted (g, text, textArea, juce::Justification::centredLeft);
    if (isTicked)
        g.fillEllipse (dot);
    g.fillPath (arrow);
}

void AppLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 const juce::String& sectionName)
{
    auto font = getPopupMenuFont();
    // A header is 1.2 times as tall as a menu row's text but no taller than its own row: a font of
    // 13.8 would give 16.56, and in a row 15 high it becomes 15.
    font.setHeight (juce::jmin (1.2f * font.getHeight(), (float)area.getHeight()));
    g.setColour (juce::Colour (0x20ffffff));
    zq::fillPartlyRoundedRectangle (g, area.reduced (2).toFloat(), true, true, true, true, 4.0f);
    g.setFont (font);
    drawWithShadow (g, sectionName, area, ProductStyle::textColour);
}

void AppLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                   int buttonY, int buttonW, int buttonH, juce::ComboBox&)
{
    // The same 1.5 inset, 3-pixel outline and corner radius as in drawButtonBackground, so combo
    // boxes match the buttons; here all four corners are round.
    const auto shape = juce::Rectangle<int> (0, 0, width, height).toFloat().reduced (1.5f);
    g.setColour (isButtonDown ? pressedFaceColour : faceColour);
    zq::fillPartlyRoundedRectangle (g, shape, true, true, true, true, 3.0f);
    g.setColour (outlineRed);
    zq::drawPartlyRoundedRectangle (g, shape, true, true, true, true, 3.0f, 3.0f);
    drawNamed (stuff, g, "/vector/icons/buttons/combo",
               juce::Rectangle<int> (buttonX, buttonY, buttonW, buttonH).toFloat(),
               juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid |
                   juce::RectanglePlacement::onlyReduceInSize);
}

juce::Label* AppLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    auto label = std::make_unique<juce::Label> (juce::String(), juce::String());
    label->setFont (getComboBoxFont (box));
    // JUCE labels have a border by default. Without it the label's bounds are the text area, and
    // positionComboBoxText alone sets the margins.
    label->setBorderSize ({0, 0, 0, 0});
    return label.release(); // the combo box owns it
}

// Leaves 10 pixels at the left and 22 at the right, the latter for the arrow. A box of 100 by 24
// gives the label x 10, y 1, width 68 and height 22; marked `withHole` it gives x 12, y 3, width
// 64 and height 18.
void AppLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    auto r = box.getLocalBounds();
    r = {r.getX(), r.getY() + 1, r.getWidth(), juce::jmax (0, r.getHeight() - 2)};
    if (isWithHole (box))
        r = r.reduced (2);
    r.removeFromLeft (juce::jmin (10, r.getWidth()));
    r.removeFromRight (22);
    label.setBounds (r);
}

void AppLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                       float startAngle, float endAngle, juce::Slider& slider)
{
    // The knob sits at the top left of the area, not centred.
    const auto s = (float)juce::jmin (width, height);
    const auto fx = (float)x, fy = (float)y;
    auto knob = juce::Rectangle<float> (fx, fy, s, s);
    if (isWithHole (slider))
    {
        const juce::Colour light (0x28ffffff), dark (0x7f000000);
        // The gradient runs from light at the bottom to dark at the top. The extra stop at 0.13
        // puts the halfway colour close to the bottom, so the light part stays a short glint.
        juce::ColourGradient rim (light, 0.0f, fy + s, dark, 0.0f, fy, false);
        rim.addColour (0.13, light.interpolatedWith (dark, 0.5f));
        g.setGradientFill (rim);
        g.fillEllipse (knob);
        g.setColour (juce::Colour (0xff000000));
        g.fillEllipse (fx + 1.0f, fy + 1.0f, s - 2.0f, s - 2.0f);
        // The rim and the black ring take two pixels on each side, so a 40-pixel area leaves a
        // knob of 36. Everything below uses `knob`, not the original area.
        knob = {fx + 2.0f, fy + 2.0f, s - 4.0f, s - 4.0f};
    }

    const auto kx = knob.getX(), ky = knob.getY(), kw = knob.getWidth(), kh = knob.getHeight();
    const auto centre = knob.getCentre();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4a4a), 0.0f, ky, juce::Colour (0xff0f0f0f),
                                             0.0f, ky + kh, false));
    g.fillEllipse (knob);

    // Two radial glows, centred on the top and bottom edges of the knob and fading to nothing at
    // its middle. The opaque face painted next covers all but the outer two pixels, so the glows
    // show only on that ring.
    juce::ColourGradient topGlow (juce::Colour (0x4cffffff), centre.x, ky, juce::Colour (0x00ffffff),
                                  centre.x, ky + kh / 2.0f, true);
    topGlow.addColour (0.5, juce::Colour (0x19ffffff));
    g.setGradientFill (topGlow);
    g.fillEllipse (knob);

    juce::ColourGradient bottomGlow (juce::Colour (0x19ffffff), centre.x, ky + kh, juce::Colour (0x00ffffff),
                                     centre.x, ky + kh / 2.0f, true);
    bottomGlow.addColour (0.5, juce::Colour (0x0cffffff));
    g.setGradientFill (bottomGlow);
    g.fillEllipse (knob);

    // The face comes after the glows and is smaller by two pixels all round; drawn earlier, it
    // would be tinted by them.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4d4d4d), 0.0f, ky, juce::Colour (0xff242424),
                                             0.0f, ky + kh, false));
    g.fillEllipse (kx + 2.0f, ky + 2.0f, kw - 4.0f, kh - 4.0f);
    g.setColour (juce::Colour (0x0cffffff));
    g.drawEllipse (kx + 1.5f, ky + 1.5f, kw - 3.0f, kh - 3.0f, 1.0f);

    // The rotation stays on the context: whoever paints after this sees it.
    const auto angle = startAngle + position * (endAngle - startAngle);
    // position 0 turns the pointer to startAngle and 1 to endAngle, in radians clockwise from the
    // top: from -2.5 to 2.5, position 0.5 points straight up. The transform must be added before
    // the pointer is drawn.
    g.addTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
    // Described as if pointing straight up: 2 wide, 8 long, starting 3 pixels below the knob's top
    // edge.
    const juce::Rectangle<float> pointer (centre.x - 1.0f, ky + 3.0f, 2.0f, 8.0f);
    g.setColour (shadowColour);
    // The shadow is offset before the rotation, so it shifts towards the knob's centre and turns
    // with the pointer.
    g.fillRoundedRectangle (pointer.translated (0.0f, 1.0f), 1.0f);
    g.setColour (ProductStyle::textColour);
    g.fillRoundedRectangle (pointer, 1.0f);
}

juce::Rectangle<int> AppLookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                       juce::Point<int> screenPos, juce::Rectangle<int>)
{
    const auto layout = createTooltipLayout (tipText);
    // The 16 extra pixels are the margins drawTooltip leaves. It uses only 14 of them across, so
    // cutting off the fraction of the width costs no room: a layout 100.7 wide gives 116, and 102
    // remain for the text.
    return {screenPos.x, screenPos.y, (int)layout.getWidth() + 16, (int)layout.getHeight() + 16};
}

void AppLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Three overlapping fills make a bevel. At a height of 40 the light colour stays visible in
    // row 0 and the grey in row 39, while the gradient covers rows 1 to 38.
    g.setColour (juce::Colour (0xfff5f5f5));
    g.fillRect (0, 0, width, height - 2);
    g.setColour (juce::Colour (0xffaaaaaa));
    g.fillRect (0, 2, width, height - 2);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffebebeb), 0.0f, 1.0f, juce::Colour (0xffb1b1b1),
                                             0.0f, (float)(height - 1), false));
    g.fillRect (0, 1, width, height - 2);
    // The width here follows from getTooltipBounds; a change to these margins has to be made there
    // too.
    createTooltipLayout (text).draw (g, juce::Rectangle<int> (7, 8, width - 14, height - 16).toFloat());
}

// Paints a black triangle in the bottom right corner with a pattern of grey dots. The dots are
// made by drawing grey rows first and then cutting them with black columns.
void AppLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    juce::Path corner;
    corner.addTriangle ((float)w, (float)h, 0.0f, (float)h, (float)w, 0.0f);
    g.setColour (juce::Colour (0xff000000));
    g.fillPath (corner);

    g.setColour (juce::Colour (0xff4d4d4d));
    // Every second row, each two pixels shorter than the one below and ending at the same right
    // side. At 16 by 16 the rows 13, 11, 9 and 7 start at x 6, 8, 10 and 12 and are 8, 6, 4 and 2
    // long; the condition keeps the length at 1 or more.
    for (int k = 0; h - 3 - 2 * k >= 6; ++k)
    {
        const int row = h - 3 - 2 * k;
        g.fillRect (w - h + 6 + 2 * k, row, row - 5, 1);
    }
    g.setColour (juce::Colour (0xff000000));
    // The black columns 12, 10, 8 and 6 of the same example leave single grey pixels: four in row
    // 13, then three, two and one.
    for (int k = 0; w - 4 - 2 * k >= 6; ++k)
    {
        const int column = w - 4 - 2 * k;
        g.fillRect (column, h - w + 7 + 2 * k, 1, column - 5);
    }
}

void AppLookAndFeel::fillResizableWindowBackground (juce::Graphics& g, int w, int h,
                                                    const juce::BorderSize<int>&, juce::ResizableWindow&)
{
    fillPanelBackground (g, {0, 0, w, h});
}

void AppLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w,
                                                 int h, int, int, const juce::Image*, bool)
{
    // The two black rows and the faint line below them separate the bar from the content. They use
    // the last three rows of the bar, so the title is drawn over them if it reaches that far.
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (0, h - 3, w, 2);
    g.setColour (juce::Colour (0x0cffffff));
    g.fillRect (2, h - 1, w - 4, 1);
    g.setFont (titleBarFont);
    drawWithShadow (g, window.getName(), {0, 0, w, h},
                    window.isActiveWindow() ? ProductStyle::highlightColour.colour()
                                            : ProductStyle::textColour.colour());
}

// Only a close button is made. For the other types the answer is null, which the window takes as
// having no such button.
juce::Button* AppLookAndFeel::createDocumentWindowButton (int buttonType)
{
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;
    auto button = std::make_unique<zq::DrawableButton> ("closeButton", juce::DrawableButton::ImageRaw);
    auto* normal = stuff.getDrawable ("/vector/icons/buttons/close-off");
    auto* down = stuff.getDrawable ("/vector/icons/buttons/close-on");
    button->setImages (normal, nullptr, down);

    // ImageRaw shows a drawing at its own position and size, so the button must reach to the right
    // and bottom edge of the union, not just match its width and height. A drawing of 10 by 10 at
    // (3, 2) needs a button of 13 by 12. Fractions round up so that no edge is clipped, and
    // without a usable drawing the size is 0 by 0.
    juce::Rectangle<float> size;
    for (auto* drawable : {normal, down})
        if (drawable != nullptr && !drawable->getDrawableBounds().isEmpty())
            size = size.isEmpty() ? drawable->getDrawableBounds()
                                  : size.getUnion (drawable->getDrawableBounds());
    button->setSize ((int)std::ceil (size.getRight()), (int)std::ceil (size.getBottom()));
    return button.release(); // the window owns its buttons
}

void AppLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                    int titleBarW, int titleBarH, juce::Button*,
                                                    juce::Button*, juce::Button* closeButton, bool onLeft)
{
    // The pointer is null for a window that has no close button.
    if (closeButton == nullptr)
        return;
    // The gap that centres the button vertically is also its distance from the side. With a bar 26
    // high and 300 wide at x 0 and a button of 16 by 16, d is 5 and the button sits at x 279, or
    // at x 5 with onLeft.
    const int d = (titleBarH - closeButton->getHeight()) / 2;
    closeButton->setTopLeftPosition (
        onLeft ? titleBarX + d : titleBarX + titleBarW - d - closeButton->getWidth(), titleBarY + d);
}
