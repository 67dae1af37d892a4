/*
 * Gives alert windows the family's colours and fonts and paints their box. The constructor
 * registers the colours once; createAlertWindow then attaches this look to each window it makes,
 * so that later colour, font and painting requests from that window come back here. Buttons in the
 * window are drawn by the base class.
 */
#include "family/QuibsAlertWindowLookAndFeel.h"

#include "family/QuibsPalette.h"
#include "framework/ui/themes/SharedLook.h"

QuibsAlertWindowLookAndFeel::QuibsAlertWindowLookAndFeel()
    : titleFont (QuibsPalette::getFont (QuibsPalette::semiboldTypefaceName, 20.0f))
    , messageFont (QuibsPalette::getFont (QuibsPalette::regularTypefaceName, 18.0f))
{
    // Alpha zero, so anything painted in this colour leaves the pixels beneath as they are.
    const juce::Colour invisible (0x00000000);
    setColour (juce::AlertWindow::backgroundColourId, QuibsPalette::background);
    setColour (juce::AlertWindow::outlineColourId, invisible);
    setColour (juce::AlertWindow::textColourId, QuibsPalette::text);
    setColour (juce::TextEditor::textColourId, QuibsPalette::text);
    setColour (juce::TextEditor::backgroundColourId, QuibsPalette::buttonFill);
    setColour (juce::TextEditor::shadowColourId, invisible);
    setColour (juce::TextEditor::outlineColourId, invisible);
    setColour (juce::TextEditor::focusedOutlineColourId, invisible);
    setColour (juce::TextEditor::highlightColourId, QuibsPalette::accent);
    setColour (juce::TextEditor::highlightedTextColourId, QuibsPalette::textOn);
    setColour (juce::CaretComponent::caretColourId, QuibsPalette::text);
}

QuibsAlertWindowLookAndFeel::~QuibsAlertWindowLookAndFeel() = default;

QuibsAlertWindowLookAndFeel* QuibsAlertWindowLookAndFeel::getInstance()
{
    return zq::getSharedLook<QuibsAlertWindowLookAndFeel>();
}

juce::AlertWindow* QuibsAlertWindowLookAndFeel::createAlertWindow (
    const juce::String& title, const juce::String& message, const juce::String& button1,
    const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType iconType,
    int numButtons, juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3,
                                                            iconType, numButtons, associatedComponent);
    // Without this the window would resolve its look through its parent or the default one, and
    // the colours and fonts set here would not reach it. This object must therefore outlive the
    // window.
    window->setLookAndFeel (this);
    return window;
}

void QuibsAlertWindowLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                                const juce::Rectangle<int>& textArea,
                                                juce::TextLayout& textLayout)
{
    // Colours are asked of the window, so one set on a single alert wins over the constructor's.
    // The outline below is transparent by default but shows as soon as a window sets its own.
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textArea.toFloat());
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}
