#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// The four corner radii of a rectangle; a radius of 0 or less gives a square corner.
struct CornerRadii
{
    float topLeft = 0.0f;
    float topRight = 0.0f;
    float bottomLeft = 0.0f;
    float bottomRight = 0.0f;
};

// Appends one closed, clockwise sub-path: the rectangle with each corner rounded by a quarter
// arc of its own radius, every radius first limited to half of the shorter side.
void addRoundedRectangle (juce::Path& path, juce::Rectangle<float> area, CornerRadii radii);

// Fills that shape in the colour; the context's state is saved before and restored after.
void fillRoundedRectangle (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area,
                           CornerRadii radii);
} // namespace zq
