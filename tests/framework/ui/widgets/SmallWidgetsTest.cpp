/*
 * Checks UI helpers: stepping through indices with a filter and wrap-around, rounded rectangle
 * paths and fills, scroll bar metrics and drawing, and a mouse listener that forwards to stored
 * functions. Where several inputs share one check, a local table is looped over and the case's
 * name or bounds go into the failure message. The drawing tests paint into an image through
 * widgettest::paintInto and read single pixels, so the probe coordinates depend on the geometry
 * chosen in the same test.
 */
#include "framework/ui/themes/FlatScrollBarLookAndFeel.h"
#include "framework/ui/themes/RoundedRectangle.h"
#include "framework/ui/widgets/LambdaMouseListener.h"
#include "framework/ui/widgets/RangeTraverser.h"
#include "tests/support/PixelProbe.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{
using widgettest::covered;

//==============================================================================
struct TraverseCase
{
    const char* name;
    int count;
    bool wrap;
    bool forward;
    int from;
    // Left empty, it filters nothing: forward from 1 in a range of 5 then gives 2.
    std::function<bool (const int&)> accepts;
    std::optional<int> expected; // none: advance answers false
};

TEST (RangeTraverserTest, StepsSkipsAndWrapsOnce)
{
    const auto only = [] (int wanted) { return [wanted] (const int& i) { return i == wanted; }; };
    // The start index is tried last, and only after a wrap. Forward from 2 in a range of 5 the
    // candidates are 3, 4, 0, 1 and then 2 itself, so a filter that takes only 2 succeeds with
    // wrap and fails without it. A start outside the range, such as 5 of 5, and an empty or
    // negative count answer false.
    const TraverseCase cases[] = {
        {"forward from the last, no wrap", 5, false, true, 4, {}, std::nullopt},
        {"forward from the last, wrap", 5, true, true, 4, {}, 0},
        {"forward in the middle", 5, false, true, 1, {}, 2},
        {"backward from 0, wrap, only 3", 5, true, false, 0, only (3), 3},
        {"backward skips rejected", 5, false, false, 4, only (1), 1},
        {"only the start accepted, wrap", 5, true, true, 2, only (2), 2},
        {"only the start accepted, no wrap", 5, false, true, 2, only (2), std::nullopt},
        {"nothing accepted, wrap", 5, true, true, 2, [] (const int&) { return false; }, std::nullopt},
        {"index outside the range", 5, true, true, 5, {}, std::nullopt},
        {"count 0", 0, true, true, 0, {}, std::nullopt},
        {"negative count", -3, true, false, 0, {}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        murt::RangeTraverser<int> traverser (c.count);
        traverser.wrap = c.wrap;
        int index = c.from;
        const bool moved = traverser.advance (c.forward, index, c.accepts);
        EXPECT_EQ (moved, c.expected.has_value()) << c.name;
        // Both sides are tested because EXPECT_EQ lets the test go on after a mismatch, and an
        // empty `expected` must not be dereferenced.
        if (moved && c.expected)
        {
            EXPECT_EQ (index, *c.expected) << c.name;
        }
    }
}

TEST (RangeTraverserTest, KeepsItsCountWhenTheCallersVariableIsGone)
{
    auto count = std::make_unique<int> (3);
    murt::RangeTraverser<int> traverser (*count);
    *count = 100;
    // The value is changed before its storage is freed, so a kept reference could no longer yield
    // 3. With 3 kept, index 2 is the last one and the step wraps to 0; with 100 it would go to 3.
    count.reset();
    traverser.wrap = true;
    int index = 2;
    ASSERT_TRUE (traverser.advance (true, index));
    EXPECT_EQ (index, 0);
}

TEST (RangeTraverserTest, AWrapAsksForTheRangeAgain)
{
    int end = 4;
    murt::RangeTraverser<int> traverser ([&end] { return juce::Range<int> (0, end); });
    traverser.wrap = true;
    int index = 3;
    // The range shrinks once the first pass has looked: the wrap starts from the new one.
    ASSERT_TRUE (traverser.advance (false, index,
                                    [&end] (const int& i)
                                    {
                                        end = 2;
                                        return i == 1;
                                    }));
    EXPECT_EQ (index, 1);
}

//==============================================================================
struct CornerCase
{
    const char* name;
    juce::Rectangle<float> area;
    // The first radius is the top-left corner and the fourth the bottom-right: {8, 0, 0, 8} leaves
    // pixels (39, 0) and (0, 19) covered.
    zq::CornerRadii radii;
    std::vector<std::pair<juce::Point<int>, bool>> probes; // pixel, covered
};

TEST (RoundedRectangleTest, EachCornerHasItsOwnLimitedRadius)
{
    // For the offset rectangle with radius 6, the top-left arc is centred on (16, 16). The middle
    // of pixel (10, 10) lies about 7.8 away and so outside the arc, while pixel (9, 20) is left of
    // the rectangle's edge at x = 10.
    const CornerCase cases[] = {
        {"square", {0, 0, 40, 20}, {}, {{{0, 0}, true}, {{39, 0}, true}, {{0, 19}, true}, {{39, 19}, true}}},
        {"top-left and bottom-right",
         {0, 0, 40, 20},
         {8, 0, 0, 8},
         {{{0, 0}, false}, {{39, 0}, true}, {{0, 19}, true}, {{39, 19}, false}, {{4, 4}, true}}},
        {"negative is square", {0, 0, 40, 20}, {-5, -5, -5, -5}, {{{0, 0}, true}, {{39, 19}, true}}},
        // Radius 5 on a 10 by 4 rectangle becomes 2: round ends, a straight middle.
        {"limited to half the shorter side",
         {0, 0, 10, 4},
         {5, 5, 5, 5},
         {{{0, 0}, false}, {{9, 3}, false}, {{5, 0}, true}, {{5, 3}, true}, {{0, 2}, true}}},
        {"offset rectangle",
         {10, 10, 20, 20},
         {6, 6, 6, 6},
         {{{10, 10}, false}, {{9, 20}, false}, {{20, 20}, true}}},
    };
    for (const auto& c : cases)
    {
        const auto image = widgettest::paintInto (
            48, 32,
            [&c] (juce::Graphics& g) { zq::fillRoundedRectangle (g, juce::Colours::red, c.area, c.radii); });
        for (const auto& [pixel, expected] : c.probes)
            EXPECT_EQ (covered (image, pixel.x, pixel.y), expected) << c.name << " at " << pixel.toString();
    }
}

TEST (RoundedRectangleTest, PlainRectangleIsFourStraightEdges)
{
    juce::Path path;
    zq::addRoundedRectangle (path, {2, 3, 10, 6}, {});
    EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (2, 3, 10, 6));
    // JUCE stores the closing of a sub-path as an element of its own, so four straight edges show
    // up as three lineTo elements.
    int segments = 0;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
            ++segments;
    EXPECT_EQ (segments, 3) << "three lines and the closing edge";
}

