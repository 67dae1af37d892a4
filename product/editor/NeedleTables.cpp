/*
 * Turns a level in dB into a needle position on the straight line through two neighbouring points
 * of the design's table. The tables are constants with static storage, so the views handed out
 * stay valid for the whole run. Each needs at least two points with strictly rising dB values,
 * because the interpolation divides by their difference.
 */
#include "product/editor/NeedleTables.h"

namespace desk
{
namespace
{
// Each design's scale as printed on its face: (dB, needle frame) in rising order.
constexpr NeedlePoint tapePoints[] = {{-20, 63}, {-10, 80}, {-7, 99}, {-5, 115}, {-3, 140},
                                      {-1, 171}, {0, 190},  {1, 211}, {2, 234},  {3, 256}};
constexpr NeedlePoint n80Points[] = {{-20, 61}, {-10, 82}, {-7, 100}, {-5, 117}, {-3, 140}, {-2, 153},
                                     {-1, 169}, {0, 186},  {1, 204},  {2, 226},  {3, 249}};
constexpr NeedlePoint s4000Points[] = {{-20, 62}, {-10, 78}, {-7, 96}, {-5, 113}, {-3, 139},
                                       {-1, 172}, {0, 191},  {1, 213}, {2, 235},  {3, 256}};
constexpr NeedlePoint t88Points[] = {{-20, 91}, {-10, 109}, {-7, 125}, {-5, 143}, {-3, 167},
                                     {-1, 191}, {1, 212},   {3, 230},  {5, 247}};

template <int N>
constexpr NeedlePoints pointsOf (const NeedlePoint (&points)[N])
{
    return {points, N};
}
} // namespace

NeedlePoints getNeedlePoints (NeedleTable table) noexcept
{
    switch (table)
    {
        case NeedleTable::tape:
            return pointsOf (tapePoints);
        case NeedleTable::n80:
            return pointsOf (n80Points);
        case NeedleTable::s4000:
            return pointsOf (s4000Points);
        case NeedleTable::t88:
            return pointsOf (t88Points);
    }
    return pointsOf (tapePoints);
}

float needlePosition (NeedleTable table, float levelDb) noexcept
{
    const auto t = getNeedlePoints (table);
    int i = 0;
    // Searches from the top for a segment whose lower point lies under the level; a level at or
    // below the first point, or NaN, keeps segment 0. On the tape table, -4 dB picks (-5, 115) to
    // (-3, 140) and gives 115 + 25 * 1 / 2 = 127.5.
    for (int k = t.count - 2; k >= 0; --k)
        if (levelDb > t.points[k].db)
        {
            i = k;
            break;
        }
    const auto& a = t.points[i];
    const auto& b = t.points[i + 1];
    if (levelDb == a.db)
        return a.frame;
    if (levelDb == b.db)
        return b.frame;
    return a.frame + (b.frame - a.frame) * (levelDb - a.db) / (b.db - a.db);
}
} // namespace desk
