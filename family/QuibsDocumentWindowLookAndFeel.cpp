/*
 * Draws the window frame and title bar and supplies the one button, laid out so that these parts
 * fit together. The window asks for its buttons through createDocumentWindowButton, places them
 * with positionDocumentWindowButtons, and the title bar drawing then reads the button's actual
 * bounds to find the room left for the name. The button is painted by closeButtonLookAndFeel, a
 * member of this object, so this object must outlive the buttons it makes.
 */
#include "family/QuibsDocumentWindowLookAndFeel.h"

#include "family/QuibsPalette.h"
#include "framework/ui/themes/SharedLook.h"

QuibsDocumentWindowLookAndFeel::QuibsDocumentWindowLookAndFeel()
    : titleFont (QuibsPalette::getFont (QuibsPalette::regularTypefaceName, 20.0f))
{
    // Two separate strokes inside a 40 by 40 area. Running from 8 to 32, they leave 8 units free
    // on each side when the area is fitted into the button.
    juce::Path cross;
    cross.startNewSubPath (8.0f, 8.0f);
    cross.lineTo (32.0f, 32.0f);
    cross.startNewSubPath (32.0f, 8.0f);
    cross.lineTo (8.0f, 32.0f);
    closeButtonLookAndFeel.setIcon (cross, juce::PathStrokeType (3.5f), {0.0f, 0.0f, 40.0f, 40.0f});
}

QuibsDocumentWindowLookAndFeel::~QuibsDocumentWindowLookAndFeel() = default;

QuibsDocumentWindowLookAndFeel* QuibsDocumentWindowLookAndFeel::getInstance()
{
    return zq::getSharedLook<QuibsDocumentWindowLookAndFeel>();
}

void QuibsDocumentWindowLookAndFeel::fillResizableWindowBackground (juce::Graphics& g, int, int,
                                                                    const juce::BorderSize<int>&,
                                                                    juce::ResizableWindow& window)
{
    g.fillAll (window.getBackgroundColour());
}

void QuibsDocumentWindowLookAndFeel::drawResizableWindowBorder (juce::Graphics& g, int w, int h,
                                                                const juce::BorderSize<int>& border,
                                                                juce::ResizableWindow&)
{
    // Top and bottom strips first; the side strips lie between them.
    auto r = juce::Rectangle<int> (0, 0, w, h);
    g.setColour (QuibsPalette::buttonFill);
    // Each removeFrom call returns a strip and shrinks r by it. With borders of 2 in a window 100
    // high, the side strips are therefore 96 high and don't overlap the corners.
    g.fillRect (r.removeFromTop (border.getTop()));
    g.fillRect (r.removeFromBottom (border.getBottom()));
    g.fillRect (r.removeFromLeft (border.getLeft()));
    g.fillRect (r.removeFromRight (border.getRight()));
}

void QuibsDocumentWindowLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window,
                                                                 juce::Graphics& g, int w, int h, int, int,
                                                                 const juce::Image*, bool)
{
    const auto fill = window.isActiveWindow() ? QuibsPalette::buttonFill : QuibsPalette::buttonFillDisabled;

    // The title takes the part of the bar that the close button leaves, on the wider side.
    int spaceX = 0, spaceW = w;
    if (auto* close = window.getCloseButton())
    {
        // The button's bounds are in window coordinates, while the bar is drawn from the inner
        // edge of the left border, so that border is subtracted. In a bar 396 wide with a border
        // of 2, a button at 374 becomes 372; its centre lies in the right half, and the title gets
        // 0 to 372.
        const auto bounds = close->getBounds().withX (close->getX() - window.getBorderThickness().getLeft());
        if (bounds.getX() + bounds.getWidth() / 2 < spaceX + spaceW / 2)
        {
            // The width is worked out from the old spaceX, so it must be set before spaceX moves.
            // A button from 2 to 24 in a bar 396 wide leaves a width of 372, starting at 24.
            spaceW = juce::jmax (0, spaceX + spaceW - bounds.getRight());
            spaceX = bounds.getRight();
        }
        else
        {
            spaceX = juce::jmin (spaceX, bounds.getX());
            spaceW = bounds.getX() - spaceX;
        }
    }

    g.setColour (fill);
    g.fillRect (spaceX + margin, margin, juce::jmax (0, spaceW - 2 * margin), juce::jmax (0, h - 2 * margin));
    g.setFont (titleFont);
    g.setColour (QuibsPalette::text);
    g.drawText (window.getName(), spaceX, 0, spaceW, h, juce::Justification::centred, true);
}

juce::Button* QuibsDocumentWindowLookAndFeel::createDocumentWindowButton (int buttonType)
{
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;
    auto close = std::make_unique<juce::TextButton> ("closeButton");
    // A TextButton takes its name as its caption, so the caption is cleared to keep the word from
    // being shown.
    close->setButtonText ({});
    close->setLookAndFeel (&closeButtonLookAndFeel);
    return close.release(); // the window owns its buttons
}

void QuibsDocumentWindowLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX,
                                                                    int titleBarY, int titleBarW,
                                                                    int titleBarH, juce::Button*,
                                                                    juce::Button*, juce::Button* closeButton,
                                                                    bool onLeft)
{
    if (closeButton == nullptr)
        return;
    // In a bar at (2, 2), 396 wide and 26 high, the inset area is 392 by 22 at (4, 4), so side is
    // 22 and the button goes to x = 374, or to 4 on the left. A bar narrower than it is high
    // limits the button's width, not its height.
    const int x = titleBarX + margin, y = titleBarY + margin;
    const int w = juce::jmax (0, titleBarW - 2 * margin), h = juce::jmax (0, titleBarH - 2 * margin);
    const int side = juce::jmin (w, h);
    closeButton->setBounds (onLeft ? x : x + w - side, y, side, h);
}
