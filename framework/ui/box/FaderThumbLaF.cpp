/*
 * Places, draws and hit-tests a slider thumb from geometry measured once in the constructor. The
 * grab area of the hit-test image gives an offset and four insets, which the options then adjust.
 * getSliderLayout shortens the travel by the thumb's size and shifts it by the offset;
 * drawLinearSlider subtracts the same offset, so the two must agree for the thumb to stay inside
 * the component.
 */
#include "framework/ui/box/FaderThumbLaF.h"

#include <cmath>

namespace zq::box
{
namespace
{
bool isHorizontal (const juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar ||
           style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}
} // namespace

FaderThumbLaF::FaderThumbLaF (Box& b, const Options& options)
    : LookAndFeelBase (b, options.releaseDelaySeconds)
{
    setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
    if (box.getHitTestImage().isValid())
        grabBounds = box.getHitTestBounds();

    // The frame name decides only the axis on which the offset is measured; layout and drawing
    // follow the slider's style. A plain "thumb" keeps offset 0 unless the options give one.
    if (thumb = box.getFrame ("vthumb"); thumb.isValid())
        orientation = Orientation::vertical;
    else if (thumb = box.getFrame ("hthumb"); thumb.isValid())
        orientation = Orientation::horizontal;
    else
        thumb = box.getFrame ("thumb");

    if (grabBounds.has_value())
    {
        // A "vthumb" 40 high with a grab area from 10 to 30 gets offset 10 + 20 / 2 = 20, and
        // insets of 10 above and 40 - 30 = 10 below.
        const auto& b = *grabBounds;
        if (orientation == Orientation::vertical)
            thumbOffset = b.getY() + b.getHeight() / 2;
        else if (orientation == Orientation::horizontal)
            thumbOffset = b.getX() + b.getWidth() / 2;
        trackInsets = juce::BorderSize<int> (b.getY(), b.getX(), thumb.getHeight() - b.getBottom(),
                                             thumb.getWidth() - b.getRight());
    }
    if (options.thumbOffset.has_value())
        thumbOffset = *options.thumbOffset;
    // Positive reductions widen the area hitTest accepts; the thumb's offset is unaffected.
    const auto& r = options.insetReduction;
    trackInsets = juce::BorderSize<int> (
        trackInsets.getTop() - r.getTop(), trackInsets.getLeft() - r.getLeft(),
        trackInsets.getBottom() - r.getBottom(), trackInsets.getRight() - r.getRight());
}

FaderThumbLaF::FaderThumbLaF (Box& b, int releaseDelaySeconds)
    : FaderThumbLaF (b, Options{releaseDelaySeconds, std::nullopt, {}})
{
}

juce::Slider::SliderLayout FaderThumbLaF::getSliderLayout (juce::Slider& slider)
{
    // With a thumb 40 high and offset 20, a vertical slider 200 high gets y 20 and height 160:
    // positions 20 to 180 draw the thumb's top at 0 to 160.
    juce::Slider::SliderLayout layout;
    if (isHorizontal (slider))
        layout.sliderBounds = {thumbOffset, 0, juce::jmax (0, slider.getWidth() - thumb.getWidth()),
                               thumb.getHeight()};
    else
        layout.sliderBounds = {0, thumbOffset, thumb.getWidth(),
                               juce::jmax (0, slider.getHeight() - thumb.getHeight())};
    return layout;
}

void FaderThumbLaF::drawLinearSlider (juce::Graphics& g, int x, int y, int, int, float position, float, float,
                                      juce::Slider::SliderStyle, juce::Slider& slider)
{
    const juce::Graphics::ScopedSaveState saved (g);
    // The background is transparent unless a widget sets one: blending nothing over the whole
    // travel on every move would change no pixel.
    if (const auto background = slider.findColour (juce::Slider::backgroundColourId);
        !background.isTransparent())
    {
        g.setColour (background);
        g.fillRect (slider.getLocalBounds());
    }
    // Halves go to the even neighbour, so a position never flickers between two pixels.
    const auto p = static_cast<int> (std::nearbyint (position)) - thumbOffset;
    // Must follow the background fill, because setColour would replace the opacity set here.
    g.setOpacity (getDrawingOpacity (slider));
    if (isHorizontal (slider))
        thumb.drawAt (g, p, y);
    else
        thumb.drawAt (g, x, p);
}

bool FaderThumbLaF::hitTest (juce::Component& component, int x, int y)
{
    const int left = trackInsets.getLeft(), top = trackInsets.getTop();
    int width = component.getWidth() - left - trackInsets.getRight();
    int height = component.getHeight() - top - trackInsets.getBottom();
    // Keeps an area at least as large as the grab area when the component is smaller than the
    // thumb.
    if (grabBounds.has_value())
    {
        width = juce::jmax (width, grabBounds->getWidth());
        height = juce::jmax (height, grabBounds->getHeight());
    }
    return x >= left && x < left + width && y >= top && y < top + height;
}
} // namespace zq::box
