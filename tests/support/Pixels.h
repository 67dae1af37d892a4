#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <functional>
#include <ostream>

namespace qmtest
{
// A cleared ARGB image of that size with `draw` painted into it.
inline juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// True when every channel, alpha included, is within `tolerance` (antialiasing and the
// premultiplied storage of images move channels by a step or two).
inline bool isNear (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    const auto close = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
    return close (a.getAlpha(), b.getAlpha()) && close (a.getRed(), b.getRed()) &&
           close (a.getGreen(), b.getGreen()) && close (a.getBlue(), b.getBlue());
}

// Opaque colour a drawn over opaque colour b at alpha.
inline juce::Colour over (juce::Colour top, juce::Colour bottom)
{
    return bottom.overlaidWith (top);
}
} // namespace qmtest

namespace juce
{
// GoogleTest prints colours as ARGB hex.
inline void PrintTo (const Colour& colour, std::ostream* out)
{
    *out << colour.toDisplayString (true).toStdString();
}
} // namespace juce
