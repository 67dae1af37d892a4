/*
 * Checks the arithmetic behind placing, dragging, resizing and tiling a note, with plain numbers
 * and no component. A note is described by its centre and height, from which scale and bounds
 * follow; dragging gives back a centre and resizing a height, so both results can go straight into
 * placing again. Each table holds worked cases, including sizes that do not fit.
 */
#include "family/QuibsScribbleGeometry.h"

#include <gtest/gtest.h>

namespace geo = QuibsScribbleGeometry;
using Rect = juce::Rectangle<int>;

TEST (QuibsScribbleGeometry, PlacesTheNoteCentredAtItsClampedHeight)
{
    struct Case
    {
        const char* name;
        juce::Point<int> centre;
        float height;
        int naturalWidth, naturalHeight;
        float scale;
        Rect bounds;
    };
    // A tape start 20 points high.
    const Case cases[] = {
        {"29.5 points: scale 1.475", {400, 300}, 29.5f, 100, 20, 1.475f, {326, 285, 148, 30}},
        {"below 17 shows at 17", {400, 300}, 5.0f, 100, 20, 0.85f, {358, 292, 85, 17}},
        {"above 42 shows at 42", {400, 300}, 80.0f, 100, 20, 2.1f, {295, 279, 210, 42}},
        {"an odd size rounds up and halves down", {0, 0}, 20.0f, 33, 20, 1.0f, {-16, -10, 33, 20}},
        {"an empty text: start and end only", {50, 50}, 20.0f, 12, 20, 1.0f, {44, 40, 12, 20}},
    };
    // The first case in full: 29.5 / 20 = 1.475, so the width 147.5 becomes 148 and the height
    // 29.5 becomes 30; the top-left is (400 - 74, 300 - 15) = (326, 285). For the odd width 33,
    // half is 16, which puts x at -16.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto p = geo::place (c.centre, c.height, c.naturalWidth, c.naturalHeight, 20.0f);
        EXPECT_FLOAT_EQ (p.scale, c.scale);
        EXPECT_EQ (p.bounds, c.bounds);
    }
}

TEST (QuibsScribbleGeometry, DragKeepsTheTopLeftInsideTheArea)
{
    struct Case
    {
        const char* name;
        Rect boundsAtPress, area;
        juce::Point<int> offset;
        juce::Point<int> centre;
    };
    const Case cases[] = {
        {"inside", {326, 285, 148, 30}, {0, 0, 900, 520}, {10, -20}, {410, 280}},
        {"far right: top-left at 752", {326, 285, 148, 30}, {0, 0, 900, 520}, {1000, 0}, {826, 300}},
        {"far left and up", {326, 285, 148, 30}, {0, 40, 900, 520}, {-1000, -1000}, {74, 55}},
        {"bottom edge", {326, 285, 148, 30}, {0, 0, 900, 520}, {0, 1000}, {400, 505}},
        {"wider than the area: top-left at its corner",
         {10, 20, 300, 30},
         {50, 0, 200, 520},
         {400, 5},
         {200, 40}},
        {"taller than the area: top-left at its corner",
         {10, 20, 100, 80},
         {0, 30, 900, 40},
         {5, -100},
         {65, 70}},
    };
    // Far right, the top-left stops at 900 - 148 = 752 and the centre is 752 + 74 = 826. A
    // 300-wide note in a 200-wide area starts at the area's x 50, so its centre is 50 + 150 = 200.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto centre = geo::dragCentre (c.boundsAtPress, c.area, c.offset);
        EXPECT_EQ (centre, c.centre);
        // Placing the note at the new centre puts its top-left where the drag left it.
        const auto placed =
            geo::place (centre, 20.0f, c.boundsAtPress.getWidth(), c.boundsAtPress.getHeight(), 20.0f);
        // Only the top-left has to be inside: a note larger than the area reaches past its right
        // or bottom edge.
        EXPECT_TRUE (c.area.contains (placed.bounds.getTopLeft()));
    }
}

TEST (QuibsScribbleGeometry, ResizeCountsTheOffsetTwiceAndClamps)
{
    struct Case
    {
        const char* name;
        juce::Point<int> offset;
        float height;
    };
    // The 148 x 30 note of natural size 100 x 20 with a 20-point tape start.
    const Case cases[] = {
        {"10 down: ratio 2.5, clamped to 42", {0, 10}, 42.0f},
        {"2 down: height ratio 1.7", {0, 2}, 34.0f},
        {"6 right: width ratio 1.6", {6, 0}, 32.0f},
        {"shrink both: the larger ratio wins", {-30, -10}, 17.6f},
        {"far up and left: clamped to 17", {-200, -200}, 17.0f},
        {"no move: the height's 1.5", {0, 0}, 30.0f},
    };
    // Each ratio is the pressed size plus twice the offset, over the natural size. Shrinking by
    // (-30, -10) gives (148 - 60) / 100 = 0.88 and (30 - 20) / 20 = 0.5; the larger, times 20, is
    // 17.6. The limits of 17 and 42 apply last.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FLOAT_EQ (geo::resizedHeight ({326, 285, 148, 30}, c.offset, 100, 20, 20.0f), c.height);
    }
}

TEST (QuibsScribbleGeometry, SizeMenuAndTapeTiling)
{
    // Even steps of (42 - 17) / 4 = 6.25, indexed by the menu id less 4.
    const float heights[] = {17.0f, 23.25f, 29.5f, 35.75f, 42.0f};
    for (int id = 4; id <= 8; ++id)
        EXPECT_FLOAT_EQ (geo::menuHeight (id), heights[id - 4]);

    struct Case
    {
        const char* name;
        int startWidth, middleWidth, textWidth;
        std::vector<std::pair<int, int>> pieces; // x, width
        int endX;
    };
    const Case cases[] = {
        {"one piece", 10, 8, 3, {{9, 6}}, 13},
        {"pieces overlap by one point", 10, 4, 5, {{9, 4}, {12, 4}, {15, 2}}, 15},
        {"empty text still bridges start and end", 10, 8, 0, {{9, 3}}, 10},
        {"narrowest middle", 6, 2, 2, {{5, 2}, {6, 2}, {7, 2}, {8, 2}}, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // With widths 10, 4 and text 5, the first piece starts at 9, on the start's last point,
        // and the next ones follow every 4 - 1 = 3 points. The last is cut to end 2 points past
        // `endX`, at 17, where the tape's end overlaps it. A middle of 2 advances by just 1.
        const auto tiling = geo::tileTape (c.startWidth, c.middleWidth, c.textWidth);
        // Copied into pairs, which the test can compare and print as a whole.
        std::vector<std::pair<int, int>> pieces;
        for (const auto& p : tiling.pieces)
            pieces.push_back ({p.x, p.width});
        EXPECT_EQ (pieces, c.pieces);
        EXPECT_EQ (tiling.endX, c.endX) << "the end sits at natural width - end width";
        EXPECT_EQ (tiling.endX, c.startWidth + c.textWidth);
    }
}
