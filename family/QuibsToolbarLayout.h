#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the toolbar's children go for a toolbar of a given size. Every square child is s x s
// with s = H - 2m and m = H / 8, one pixel apart within a group and m apart between groups.
struct QuibsToolbarLayout
{
    using Rect = juce::Rectangle<int>;

    Rect burger, power, previous, next, presetButton, save, saveAs, dirtyDot, name, a, copy, b, undo, redo;

    // withSaveAs: the SAVE AS button is shown (flat mode), so SAVE takes the upper half only.
    static QuibsToolbarLayout compute (int width, int height, int presetButtonWidth, bool withSaveAs,
                                       bool undoRedoAtRight);
};

// The toolbar's stroked icons, drawn in a 60 x 60 space.
namespace QuibsToolbarIcons
{
constexpr float strokeThickness = 3.5f;
juce::Rectangle<float> area();

juce::Path power();
juce::Path leftChevron();  // previous preset, copy B to A
juce::Path rightChevron(); // next preset, copy A to B
juce::Path downChevron();  // the preset menu, placed at the button's right
juce::Path undo();
juce::Path redo();
juce::Path burger();
} // namespace QuibsToolbarIcons
