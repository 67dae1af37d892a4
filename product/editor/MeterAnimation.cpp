#include "product/editor/MeterAnimation.h"

#include <cmath>

namespace desk
{
namespace
{
struct Point
{
    float db, frame;
};

struct Table
{
    const Point* points;
    int count;
};

// Each design's scale as printed on its face: (dB, needle frame) in rising order.
constexpr Point tapePoints[] = {{-20, 63}, {-10, 80}, {-7, 99}, {-5, 115}, {-3, 140},
                                {-1, 171}, {0, 190},  {1, 211}, {2, 234},  {3, 256}};
constexpr Point n80Points[] = {{-20, 61}, {-10, 82}, {-7, 100}, {-5, 117}, {-3, 140}, {-2, 153},
                               {-1, 169}, {0, 186},  {1, 204},  {2, 226},  {3, 249}};
constexpr Point s4000Points[] = {{-20, 62}, {-10, 78}, {-7, 96}, {-5, 113}, {-3, 139},
                                 {-1, 172}, {0, 191},  {1, 213}, {2, 235},  {3, 256}};
constexpr Point t88Points[] = {{-20, 91}, {-10, 109}, {-7, 125}, {-5, 143}, {-3, 167},
                               {-1, 191}, {1, 212},   {3, 230},  {5, 247}};

constexpr Table tables[] = {{tapePoints, 10}, {n80Points, 11}, {s4000Points, 10}, {t88Points, 9}};

constexpr int lowestFrame = 36, highestFrame = 256;

// Rounds to the nearest integer, a half to the even neighbour (as the FPU does by default).
int roundHalfToEven (float value) noexcept
{
    return static_cast<int> (std::nearbyint (value));
}
} // namespace

int needleFrameFor (int table, float levelDb) noexcept
{
    if (table < 0 || table > 3)
        return lowestFrame;
    const auto& t = tables[table];
    int i = 0;
    for (int k = t.count - 2; k >= 0; --k)
        if (levelDb > t.points[k].db)
        {
            i = k;
            break;
        }
    const auto& a = t.points[i];
    const auto& b = t.points[i + 1];
    float frame;
    if (levelDb == a.db)
        frame = a.frame;
    else if (levelDb == b.db)
        frame = b.frame;
    else
        frame = a.frame + (b.frame - a.frame) * (levelDb - a.db) / (b.db - a.db);
    if (std::isnan (frame))
        return lowestFrame;
    if (frame >= static_cast<float> (highestFrame))
        return highestFrame;
    if (frame <= static_cast<float> (lowestFrame))
        return lowestFrame;
    const int rounded = roundHalfToEven (frame);
    return rounded < lowestFrame ? lowestFrame : (rounded > highestFrame ? highestFrame : rounded);
}
} // namespace desk
