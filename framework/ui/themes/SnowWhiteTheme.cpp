/*
 * Paints JUCE's standard widgets as raised or sunken surfaces in the palette's colours. The
 * constructor loads the typefaces, derives the fonts and registers colours that stock widgets look
 * up; after that the drawing methods only read this state. Buttons and combo boxes share
 * drawRaisedFace, while tick boxes, single-line editors and combo boxes share drawSunkenWell.
 * Opacities are mostly scaled by enabledFactor, so disabled widgets fade. Layers are painted from
 * back to front, and reordering them changes the result.
 */
#include "framework/ui/themes/SnowWhiteTheme.h"

#include "framework/ui/themes/SharedLook.h"
#include "framework/ui/themes/SnowWhitePalette.h"
#include "qm_dialog_typefaces.h"

#include <cstring>

namespace zq
{
namespace
{
using P = SnowWhitePalette;

// These are built during static initialisation, unlike the palette's constants, so another
// static's constructor must not rely on them.
const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);
constexpr juce::uint32 grooveGrey = 0xffc9c8c6;
constexpr juce::uint32 tickShadow = 0xff73171b;

// Callers multiply this into a layer's own alpha, so an outline of 0.1 becomes 0.04 on a disabled
// widget.
float enabledFactor (bool enabled)
{
    return enabled ? 1.0f : 0.4f;
}

// The compiled-in face of that name; the default sans-serif face if the build left it out.
juce::Typeface::Ptr embeddedTypeface (const char* name)
{
    for (const auto& face : qm_generated::embeddedTypefaces)
        if (std::strcmp (face.name, name) == 0)
        {
            // The false argument makes the stream read the compiled-in bytes in place instead of
            // copying them. CustomTypeface parses the stream within its constructor, so the stream
            // may be a local.
            juce::MemoryInputStream stream (face.data, face.size, false);
            return juce::Typeface::Ptr (new juce::CustomTypeface (stream));
        }
    // Debug builds stop here when the name is missing; release builds carry on with the default
    // face.
    jassertfalse;
    return juce::Font().getTypefacePtr();
}

// The theme's constructor passes its typeface members in here, so they must be declared before the
// font members: C++ initialises members in declaration order, not in the order of the initialiser
// list.
juce::Font fontOn (const juce::Typeface::Ptr& typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}

// The points lie within a unit square, which lets drawTickBox size the tick with a plain scale to
// the box.
juce::Path makeTickShape()
{
    juce::Path tick;
    tick.startNewSubPath (0.2043f, 0.3771f);
    tick.lineTo (0.3829f, 0.5557f);
    tick.lineTo (0.7957f, 0.1429f);
    tick.lineTo (0.9286f, 0.2757f);
    tick.lineTo (0.3829f, 0.8214f);
    tick.lineTo (0.0714f, 0.5093f);
    tick.closeSubPath();
    return tick;
}

// Smaller by one pixel on every side; a side of two pixels or less becomes empty.
template <typename T>
juce::Rectangle<T> inset1 (juce::Rectangle<T> r)
{
    return {r.getX() + 1, r.getY() + 1, r.getWidth() >= 3 ? r.getWidth() - 2 : 0,
            r.getHeight() >= 3 ? r.getHeight() - 2 : 0};
}

void fillVertical (juce::Graphics& g, juce::Colour top, float topY, juce::Colour bottom, float bottomY)
{
    // This sets the fill without painting anything, so the caller must fill a shape next. The
    // coordinates are those of the graphics context, not relative to the shape, and beyond topY
    // and bottomY the end colours continue.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, topY, bottom, 0.0f, bottomY, false));
}

// A shape drawn in the theme's glyph style: a white copy 1.5 pixels lower, then the text colour.
void fillEmbossedShape (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> area, float e)
{
    // The true argument keeps the shape's proportions, so a glyph may be defined at whatever scale
    // is convenient and is centred in the area.
    const auto fit = shape.getTransformToScaleToFit (area, true, juce::Justification::centred);
    g.setColour (white);
    g.fillPath (shape, fit.translated (0.0f, 1.5f));
    g.setColour (P::text.withAlpha (e));
    g.fillPath (shape, fit);
}

// Leaves a 6-pixel margin on each side and never goes negative: 24 by 20 gives a 12 by 8 area, and
// a side of 12 or less gives zero.
juce::Rectangle<float> glyphArea (int width, int height)
{
    return {6.0f, 6.0f, (float)juce::jmax (0, width - 12), (float)juce::jmax (0, height - 12)};
}

// The title-bar buttons: a raised square with a glyph.
class WindowButton : public juce::Button
{
public:
    // Both paths are copied. A button whose glyph never changes passes the same path twice, as the
    // close and minimise buttons do.
    WindowButton (const juce::String& name, const juce::Path& normal, const juce::Path& toggled)
        : juce::Button (name)
        , normalShape (normal)
        , toggledShape (toggled)
    {
    }

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override
    {
        const auto e = enabledFactor (isEnabled());
        const int w = getWidth(), h = getHeight();
        // The outline drawn below takes the outermost pixel ring, so the gradient is kept inside
        // it.
        const auto face = inset1 (juce::Rectangle<int> (0, 0, w, h)).toFloat();
        auto top = SnowWhiteTheme::raisedTop().withAlpha (e),
             bottom = SnowWhiteTheme::raisedBottom().withAlpha (e);
        // Swapping the two gradient ends is what makes the button look pressed.
        if (isDown)
            std::swap (top, bottom);
        fillVertical (g, top, face.getY(), bottom, face.getBottom());
        g.fillRect (face);

        g.setColour (black.withAlpha (0.1f * e));
        g.drawRect (0, 0, w >= 3 ? w : 2, h >= 3 ? h : 2);
        g.setColour (white.withAlpha (0.2f * e));
        // The light line starts two pixels in, just inside the edge of the face; a 24-pixel button
        // gets a 20-pixel frame. Below 5 pixels the size is zero instead of negative.
        g.drawRect (2, 2, w >= 5 ? w - 4 : 0, h >= 5 ? h - 4 : 0);

        // The white layer covers the gradient and part of the light line, so it has to come before
        // the glyph, which would otherwise vanish under it.
        if (isHighlighted && !isDown)
        {
            g.setColour (white.withAlpha (e));
            g.fillRect (face);
        }
        fillEmbossedShape (g, getToggleState() ? toggledShape : normalShape, glyphArea (w, h), e);
    }

private:
    juce::Path normalShape, toggledShape;
};
} // namespace

