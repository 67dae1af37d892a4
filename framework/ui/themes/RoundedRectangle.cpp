/*
 * Builds a rectangle outline with independently rounded corners and fills it. The corners are
 * added clockwise from the top left, and the straight edges come from joining one corner to the
 * next, so their order matters.
 */
#include "framework/ui/themes/RoundedRectangle.h"

#include <algorithm>

namespace zq
{
void addRoundedRectangle (juce::Path& path, juce::Rectangle<float> area, CornerRadii radii)
{
    // Half the shorter side is the largest radius at which two neighbouring arcs cannot overlap: a
    // 100 by 20 area turns a radius of 30 into 10.
    const auto limit = std::min (area.getWidth(), area.getHeight()) * 0.5f;
    const auto clamp = [limit] (float r) { return std::min (r, limit); };
    const auto topLeft = clamp (radii.topLeft);
    const auto topRight = clamp (radii.topRight);
    const auto bottomRight = clamp (radii.bottomRight);
    const auto bottomLeft = clamp (radii.bottomLeft);

    const auto x = area.getX();
    const auto y = area.getY();
    const auto right = area.getRight();
    const auto bottom = area.getBottom();
    constexpr auto pi = juce::MathConstants<float>::pi;

    // JUCE's arc angles start at twelve o'clock and run clockwise.
    if (topLeft <= 0.0f)
        path.startNewSubPath (x, y);
    else
        path.addCentredArc (x + topLeft, y + topLeft, topLeft, topLeft, 0.0f, -pi * 0.5f, 0.0f, true);

    // The square case needs its own lineTo, since an arc of zero radius would add no corner point.
    // The final false on the arcs continues the sub-path, which draws the edge leading to them.
    if (topRight <= 0.0f)
        path.lineTo (right, y);
    else
        path.addCentredArc (right - topRight, y + topRight, topRight, topRight, 0.0f, 0.0f, pi * 0.5f, false);

    if (bottomRight <= 0.0f)
        path.lineTo (right, bottom);
    else
        path.addCentredArc (right - bottomRight, bottom - bottomRight, bottomRight, bottomRight, 0.0f,
                            pi * 0.5f, pi, false);

    if (bottomLeft <= 0.0f)
        path.lineTo (x, bottom);
    else
        path.addCentredArc (x + bottomLeft, bottom - bottomLeft, bottomLeft, bottomLeft, 0.0f, pi, pi * 1.5f,
                            false);

    path.closeSubPath();
}

void fillRoundedRectangle (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area,
                           CornerRadii radii)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.setColour (colour);
    juce::Path path;
    addRoundedRectangle (path, area, radii);
    g.fillPath (path);
}
} // namespace zq