TEST (RoundedRectangleTest, TheCallersColourAndClipSurvive)
{
    const auto image =
        widgettest::paintInto (20, 10,
                               [] (juce::Graphics& g)
                               {
                                   g.setColour (juce::Colours::blue);
                                   zq::fillRoundedRectangle (g, juce::Colours::red, {0, 0, 10, 10}, {});
                                   // No colour is set again before this fill. It comes out blue at
                                   // x = 15 only if the helper put the earlier colour back and
                                   // left no clip on the 10 by 10 area it filled.
                                   g.fillRect (10, 0, 10, 10);
                               });
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (15, 5), juce::Colours::blue);
}

//==============================================================================
TEST (FlatScrollBarTest, MinimumThumbSizeAddsTheInsetsAlongTheBar)
{
    // The expected size is the larger of 10 and the thumb's thickness, plus the insets at its two
    // ends. Vertical, 30 wide, insets 3 left and 4 right: 30 - 7 = 23, plus 1 + 5 along the bar
    // gives 29. At 12 wide with insets of 2 the thickness is only 8, so 10 + 4 = 14.
    struct Case
    {
        bool vertical;
        juce::Rectangle<int> bounds;
        juce::BorderSize<int> insets; // top, left, bottom, right
        int expected;
    } cases[] = {
        {true, {0, 0, 12, 100}, {2, 2, 2, 2}, 14},
        {true, {0, 0, 30, 100}, {1, 3, 5, 4}, 23 + 6},
        {false, {0, 0, 100, 12}, {2, 2, 2, 2}, 14},
        {false, {0, 0, 100, 30}, {1, 3, 5, 4}, 24 + 7},
        {true, {0, 0, 4, 100}, {}, 10},
    };
    for (const auto& c : cases)
    {
        murt::FlatScrollBarLookAndFeel look;
        look.setThumbInsets (c.insets);
        juce::ScrollBar bar (c.vertical);
        bar.setBounds (c.bounds);
        EXPECT_EQ (look.getMinimumScrollbarThumbSize (bar), c.expected) << c.bounds.toString();
        EXPECT_EQ (look.getScrollbarButtonSize (bar),
                   c.vertical ? c.bounds.getWidth() : c.bounds.getHeight());
    }
    murt::FlatScrollBarLookAndFeel look;
    EXPECT_EQ (look.getDefaultScrollbarWidth(), 12);
    EXPECT_FALSE (look.areScrollbarButtonsVisible());
}