//==============================================================================
SnowWhiteTheme::SnowWhiteTheme()
    : regularTypeface (embeddedTypeface ("Myriad Pro Regular"))
    , semiboldTypeface (embeddedTypeface ("Myriad Pro Semibold"))
    , popupMenuFont (fontOn (regularTypeface, 16.0f))
    , textFont (fontOn (regularTypeface, 18.0f))
    , buttonFont (fontOn (semiboldTypeface, 16.0f))
    , comboBoxFont (fontOn (semiboldTypeface, 18.0f))
    , alertFont (fontOn (regularTypeface, 18.0f))
    , tickShape (makeTickShape())
{
    // Widgets without a drawing method here, such as labels, carets and progress bars, pick up the
    // theme through these ids. A colour set directly on a component still takes precedence over
    // them.
    setColour (juce::Label::textColourId, P::text);
    // Alpha 254 looks solid but does not count as opaque. TextEditor declares itself opaque when
    // this colour is, and JUCE would then skip painting the parent behind the rounded corners that
    // fillTextEditorBackground leaves uncovered.
    setColour (juce::TextEditor::backgroundColourId, P::background.colour().withAlpha ((juce::uint8)254));
    setColour (juce::TextEditor::textColourId, P::text);
    setColour (juce::CaretComponent::caretColourId, P::text);
    setColour (juce::TextEditor::highlightColourId, P::accent);
    setColour (juce::TextEditor::highlightedTextColourId, P::background);
    setColour (juce::HyperlinkButton::textColourId, P::accent);
    setColour (juce::ProgressBar::foregroundColourId, P::accent);
    setColour (juce::ProgressBar::backgroundColourId, P::shade);
    setColour (juce::PopupMenu::textColourId, P::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, P::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, P::background);
    setColour (juce::AlertWindow::textColourId, P::text);
    setColour (juce::ComboBox::textColourId, P::text);
    setColour (juce::ListBox::backgroundColourId, P::background);
}

