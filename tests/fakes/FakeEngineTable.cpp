/*
 * Implements the engine's two value conversions from a small constant table instead of a real
 * engine. Both functions look up a row with findRow() and then apply that row's mapping, one in
 * each direction. A foreign effect type or an index outside the table gives -1000.
 */
#include "tests/fakes/FakeEngineTable.h"

#include "framework/plugin/EngineValueMapping.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float noTable = -1000.0f;

enum class Map
{
    linear,
    exponential,
    linearWithOff
};

struct Row
{
    Map map;
    float minimum, maximum;
};

// Indexed directly by the engine index, so the order must match the fake::Row constants.
constexpr Row rows[fake::numRows] = {
    {Map::linear, -12.0f, 12.0f},
    {Map::exponential, 20.0f, 20000.0f},
    {Map::linear, 0.1f, 10.0f},
    {Map::linearWithOff, -24.0f, 6.0f},
};

const Row* findRow (int effectTypeId, int engineIndex)
{
    if (effectTypeId != fake::effectTypeId || engineIndex < 0 || engineIndex >= fake::numRows)
        return nullptr;
    return &rows[engineIndex];
}
} // namespace

float engineParameterToNormalised (int effectTypeId, int engineIndex, float value)
{
    const auto* row = findRow (effectTypeId, engineIndex);
    if (row == nullptr)
        return noTable;

    switch (row->map)
    {
        case Map::linear:
            value = std::clamp (value, row->minimum, row->maximum);
            return (value - row->minimum) / (row->maximum - row->minimum);
        // Equal ratios take equal steps: 632.5 Hz is 31.6 times the minimum, the square root of
        // the full ratio of 1000, so it maps to 0.5. Clamping first keeps the logarithm's argument
        // at 1 or more.
        case Map::exponential:
            value = std::clamp (value, row->minimum, row->maximum);
            return std::log (value / row->minimum) / std::log (row->maximum / row->minimum);
        // Values below the minimum count as off and share 0 with the minimum itself. Hence -24
        // does not survive a round trip: it becomes 0, which converts back to -1000.
        case Map::linearWithOff:
            value = std::min (value, row->maximum);
            return value < row->minimum ? 0.0f : (value - row->minimum) / (row->maximum - row->minimum);
    }
    return noTable;
}

float engineParameterFromNormalised (int effectTypeId, int engineIndex, float normalised)
{
    const auto* row = findRow (effectTypeId, engineIndex);
    if (row == nullptr)
        return noTable;

    switch (row->map)
    {
        // The position is not clamped here, unlike the value in the other direction.
        case Map::linear:
            return row->minimum + (row->maximum - row->minimum) * normalised;
        case Map::exponential:
            return row->minimum * std::pow (row->maximum / row->minimum, normalised);
        case Map::linearWithOff:
            return normalised <= 0.0f ? -1000.0f : row->minimum + (row->maximum - row->minimum) * normalised;
    }
    return noTable;
}