TEST (FlatScrollBarTest, DrawsTrackAndInsetRoundedThumbInTheBarsColours)
{
    murt::FlatScrollBarLookAndFeel look;
    look.setThumbInsets ({2, 2, 2, 2});
    look.setCornerRadii ({3, 3, 3, 3});
    const juce::Colour background (0xff202020), track (0xff404040), thumb (0xff0000ff);

    // Without a track colour the track takes the bar's background colour. Mouse over and mouse
    // down each lay translucent white over the thumb, and down wins when both are set. A disabled
    // bar shows the track where the thumb would be.
    struct Case
    {
        const char* name;
        bool trackSet, enabled, over, down;
        juce::Colour trackExpected, thumbExpected;
    } cases[] = {
        {"background as track", false, true, false, false, background, thumb},
        {"track colour set", true, true, false, false, track, thumb},
        {"mouse over", false, true, true, false, background, thumb.overlaidWith (juce::Colour (0x1affffffu))},
        {"mouse down wins", false, true, true, true, background,
         thumb.overlaidWith (juce::Colour (0x33ffffffu))},
        {"disabled: track only", false, false, false, false, background, background},
    };
    for (const auto& c : cases)
    {
        juce::ScrollBar bar (true);
        bar.setLookAndFeel (&look);
        bar.setBounds (0, 0, 12, 100);
        bar.setColour (juce::ScrollBar::backgroundColourId, background);
        bar.setColour (juce::ScrollBar::thumbColourId, thumb);
        if (c.trackSet)
            bar.setColour (juce::ScrollBar::trackColourId, track);
        bar.setEnabled (c.enabled);
        const auto image = widgettest::paintInto (
            12, 100,
            [&] (juce::Graphics& g)
            { look.drawScrollbar (g, bar, 0, 0, 12, 100, true, 20, 40, c.over, c.down); });
        // The thumb runs from y = 20 for 40 pixels; insets of 2 shrink it to y 22 to 58 and x 2 to
        // 10. So (6, 40) is inside, (1, 40) and (6, 21) lie in the insets, and (2, 22) is the
        // corner pixel that the radius of 3 cuts.
        EXPECT_EQ (image.getPixelAt (6, 10), c.trackExpected) << c.name << ": track above the thumb";
        EXPECT_EQ (image.getPixelAt (6, 40), c.thumbExpected) << c.name << ": thumb middle";
        EXPECT_EQ (image.getPixelAt (1, 40), c.trackExpected) << c.name << ": left inset";
        EXPECT_EQ (image.getPixelAt (6, 21), c.trackExpected) << c.name << ": top inset";
        EXPECT_FALSE (covered (image, 0, 0)) << c.name << ": rounded track corner";
        // A disabled bar expects the background colour for the thumb too, so its corner pixel
        // would equal that and EXPECT_NE would fail.
        if (c.enabled)
        {
            EXPECT_NE (image.getPixelAt (2, 22), c.thumbExpected) << c.name << ": rounded thumb corner";
        }
        bar.setLookAndFeel (nullptr);
    }
}

//==============================================================================
TEST (LambdaMouseListenerTest, EachCallbackReachesItsOwnFunction)
{
    murt::LambdaMouseListener listener;
    std::vector<std::string> calls;
    const auto record = [&calls] (const char* name)
    { return [&calls, name] (const juce::MouseEvent&) { calls.emplace_back (name); }; };
    listener.onMouseDown = record ("down");
    listener.onMouseUp = record ("up");
    listener.onMouseWheelMove = [&calls] (const juce::MouseEvent&, const juce::MouseWheelDetails& w)
    { calls.push_back ("wheel " + std::to_string (w.deltaY)); };
    listener.onMouseMagnify = [&calls] (const juce::MouseEvent&, float scale)
    { calls.push_back ("magnify " + std::to_string (scale)); };

    juce::Component component;
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, &component, &component, juce::Time(), {}, juce::Time(), 1, false);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.5f;
    // Unset functions are simply skipped.
    listener.mouseMove (e);
    listener.mouseEnter (e);
    listener.mouseExit (e);
    listener.mouseDrag (e);
    listener.mouseDoubleClick (e);
    listener.mouseDown (e);
    listener.mouseUp (e);
    listener.mouseWheelMove (e, wheel);
    listener.mouseMagnify (e, 2.0f);
    // Comparing the whole list checks the order and also that the five callbacks without a
    // function added nothing. std::to_string prints six decimals, and 0.5 and 2 are exact in
    // binary, so the texts are exact.
    EXPECT_EQ (calls, (std::vector<std::string>{"down", "up", "wheel 0.500000", "magnify 2.000000"}));
}
} // namespace
