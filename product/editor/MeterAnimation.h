#pragma once

#include "product/editor/NeedleTables.h"

// The meters' needles, apart from the sprites they move: a meter level to the needle frame
// shown. Message thread.
namespace desk
{
/** The needle frame for a level in dB: piecewise linear through the table's points (the end
    segments extrapolate), rounded half to even, limited to 36..256. */
int needleFrameFor (int table, float levelDb) noexcept;
} // namespace desk
