#pragma once

// The meters' scales as data: for each design, the (dB, needle frame) points its face prints.
// Plain C++ without JUCE: the editor's needles and the art generator's printed scales read the
// same points, so a mark is printed where the needle stops for its level.
namespace desk
{
/** Needle tables, one per meter design. */
enum class NeedleTable : int
{
    tape = 0,
    n80 = 1,
    s4000 = 2,
    t88 = 3
};
constexpr int numNeedleTables = 4;

/** The needle frames a box holds: below the lowest the needle rests there. */
constexpr int lowestNeedleFrame = 36, highestNeedleFrame = 256;

struct NeedlePoint
{
    float db, frame;
};

struct NeedlePoints
{
    const NeedlePoint* points;
    int count;

    const NeedlePoint* begin() const noexcept { return points; }
    const NeedlePoint* end() const noexcept { return points + count; }
    const NeedlePoint& front() const noexcept { return points[0]; }
    const NeedlePoint& back() const noexcept { return points[count - 1]; }
};

/** A design's printed points in rising order. */
NeedlePoints getNeedlePoints (NeedleTable table) noexcept;

/** The needle position for a level in dB, neither rounded nor limited: piecewise linear through
    the table's points, the end segments extrapolated. NaN for NaN. */
float needlePosition (NeedleTable table, float levelDb) noexcept;
} // namespace desk