SnowWhiteTheme::~SnowWhiteTheme() = default;

SnowWhiteTheme* SnowWhiteTheme::getInstance()
{
    // The result is nullptr once the interface teardown has run, so callers during shutdown must
    // check it.
    return getSharedLook<SnowWhiteTheme>();
}

juce::Colour SnowWhiteTheme::raisedTop()
{
    // JUCE divides the channels by 1 plus the amount, so red goes from 241 to 236.
    return P::background.colour().darker (0.02f);
}

juce::Colour SnowWhiteTheme::raisedBottom()
{
    // Red goes from 222 to 209 here, which together with raisedTop gives the gradient its visible
    // slope.
    return P::shade.colour().darker (0.06f);
}

void SnowWhiteTheme::drawRaisedFace (juce::Graphics& g, juce::Rectangle<int> area, bool enabled, bool down,
                                     bool highlighted)
{
    const auto e = enabledFactor (enabled);
    const auto x = (float)area.getX(), y = (float)area.getY();
    // One pixel is left around the face for the outline. Raising the size to 2 before subtracting
    // keeps a tiny area from producing a negative size.
    const juce::Rectangle<float> inner (x + 1.0f, y + 1.0f, (float)(juce::jmax (area.getWidth(), 2) - 2),
                                        (float)(juce::jmax (area.getHeight(), 2) - 2));
    auto top = raisedTop().withAlpha (e), bottom = raisedBottom().withAlpha (e);
    if (down)
        std::swap (top, bottom);
    if (!inner.isEmpty())
    {
        fillVertical (g, top, inner.getY(), bottom, inner.getBottom());
        g.fillRoundedRectangle (inner, 2.0f);
    }

    g.setColour (black.withAlpha (0.2f * e));
    // A one-pixel stroke is centred on its path, so the half-pixel offset puts it exactly on the
    // pixel row. For an area 20 wide, inner is 18 and the path runs from 0.5 to 19.5, covering
    // pixels 0 to 19.
    g.drawRoundedRectangle ({x + 0.5f, y + 0.5f, juce::jmax (inner.getWidth() + 1.0f, 0.0f),
                             juce::jmax (inner.getHeight() + 1.0f, 0.0f)},
                            2.5f, 1.0f);
    g.setColour (white.withAlpha (0.2f * e));
    // The same arithmetic one pixel further in, with the radius reduced by one so that the two
    // curves stay parallel.
    g.drawRoundedRectangle ({x + 1.5f, y + 1.5f, juce::jmax (inner.getWidth() - 1.0f, 0.0f),
                             juce::jmax (inner.getHeight() - 1.0f, 0.0f)},
                            1.5f, 1.0f);

    // Hover replaces the gradient with plain white. A pressed button is excluded so that its
    // swapped gradient stays visible.
    if (highlighted && !down)
    {
        g.setColour (white.withAlpha (e));
        g.fillRoundedRectangle (inner, 2.0f);
    }
}

void SnowWhiteTheme::drawSunkenWell (juce::Graphics& g, juce::Rectangle<float> area, float e)
{
    // The one-pixel border is reserved here and drawn last, over the edges of the fill.
    const juce::Rectangle<float> inner (area.getX() + 1.0f, area.getY() + 1.0f,
                                        juce::jmax (area.getWidth() - 2.0f, 0.0f),
                                        juce::jmax (area.getHeight() - 2.0f, 0.0f));
    if (!inner.isEmpty())
    {
        g.setColour (white.withAlpha (e));
        g.fillRoundedRectangle (inner, 2.0f);

        // A faint shadow under the top edge.
        juce::ColourGradient shadow (black.withAlpha (0.1f), 0.0f, inner.getY(), white.withAlpha (0.1f), 0.0f,
                                     inner.getBottom(), false);
        // This extra stop ends the shadow after 14.5 percent of the height, about 3 pixels in a
        // well 20 high; without it the darkening would stretch to the bottom edge.
        shadow.addColour (0.145, white.withAlpha (0.1f));
        g.setGradientFill (shadow);
        g.fillRoundedRectangle (inner, 2.0f);
    }
    g.setColour (black.withAlpha (0.1f * e));
    g.drawRoundedRectangle (
        {area.getX() + 0.5f, area.getY() + 0.5f, inner.getWidth() + 1.0f, inner.getHeight() + 1.0f}, 2.5f,
        1.0f);
}

