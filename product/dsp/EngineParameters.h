#pragma once

#include <cstdint>

// Engine parameters: the static per-effect-type tables that describe an effect's parameters in
// engine units (dB, percent, choice numbers) and the conversion between engine values and the
// normalised 0..1 values of hosts and widgets.
// Thread: any; the tables are static and read-only, the conversions are pure and allocate nothing.

// Value of "off" (map types 3, 9, 10) and the answer for an effect type without a table.
constexpr float engineValueOff = -1000.0f;

// The desk's effect type (ConsoleTape).
constexpr int consoleTapeEffectTypeId = 407;

// How a normalised value maps onto a row's engine range.
enum EngineMapType : std::uint32_t
{
    mapLinear = 0,
    mapExponential = 1,
    mapStepped = 2,
    mapLinearWithOff = 3,
    mapExponentialWithEnds = 4,
    mapBipolarLinear = 5,
    mapBipolarExponential = 6,
    mapReverseExponential = 7,
    mapExponentialAroundOne = 8,
    mapTwoSlopeLinear = 9,
    mapFader = 10
};

// One row of an effect type's parameter table; a parameter's engine index is its row number.
// Only the map type and the range take part in conversions.
struct EngineParameterInfo
{
    std::uint32_t mapType; // EngineMapType; a type above 10 converts like mapLinear
    float minimum;
    float maximum;
    const char* name;
    const char* unit; // may be null

    // Engine value of a normalised value; the normalised value is not clamped (values outside
    // 0..1 extrapolate by the row's formula).
    float fromNormalised (float normalised) const;

    // Clamps `value` in place as the map type prescribes, then answers its normalised value.
    float toNormalised (float& value) const;
};

// First row of the table of an effect type, or null when the type has no table.
const EngineParameterInfo* engineParameterTable (int effectTypeId);

// The framework's engine parameters convert through these (declared again, with the same
// signatures, on the framework's side). engineIndex must be a row of the type's table; both
// answer engineValueOff (-1000) for an effect type without a table. The caller's value is not
// changed.
float engineParameterToNormalised (int effectTypeId, int engineIndex, float value);
float engineParameterFromNormalised (int effectTypeId, int engineIndex, float normalised);
