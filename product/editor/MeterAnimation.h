#pragma once

// The meters' needles, apart from the sprites they move: the needle tables that map a meter
// level to a needle frame. Message thread.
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

/** The needle frame for a level in dB: piecewise linear through the table's points (the end
    segments extrapolate), rounded half to even, limited to 36..256. */
int needleFrameFor (int table, float levelDb) noexcept;
} // namespace desk