//==============================================================================
void SnowWhiteTheme::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                          int direction, bool vertical, bool isHighlighted, bool isDown)
{
    const auto e = enabledFactor (bar.isEnabled());
    g.setColour (P::shade.withAlpha (e));
    // Draws the one-pixel line along the bar's left or top edge that drawScrollbar draws beside
    // the track, so it continues past the buttons.
    g.fillRect (vertical ? juce::Rectangle<int> (0, 0, 1, height) : juce::Rectangle<int> (0, 0, width, 1));

    // The extra pixel on the left or top makes room for that line. A vertical 15 by 15 button gets
    // a face from 3 to 13 across and 2 to 13 down, leaving a ring for the outline.
    const auto face = vertical ? juce::Rectangle<int> (3, 2, width - 5, height - 4)
                               : juce::Rectangle<int> (2, 3, width - 4, height - 5);
    auto top = raisedTop().withAlpha (e), bottom = raisedBottom().withAlpha (e);
    // Direction 0 is up. An idle up button is light at the top and the other directions are light
    // at the bottom; pressing reverses either case. For an idle down button, false == false is
    // true, so the colours swap.
    if ((direction == 0) == isDown)
        std::swap (top, bottom);
    // Both face layouts end at height - 2, so one expression gives the gradient's lower end.
    fillVertical (g, top, (float)face.getY(), bottom, (float)(height - 2));
    g.fillRect (face);

    g.setColour (black.withAlpha (0.1f * e));
    g.drawRect (face.expanded (1));
    g.setColour (white.withAlpha (0.2f * e));
    g.drawRect (face);

    if (isHighlighted && !isDown)
    {
        g.setColour (white.withAlpha (e));
        g.fillRect (face);
    }

    juce::Path arrow;
    // The triangle points up, and direction counts clockwise quarter turns: 1 is right, 2 down and
    // 3 left. Its size does not matter, because fillEmbossedShape fits it to the glyph area.
    arrow.addTriangle (-1.0f, 0.5f, 0.0f, -0.5f, 1.0f, 0.5f);
    arrow.applyTransform (
        juce::AffineTransform::rotation ((float)direction * juce::MathConstants<float>::halfPi));
    fillEmbossedShape (g, arrow, glyphArea (width, height), e);
}

