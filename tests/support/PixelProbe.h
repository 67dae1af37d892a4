#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace widgettest
{
// Paints into a fresh transparent ARGB image of that size and hands it back for probing.
inline juce::Image paintInto (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

inline juce::Image paintComponent (juce::Component& component)
{
    return paintInto (component.getWidth(), component.getHeight(),
                      [&component] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
}

// Whether the pixel is covered at all (alpha above half).
inline bool covered (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() > 127;
}
} // namespace widgettest
