/*
 * Computes the toolbar's child rectangles from its size, and builds the icon outlines drawn on its
 * buttons. The layout runs as a chain from the left edge, each rectangle starting from the right
 * edge of an earlier one, while the burger button hangs from the right edge; undo and redo join
 * one end or the other. The order of the assignments therefore matters. The icons are plain paths
 * without stroke or colour.
 */
#include "family/QuibsToolbarLayout.h"

QuibsToolbarLayout QuibsToolbarLayout::compute (int width, int height, int presetButtonWidth, bool withSaveAs,
                                                bool undoRedoAtRight)
{
    // A height of 40 gives m = 5 and s = 30; the integer division rounds m down, and s takes up
    // the remainder.
    const int m = height / 8;
    const int s = height - 2 * m;
    const auto square = [m, s] (int x) { return Rect (x, m, s, s); };

    QuibsToolbarLayout l;
    l.burger = square (width - m - s);
    l.power = square (m);
    l.previous = square (l.power.getRight() + m);
    l.next = square (l.previous.getRight() + 1);
    l.presetButton = {l.next.getRight() + 1, m, presetButtonWidth, s};

    const int x0 = l.presetButton.getRight() + 1;
    if (withSaveAs)
    {
        l.save = {x0, m, 75, s / 2};
        // Measured up from the bottom edge, so an odd s leaves a one-pixel gap: with height 41, s
        // is 31, SAVE covers 5 to 20 and SAVE AS 21 to 36.
        l.saveAs = {x0, m + s - s / 2, 75, s / 2};
    }
    else
    {
        l.save = {x0, m, 75, s};
    }

    l.dirtyDot = {l.presetButton.getX() + m, m, juce::jmax (0, s / 3), s};
    const int nameX = l.dirtyDot.getRight() + m;
    // The last s pixels of the button stay free for the down chevron. With height 40 and a
    // 200-pixel button from 102 to 302, the name starts at 122 and is 150 wide. The limits keep
    // the width from going negative on a narrow button.
    l.name = {nameX, m, juce::jmax (0, juce::jmax (0, l.presetButton.getRight() - nameX) - s), s};

    l.a = square (l.save.getRight() + m);
    l.copy = square (l.a.getRight() + 1);
    l.b = square (l.copy.getRight() + 1);

    if (undoRedoAtRight)
    {
        // Placed from right to left, so redo comes first and undo is measured from it.
        l.redo = square (l.burger.getX() - m - s);
        l.undo = square (l.redo.getX() - 1 - s);
    }
    else
    {
        l.undo = square (l.b.getRight() + m);
        l.redo = square (l.undo.getRight() + 1);
    }
    return l;
}

namespace QuibsToolbarIcons
{
namespace
{
juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    bool first = true;
    for (const auto& p : points)
    {
        // A path's first point has to open a sub-path, otherwise the line would start from the
        // origin.
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
        first = false;
    }
    return path;
}

// A 16-point arc round the centre, with a closed arrowhead triangle at its end.
juce::Path arcWithArrowhead (float from, float to)
{
    juce::Path path;
    path.addCentredArc (30.0f, 30.0f, 16.0f, 16.0f, 0.0f, from, to, true);
    // Read before the arrowhead opens its own sub-path, which moves the current position.
    const auto end = path.getCurrentPosition();
    path.startNewSubPath (end + juce::Point<float> (-4.0f, 0.0f));
    path.lineTo (end + juce::Point<float> (0.0f, 4.0f));
    path.lineTo (end + juce::Point<float> (4.0f, 0.0f));
    path.closeSubPath();
    return path;
}
} // namespace

juce::Rectangle<float> area()
{
    return {0.0f, 0.0f, 60.0f, 60.0f};
}

juce::Path power()
{
    auto path = polyline ({{30.0f, 30.0f}, {30.0f, 5.0f}});
    // Angles run clockwise from the top, so the arc goes from 30 to 330 degrees and leaves a
    // 60-degree gap for the stem.
    path.addCentredArc (30.0f, 30.0f, 20.0f, 20.0f, 0.0f, juce::MathConstants<float>::pi / 6.0f,
                        11.0f * juce::MathConstants<float>::pi / 6.0f, true);
    return path;
}

juce::Path leftChevron()
{
    return polyline ({{35.0f, 12.0f}, {22.0f, 30.0f}, {35.0f, 48.0f}});
}

juce::Path rightChevron()
{
    return polyline ({{25.0f, 12.0f}, {38.0f, 30.0f}, {25.0f, 48.0f}});
}

juce::Path downChevron()
{
    return polyline ({{19.0f, 20.0f}, {30.0f, 40.0f}, {41.0f, 20.0f}});
}

juce::Path undo()
{
    // Runs anticlockwise from the bottom through right and top to the left, ending at (14, 30),
    // where the downward arrowhead follows the direction of travel.
    return arcWithArrowhead (juce::MathConstants<float>::pi, -juce::MathConstants<float>::halfPi);
}

juce::Path redo()
{
    // The mirror image of undo: clockwise from the bottom, ending at (46, 30).
    return arcWithArrowhead (-juce::MathConstants<float>::pi, juce::MathConstants<float>::halfPi);
}

juce::Path burger()
{
    juce::Path path;
    for (const float y : {15.0f, 30.0f, 45.0f})
    {
        path.startNewSubPath (12.0f, y);
        path.lineTo (48.0f, y);
    }
    return path;
}
} // namespace QuibsToolbarIcons