void SnowWhiteTheme::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width,
                                    int height, bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    const auto e = enabledFactor (bar.isEnabled());
    g.setColour (P::shade.withAlpha (0.3f * e));
    g.fillRect (x, y, width, height);
    g.setColour (P::shade.withAlpha (e));
    g.fillRect (vertical ? juce::Rectangle<int> (x, y, 1, height) : juce::Rectangle<int> (x, y, width, 1));

    // With no thumb to show, the bar is just the track and its edge line.
    if (thumbSize <= 0)
        return;

    // The thumb skips the edge line plus one pixel, and leaves one pixel on the far side: a bar 15
    // wide gets a thumb 12 wide, from 2 to 14.
    const auto thumb = vertical ? juce::Rectangle<int> (x + 2, thumbStart, width - 3, thumbSize)
                                : juce::Rectangle<int> (thumbStart, y + 2, thumbSize, height - 3);
    g.setColour (black.withAlpha (0.1f * e));
    g.drawRect (thumb);
    const auto inner = inset1 (thumb);
    g.setColour (P::shade.withAlpha (e));
    g.fillRect (inner);
    g.setColour (white.withAlpha (0.2f * e));
    // A translucent white over the shade lightens the thumb, so that it stands out from the track.
    g.fillRect (inner);

    // Light caps at both ends, fading into the thumb.
    const int m = juce::jmin (thumb.getWidth(), thumb.getHeight());
    // The caps fade to full transparency over m pixels, the thumb's shorter side, so they merge
    // into the fill without an edge.
    const auto capColour = P::background.withAlpha (e);
    const auto clear = P::shade.withAlpha (0.0f);
    if (vertical)
    {
        fillVertical (g, capColour, (float)thumb.getY(), clear, (float)(thumb.getY() + m));
        g.fillRect (thumb.getX() + 1, thumb.getY() + 1, m - 2, m - 2);
        fillVertical (g, clear, (float)(thumb.getBottom() - m), capColour, (float)thumb.getBottom());
        // This starts m pixels before the end and is m - 1 long, which stops it just short of the
        // outline; the cap at the start instead begins one pixel in.
        g.fillRect (thumb.getX() + 1, thumb.getBottom() - m, m - 2, m - 1);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (capColour, (float)thumb.getX(), 0.0f, clear,
                                                 (float)(thumb.getX() + m), 0.0f, false));
        g.fillRect (thumb.getX() + 1, thumb.getY() + 1, m - 2, m - 2);
        g.setGradientFill (juce::ColourGradient (clear, (float)(thumb.getRight() - m), 0.0f, capColour,
                                                 (float)thumb.getRight(), 0.0f, false));
        g.fillRect (thumb.getRight() - m, thumb.getY() + 1, m - 1, m - 2);
    }

    // Three grip grooves at each end: a white line just before a grey one.
    const int across = vertical ? thumb.getWidth() : thumb.getHeight();
    // Grooves keep 5 pixels clear on both sides, so a thumb 12 across gets grooves 2 long, and one
    // of 10 or less gets none.
    const int length = juce::jmax (across, 10) - 10;
    const auto groove = [&] (int offsetAlong, juce::Colour colour)
    {
        g.setColour (colour);
        if (vertical)
            g.fillRect (thumb.getX() + 5, offsetAlong, length, 1);
        else
            g.fillRect (offsetAlong, thumb.getY() + 5, 1, length);
    };
    const int start = vertical ? thumb.getY() : thumb.getX();
    const int end = vertical ? thumb.getBottom() : thumb.getRight();
    // The pairs sit at equal distances from both ends. On a thumb from 0 to 100, the first pair
    // takes pixels 6 and 7 and its counterpart 92 and 93, with white first in both.
    for (const int offset : {6, 9, 12})
    {
        groove (start + offset, white.withAlpha (e));
        groove (start + offset + 1, juce::Colour (grooveGrey).withAlpha (e));
        groove (end - offset - 2, white.withAlpha (e));
        groove (end - offset - 1, juce::Colour (grooveGrey).withAlpha (e));
    }
}

int SnowWhiteTheme::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    // One less than the bar's thickness, so a 16-pixel bar has buttons 15 long.
    return (bar.isVertical() ? bar.getWidth() : bar.getHeight()) - 1;
}

//==============================================================================
void SnowWhiteTheme::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                           bool isHighlighted, bool isDown)
{
    // The background colour handed in is ignored, so a colour set on a single button does not
    // alter its face.
    drawRaisedFace (g, button.getLocalBounds(), button.isEnabled(), isDown, isHighlighted);
}

juce::Font SnowWhiteTheme::getTextButtonFont (juce::TextButton&, int)
{
    // The height argument is ignored: the font stays at 16 however tall the button is.
    return buttonFont;
}

void SnowWhiteTheme::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto e = enabledFactor (button.isEnabled());
    const int w = button.getWidth(), h = button.getHeight();
    g.setFont (getTextButtonFont (button, h));
    g.setColour (white.withAlpha (0.75f * e));
    // The light copy goes first and one pixel lower, so the dark text covers all but its lower
    // edge. The last argument of 1.0f forbids squeezing long text horizontally.
    g.drawFittedText (button.getButtonText(), 0, 1, w, h - 1, juce::Justification::centred, 1, 1.0f);
    g.setColour (P::text.withAlpha (e));
    g.drawFittedText (button.getButtonText(), 0, 0, w, h - 1, juce::Justification::centred, 1, 1.0f);
}

void SnowWhiteTheme::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted,
                                       bool isDown)
{
    // The box is a square as high as the button; at a height of 24 the label starts at 24 + 5 =
    // 29.
    const auto side = (float)button.getHeight();
    drawTickBox (g, button, 0.0f, 0.0f, side, side, button.getToggleState(), button.isEnabled(),
                 isHighlighted, isDown);

    g.setColour (P::text.withAlpha (enabledFactor (button.isEnabled())));
    g.setFont (fontOn (regularTypeface, 17.0f));
    if (button.getButtonText().isNotEmpty())
    {
        const int textX = (int)side + 5;
        g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX, button.getHeight(),
                          juce::Justification::centredLeft, 10);
    }
}

