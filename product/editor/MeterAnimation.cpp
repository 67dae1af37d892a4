#include "product/editor/MeterAnimation.h"

#include <cmath>

namespace desk
{
namespace
{
// Rounds to the nearest integer, a half to the even neighbour (as the FPU does by default).
int roundHalfToEven (float value) noexcept
{
    return static_cast<int> (std::nearbyint (value));
}
} // namespace

int needleFrameFor (int table, float levelDb) noexcept
{
    if (table < 0 || table >= numNeedleTables)
        return lowestNeedleFrame;
    const float frame = needlePosition (static_cast<NeedleTable> (table), levelDb);
    if (std::isnan (frame))
        return lowestNeedleFrame;
    if (frame >= static_cast<float> (highestNeedleFrame))
        return highestNeedleFrame;
    if (frame <= static_cast<float> (lowestNeedleFrame))
        return lowestNeedleFrame;
    const int rounded = roundHalfToEven (frame);
    return rounded < lowestNeedleFrame ? lowestNeedleFrame
                                       : (rounded > highestNeedleFrame ? highestNeedleFrame : rounded);
}
} // namespace desk
