/*
 * Gives the host a silent processor whose editor reports an initialisation error. Questions about
 * bus layouts and AAX ids go to the wrapped processor when there is one and to simple fallbacks
 * otherwise. In the editor, the update queued by the constructor and later mouse clicks both end
 * in showReason_(), which asks PluginResources for the error text each time. paint() sizes its two
 * lines of text to the editor's width through fontFilling().
 */
#include "framework/plugin/FailedAudioProcessor.h"

#include "framework/plugin/PluginResources.h"

namespace zq
{
FailedAudioProcessor::FailedAudioProcessor (std::unique_ptr<juce::AudioProcessor> wrappedProcessor)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false))
    , wrapped (std::move (wrappedProcessor))
{
}

FailedAudioProcessor::~FailedAudioProcessor() = default;

void FailedAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (!buffer.hasBeenCleared())
        buffer.clear();
}

juce::AudioProcessorEditor* FailedAudioProcessor::createEditor()
{
    // The caller takes ownership of the raw pointer, as JUCE expects of createEditor().
    return std::make_unique<FailedAudioProcessorEditor> (*this).release();
}

bool FailedAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Asks through the public check, because isBusesLayoutSupported() is protected and cannot be
    // called on another processor through a base pointer.
    if (wrapped != nullptr)
        return wrapped->checkBusesLayoutSupported (layouts);

    // Without a wrapped processor only mono to mono and stereo to stereo pass; 1 in with 2 out is
    // refused, and so is a layout without main channels.
    const auto ins = layouts.getMainInputChannels();
    const auto outs = layouts.getMainOutputChannels();
    return (ins == 1 && outs == 1) || (ins == 2 && outs == 2);
}

juce::int32
FailedAudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                      const juce::AudioChannelSet& mainOutputLayout,
                                                      bool idForAudioSuite) const
{
    if (wrapped != nullptr)
        return wrapped->getAAXPluginIDForMainBusConfig (mainInputLayout, mainOutputLayout, idForAudioSuite);
    return juce::AudioProcessor::getAAXPluginIDForMainBusConfig (mainInputLayout, mainOutputLayout,
                                                                 idForAudioSuite);
}

//==============================================================================
FailedAudioProcessorEditor::FailedAudioProcessorEditor (juce::AudioProcessor& processor)
    : juce::AudioProcessorEditor (processor)
{
    setSize (300, 200);
    setInterceptsMouseClicks (true, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Puts the alert off until the message loop runs again, so it does not open while the editor
    // is still being constructed.
    triggerAsyncUpdate();
}

FailedAudioProcessorEditor::~FailedAudioProcessorEditor()
{
    // An update still queued must not reach an editor that is being destroyed.
    cancelPendingUpdate();
}

void FailedAudioProcessorEditor::handleAsyncUpdate()
{
    showReason_();
}

void FailedAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    showReason_();
}

void FailedAudioProcessorEditor::showReason_()
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, alertTitle,
                                            PluginResources::getInitialisationError());
}

namespace
{
// A copy of the font whose height makes the text 90 % as wide as the editor.
juce::Font fontFilling (juce::Font font, const juce::String& text, int width)
{
    // Text width grows roughly in line with font height, so one measurement at height 100 is
    // enough. A text 500 wide there, in an editor 300 wide, gets 300 / 500 * 100 * 0.9 = 54. A
    // text without width keeps height 100, which avoids a division by zero.
    font.setHeight (100.0f);
    const auto widthAt100 = font.getStringWidthFloat (text);
    if (widthAt100 > 0.0f)
        font.setHeight ((float)width / widthAt100 * 100.0f * 0.9f);
    return font;
}
} // namespace

void FailedAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    if (w < 10 || h < 5)
        return;
    // The title sits at the bottom of the upper half and the hint at the top of the lower one. At
    // a height of 200 the title's box ends at 100 and the hint's starts at 110.
    const auto half = h / 2;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff202020), 0.0f, 0.0f, juce::Colour (0xff8f2020),
                                             0.0f, (float)h, false));
    g.fillAll();

    const juce::Colour shadow (0xff171717);
    const juce::Colour text (0xfff0f0f0);

    const juce::String title (QM_PRODUCT_NAME " failed to load");
    g.setFont (fontFilling (juce::Font (100.0f, juce::Font::bold), title, w));
    g.setColour (shadow);
    // The shadow goes first, 3 pixels right and down, so that the light text covers it.
    g.drawFittedText (title, 3, 3, w, half, juce::Justification::centredBottom, 1);
    g.setColour (text);
    g.drawFittedText (title, 0, 0, w, half, juce::Justification::centredBottom, 1);

    const juce::String hint ("Click here for more information");
    g.setFont (fontFilling (juce::Font (100.0f, juce::Font::underlined), hint, w));
    g.setColour (shadow);
    g.drawFittedText (hint, 2, half + 12, w, half - 10, juce::Justification::centredTop, 1);
    g.setColour (text);
    g.drawFittedText (hint, 0, half + 10, w, half - 10, juce::Justification::centredTop, 1);
}
} // namespace zq