void SnowWhiteTheme::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                  bool ticked, bool isEnabled, bool, bool)
{
    const auto e = enabledFactor (isEnabled);
    drawSunkenWell (g, {x, y, w, h}, e);
    if (!ticked)
        return;
    // Maps the unit-square tick to the inside of the well's border. In a 20-pixel box at the
    // origin, 0.5 becomes 0.5 * 18 + 1 = 10. Scaling must come before the translation, or the
    // offset would be scaled too.
    const auto place = juce::AffineTransform::scale (w - 2.0f, h - 2.0f).translated (x + 1.0f, y + 1.0f);
    g.setColour (juce::Colour (tickShadow).withAlpha (e));
    // The dark copy, one pixel lower, shows as a shadow once the accent tick is painted over it.
    g.fillPath (tickShape, place.translated (0.0f, 1.0f));
    g.setColour (P::accent.withAlpha (e));
    g.fillPath (tickShape, place);
}

//==============================================================================
juce::AlertWindow* SnowWhiteTheme::createAlertWindow (const juce::String& title, const juce::String& message,
                                                      const juce::String& button1,
                                                      const juce::String& button2,
                                                      const juce::String& button3,
                                                      juce::MessageBoxIconType iconType, int numButtons,
                                                      juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3,
                                                            iconType, numButtons, associatedComponent);
    // The alert takes the look of the component it belongs to, which need not be this theme. It
    // does not own that look, which has to outlive it. Without a component, the window keeps what
    // the base class gave it.
    if (associatedComponent != nullptr)
        window->setLookAndFeel (&associatedComponent->getLookAndFeel());
    return window;
}

void SnowWhiteTheme::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                   const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    g.setColour (P::background);
    g.fillRect (alert.getLocalBounds());
    // Text and outline colours are looked up on the alert, so they can be overridden per window,
    // whereas the background is fixed to the palette.
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textArea.toFloat());
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}

//==============================================================================
void SnowWhiteTheme::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                               juce::TextEditor& editor)
{
    // The false argument keeps parents out of the lookup. A fully transparent background colour is
    // how an editor opts out of this painting altogether.
    if (editor.findColour (juce::TextEditor::backgroundColourId, false).isTransparent())
        return;
    const auto e = enabledFactor (editor.isEnabled());
    // Multi-line editors get a flat fill in the window colour; single-line ones get the white
    // well.
    if (editor.isMultiLine())
    {
        const auto inner = inset1 (juce::Rectangle<int> (0, 0, width, height)).toFloat();
        g.setColour (P::background.withAlpha (e));
        g.fillRoundedRectangle (inner, 2.0f);
        g.setColour (black.withAlpha (0.1f * e));
        g.drawRoundedRectangle ({0.5f, 0.5f, inner.getWidth() + 1.0f, inner.getHeight() + 1.0f}, 2.5f, 1.0f);
    }
    else
    {
        drawSunkenWell (g, juce::Rectangle<int> (0, 0, width, height).toFloat(), e);
    }
}

//==============================================================================
void SnowWhiteTheme::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    fillVertical (g, raisedTop(), 0.0f, raisedBottom(), (float)height);
    // fillAll uses the current fill, here the gradient just set.
    g.fillAll();
    g.setColour (black.withAlpha (0.1f));
    g.drawRect (0, 0, width, height);
    g.setColour (white.withAlpha (0.2f));
    g.drawRect (inset1 (juce::Rectangle<int> (0, 0, width, height)));
}

void SnowWhiteTheme::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // A dark line with a light one beneath it reads as an engraved groove; in a row 8 high
        // starting at 0 they fall on 4 and 5.
        const int y = area.getY() + area.getHeight() / 2;
        g.setColour (P::shade);
        g.fillRect (area.getX(), y, area.getWidth(), 1);
        g.setColour (white.withAlpha (0.4f));
        g.fillRect (area.getX(), y + 1, area.getWidth(), 1);
        return;
    }

    // An item's own colour applies only while it is not highlighted; the highlighted text colour
    // replaces it, keeping the text legible on the accent.
    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    const auto r = area.reduced (1);
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour);
    }
    // This changes the opacity of the current fill, so it must follow the setColour calls above; a
    // later setColour would undo it.
    if (!isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    // The font shrinks only in low rows: a row of 22 allows 16.9 and keeps the font at 16, while a
    // row of 13 brings it down to 10.
    const auto maxHeight = (float)area.getHeight() / 1.3f;
    if (font.getHeight() > maxHeight)
        font.setHeight (maxHeight);
    g.setFont (font);

    // The column is reserved even without an icon or tick, which keeps the texts of a menu's
    // equally high rows aligned. A row of 22 has r 20 high, a column of 25 and an icon area of 19
    // by 14.
    const int iconColumn = juce::jmin (r.getHeight() * 5 / 4, r.getWidth());
    const juce::Rectangle<float> iconArea ((float)(r.getX() + 3), (float)(r.getY() + 3),
                                           (float)juce::jmax (iconColumn - 6, 0),
                                           (float)juce::jmax (r.getHeight() - 6, 0));
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        // Ticked items get a dot half the icon area's shorter side across, 7 in that example. An
        // item with an icon shows the icon instead.
        const auto diameter = juce::jmin (iconArea.getWidth(), iconArea.getHeight()) / 2.0f;
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (iconArea.getCentre()));
    }

    int remaining = r.getWidth() - iconColumn;
    if (hasSubMenu)
    {
        // The arrow takes its size from the full menu font, not the one reduced above. It reserves
        // a width of a but is only 0.6 of that wide, and the rest becomes its right margin.
        const auto a = 0.6f * getPopupMenuFont().getAscent();
        const int arrowWidth = juce::jmin ((int)a, remaining);
        const auto x = (float)(r.getRight() - arrowWidth);
        const auto cy = (float)(r.getY() + r.getHeight() / 2);
        juce::Path arrow;
        arrow.addTriangle (x, cy - a / 2.0f, x, cy + a / 2.0f, x + 0.6f * a, cy);
        g.fillPath (arrow);
        remaining -= arrowWidth;
    }

    // The item text and the shortcut share this area, aligned to opposite ends.
    const juce::Rectangle<int> textArea (r.getX() + iconColumn, r.getY(), juce::jmax (remaining - 3, 0),
                                         r.getHeight());
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

//==============================================================================
void SnowWhiteTheme::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                   int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const auto e = enabledFactor (box.isEnabled());
    drawSunkenWell (g, juce::Rectangle<int> (0, 0, width, height).toFloat(), e);

    // The face stays inside the well's border; a button of 24 by 24 gives a face of 21 by 20.
    const juce::Rectangle<int> face (buttonX + 1, buttonY + 2, buttonW - 3, buttonH - 4);
    drawRaisedFace (g, face, box.isEnabled(), isButtonDown, false);

    // The arrow is 0.45 of the face's width and half as high as it is wide, so about 9.5 by 4.7 on
    // a face of 21.
    const auto s = 0.45f * (float)(buttonW - 3);
    const auto centre = face.toFloat().getCentre();
    juce::Path arrow;
    arrow.addTriangle (centre.x - s / 2.0f, centre.y - s / 4.0f, centre.x + s / 2.0f, centre.y - s / 4.0f,
                       centre.x, centre.y + s / 4.0f);
    // Multiplying the alpha, instead of setting it, preserves any transparency in a text colour
    // set on the box.
    g.setColour (box.findColour (juce::ComboBox::textColourId).withMultipliedAlpha (e));
    g.fillPath (arrow);
}

//==============================================================================
void SnowWhiteTheme::fillResizableWindowBackground (juce::Graphics& g, int w, int h,
                                                    const juce::BorderSize<int>&, juce::ResizableWindow&)
{
    // Uses the palette directly, so a background colour set on the window has no effect on this
    // painting.
    g.setColour (P::background);
    g.fillRect (0, 0, w, h);
}

void SnowWhiteTheme::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w,
                                                 int h, int, int, const juce::Image*, bool)
{
    // The last row is reserved for the dark line, so a bar needs two rows before anything can be
    // drawn above it.
    if (w <= 0 || h < 2)
        return;
    fillVertical (g, raisedTop(), 0.0f, raisedBottom(), (float)(h - 1));
    g.fillRect (0, 0, w, h - 1);
    g.setColour (white.withAlpha (0.5f));
    g.drawRect (1, 1, w >= 3 ? w - 2 : 0, h >= 4 ? h - 3 : 0);
    g.setColour (black.withAlpha (0.1f));
    g.fillRect (1, h - 1, w - 2, 1);

    // The title is centred over the whole bar, whatever space the buttons leave.
    g.setFont (textFont);
    g.setColour (white.withAlpha (0.75f));
    g.drawText (window.getName(), 0, 1, w, h - 1, juce::Justification::centred, false);
    g.setColour (P::text);
    g.drawText (window.getName(), 0, 0, w, h - 1, juce::Justification::centred, false);
}

juce::Button* SnowWhiteTheme::createDocumentWindowButton (int buttonType)
{
    // Glyph coordinates carry proportions only, since fillEmbossedShape scales them to fit. This
    // is why one glyph below can span about 100 units while the others use a unit square.
    constexpr float thickness = 0.25f;
    juce::Path shape;
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({0.0f, 0.0f, 1.0f, 1.0f}, thickness);
        shape.addLineSegment ({1.0f, 0.0f, 0.0f, 1.0f}, thickness);
        // The button is allocated for the caller, which takes ownership of it.
        return new WindowButton ("close", shape, shape);
    }
    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({0.5f, 0.0f, 0.5f, 1.0f}, thickness);
        shape.addLineSegment ({0.0f, 0.5f, 1.0f, 0.5f}, thickness);
        juce::Path open;
        open.startNewSubPath (45.0f, 100.0f);
        open.lineTo (0.0f, 100.0f);
        open.lineTo (0.0f, 0.0f);
        open.lineTo (100.0f, 0.0f);
        open.lineTo (100.0f, 45.0f);
        open.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        // JUCE allows source and destination to be the same path, so the lines are replaced by
        // their stroked outline, ready to be filled. DocumentWindow toggles the maximise button
        // while full screen, and this glyph is shown then.
        juce::PathStrokeType (30.0f).createStrokedPath (open, open);
        return new WindowButton ("maximise", shape, open);
    }
    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({0.0f, 0.5f, 1.0f, 0.5f}, thickness);
        return new WindowButton ("minimise", shape, shape);
    }
    return nullptr;
}

void SnowWhiteTheme::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                    int titleBarW, int titleBarH,
                                                    juce::Button* minimiseButton,
                                                    juce::Button* maximiseButton, juce::Button* closeButton,
                                                    bool onLeft)
{
    // Leaves 3 pixels above and below. With a bar 26 high and 400 wide at x 0 and buttons on the
    // right, the size is 20 and the buttons start at 377, 357 and 337.
    const int size = titleBarH - 6;
    const int y = titleBarY + 3;
    // Side by side from the close button inwards; an absent button leaves no gap.
    int x = onLeft ? titleBarX + 3 : titleBarX + titleBarW - size - 3;
    const int step = onLeft ? size : -size;
    // Listed from the outer edge inwards. Read from left to right, the right-hand group is
    // minimise, maximise, close, and the left-hand group is close, minimise, maximise.
    juce::Button* order[] = {closeButton, onLeft ? minimiseButton : maximiseButton,
                             onLeft ? maximiseButton : minimiseButton};
    for (auto* button : order)
        if (button != nullptr)
        {
            button->setBounds (x, y, size, size);
            x += step;
        }
}

void SnowWhiteTheme::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                               const juce::Path& path, juce::Image& cachedImage)
{
    // Blurring a shadow is costly, so it is rendered once and reused for later paints. The image
    // must be reset by its holder whenever the box's size or path changes, or the old shadow
    // stays.
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadowGraphics (cachedImage);
        juce::DropShadow (black.withAlpha (0.7f), 8, {0, 2}).drawForPath (shadowGraphics, path);
    }
    // Images are drawn with the current fill's opacity, so an opaque colour is set first; the
    // black itself does not tint the shadow.
    g.setColour (black);
    g.drawImageAt (cachedImage, 0, 0);
    g.setColour (P::background);
    g.fillPath (path);
    g.setColour (black.withAlpha (0.1f));
    // The 2-pixel stroke is centred on the path, so half of it lies over the fill and half over
    // the shadow.
    g.strokePath (path, juce::PathStrokeType (2.0f));
}
} // namespace zq
