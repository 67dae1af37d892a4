/*
 * Checks the conversion between normalised values and engine values against tables of expected
 * numbers. The first tests build single EngineParameterInfo rows and call their methods; later
 * ones go through the functions that find a row by effect type and index, including the desk's own
 * table. The last tests use a small counting effect to pin down when TEffect resets and what its
 * base operations answer.
 */
#include "product/dsp/EngineParameters.h"

#include "product/dsp/TEffect.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Only type and range matter to the conversions, so each case shares a dummy name and has no unit.
EngineParameterInfo row (std::uint32_t type, float min, float max)
{
    return {type, min, max, "test", nullptr};
}

// One conversion to engine units. The type is a plain number rather than an enumerator, so the
// table can also hold types that have no map, such as 11 and 42.
struct FromCase
{
    std::uint32_t type;
    float min, max, normalised, expected;
};

// Every map type from normalised to engine, with the ends, the middle and values beyond 0..1.
const FromCase fromCases[] = {
    {mapLinear, -6, 6, 0.5f, 0},
    {mapLinear, -6, 6, 1.5f, 12}, // no clamping of n
    {mapExponential, 20, 20000, 0, 20},
    {mapExponential, 20, 20000, 1, 20000},
    {mapExponential, 20, 20000, 0.5f, 632.45553f},
    {mapStepped, 0, 2, 0.25f, 1},
    {mapStepped, 0, 2, 0.75f, 2}, // half rounds away from 0
    {mapStepped, 0, 2, 0.2f, 0},
    {mapStepped, -2, 0, 0.25f, -2}, // -1.5 rounds to -2
    {mapLinearWithOff, -24, 6, 0, -1000},
    {mapLinearWithOff, -24, 6, -0.5f, -1000},
    {mapLinearWithOff, -24, 6, 0.5f, -9},
    {mapLinearWithOff, -24, 6, 1, 6},
    {mapExponentialWithEnds, 20, 20000, 0, 0},
    {mapExponentialWithEnds, 20, 20000, 1, 1000},
    {mapExponentialWithEnds, 20, 20000, 0.5f, 632.45553f},
    {mapBipolarLinear, -12, 12, 0, -12},
    {mapBipolarLinear, -12, 12, 0.5f, 0},
    {mapBipolarLinear, -12, 12, 1, 12},
    {mapBipolarLinear, -12, 12, 0.75f, 6},
    {mapBipolarExponential, 1, 100, 0.5f, 0},
    {mapBipolarExponential, 1, 100, 1, 100},
    {mapBipolarExponential, 1, 100, 0, -100},
    {mapBipolarExponential, 1, 100, 0.75f, 10},
    {mapReverseExponential, 1, 100, 0, 1},
    {mapReverseExponential, 1, 100, 1, 100},
    {mapReverseExponential, 1, 100, 0.5f, 91},
    {mapExponentialAroundOne, 0.1f, 10, 0.5f, 1},
    {mapExponentialAroundOne, 0.1f, 10, 0, 0.1f},
    {mapExponentialAroundOne, 0.1f, 10, 1, 10},
    {mapExponentialAroundOne, 0.1f, 10, 0.25f, 0.31622777f},
    {mapTwoSlopeLinear, 0, 30, 0, -1000},
    {mapTwoSlopeLinear, 0, 30, -0.5f, -20}, // only n = 0 is off
    {mapTwoSlopeLinear, 0, 30, 0.25f, 10},
    {mapTwoSlopeLinear, 0, 30, 0.5f, 20},
    {mapTwoSlopeLinear, 0, 30, 1, 30},
    {mapFader, -60, 12, 0, -1000},
    {mapFader, -60, 12, 0.7777778f, 0},
    {mapFader, -60, 12, 1, 12},
    {mapFader, -60, 12, 7.0f / 18.0f, -30},
    {11, 0, 10, 0.3f, 3},
    {42, 0, 10, 1.2f, 12}, // unknown types convert linearly
};

// The expected numbers show the curves. mapTwoSlopeLinear over 0..30 climbs to 20 in the first
// half and only 10 more in the second. mapFader over -60..12 reaches 0 at 7/9, so half of that,
// 7/18, gives -30. mapReverseExponential over 1..100 mirrors the exponential: 1 + 100 - 10 = 91 in
// the middle.
TEST (EngineParameters, FromNormalisedFollowsEachMapType)
{
    for (const auto& c : fromCases)
    {
        const auto r = row (c.type, c.min, c.max);
        // The tolerance grows with the expected value: 1e-5 at 0, but about 0.01 at -1000, where a
        // fixed 1e-5 would be finer than a float can resolve.
        EXPECT_NEAR (r.fromNormalised (c.normalised), c.expected, 1e-5f * (1.0f + std::fabs (c.expected)))
            << "type " << c.type << " over " << c.min << ".." << c.max << " at n = " << c.normalised;
    }
}

// One conversion from engine units. Clamped is what the argument must hold after the call,
// normalised is what the call must return.
struct ToCase
{
    std::uint32_t type;
    float min, max, value, clamped, normalised;
};

// Clamping differs by type. The bipolar exponential over 1..100 accepts -100..100, and 0.5, being
// closer to zero than the minimum, stays as it is and maps to the middle. The two-slope and fader
// types leave values below the minimum alone, so -5 and -70 survive although they normalise to 0;
// values above the maximum are still pulled down.
const ToCase toCases[] = {
    {mapLinear, -6, 6, 9, 6, 1},
    {mapLinear, -6, 6, -3, -3, 0.25f},
    {mapLinear, 10, 0, 12, 10, 0},
    {mapLinear, 10, 0, -3, 0, 1}, // range given backwards
    {mapExponential, 20, 20000, 632.45553f, 632.45553f, 0.5f},
    {mapExponential, 20, 20000, 10, 20, 0},
    {mapStepped, 0, 2, 1, 1, 0.5f},
    {mapStepped, 0, 2, 5, 2, 1},
    {mapLinearWithOff, -24, 6, -1000, -1000, 0}, // off passes the clamp
    {mapLinearWithOff, -24, 6, -24, -24, 0},
    {mapLinearWithOff, -24, 6, 10, 6, 1},
    {mapLinearWithOff, -24, 6, -9, -9, 0.5f},
    {mapExponentialWithEnds, 20, 20000, 30000, 20000, 1},
    {mapBipolarLinear, -12, 12, -12, -12, 0},
    {mapBipolarLinear, -12, 12, 0, 0, 0.5f},
    {mapBipolarLinear, -12, 12, 6, 6, 0.75f},
    {mapBipolarLinear, -12, 12, 20, 12, 1},
    {mapBipolarExponential, 1, 100, 0.5f, 0.5f, 0.5f},
    {mapBipolarExponential, 1, 100, 10, 10, 0.75f},
    {mapBipolarExponential, 1, 100, -100, -100, 0},
    {mapBipolarExponential, 1, 100, 200, 100, 1},
    {mapReverseExponential, 1, 100, 91, 91, 0.5f},
    {mapExponentialAroundOne, 0.1f, 10, 1, 1, 0.5f},
    {mapExponentialAroundOne, 0.1f, 10, 0.31622777f, 0.31622777f, 0.25f},
    {mapExponentialAroundOne, 0.1f, 10, 20, 10, 1},
    {mapTwoSlopeLinear, 0, 30, -5, -5, 0},
    {mapTwoSlopeLinear, 0, 30, 10, 10, 0.25f},
    {mapTwoSlopeLinear, 0, 30, 20, 20, 0.5f},
    {mapTwoSlopeLinear, 0, 30, 40, 30, 1},
    {mapFader, -60, 12, -70, -70, 0},
    {mapFader, -60, 12, 0, 0, 0.7777778f},
    {mapFader, -60, 12, -30, -30, 7.0f / 18.0f},
    {mapFader, -60, 12, 20, 12, 1},
    {11, 0, 10, 12, 10, 1},
};

TEST (EngineParameters, ToNormalisedClampsInPlaceThenConverts)
{
    for (const auto& c : toCases)
    {
        const auto r = row (c.type, c.min, c.max);
        // A copy, because toNormalised writes the clamped value back into its argument and the
        // case table is const.
        float v = c.value;
        const float n = r.toNormalised (v);
        const auto name = ::testing::Message() << "type " << c.type << " over " << c.min << ".." << c.max
                                               << " with v = " << c.value;
        EXPECT_NEAR (v, c.clamped, 1e-5f * (1.0f + std::fabs (c.clamped))) << name;
        // Normalised values lie in 0..1, so a fixed tolerance does here.
        EXPECT_NEAR (n, c.normalised, 2e-6f) << name;
    }
}

// mapStepped is left out because rounding loses the position: over 0..2, 0.2 becomes 0 and cannot
// come back.
TEST (EngineParameters, ContinuousMapTypesRoundTrip)
{
    const EngineParameterInfo rows[] = {
        row (mapLinear, -6, 6),
        row (mapExponential, 20, 20000),
        row (mapLinearWithOff, -24, 6),
        row (mapExponentialWithEnds, 20, 20000),
        row (mapBipolarLinear, -12, 12),
        row (mapBipolarExponential, 1, 100),
        row (mapReverseExponential, 1, 100),
        row (mapExponentialAroundOne, 0.1f, 10),
        row (mapTwoSlopeLinear, 0, 30),
        row (mapFader, -60, 12),
    };
    // The ends are left out too. At n = 1 mapExponentialWithEnds is expected to give 1000, while
    // 20000 is the value that normalises to 1, so that type does not round trip there.
    for (const auto& r : rows)
        for (float n : {0.1f, 0.3f, 0.6f, 0.9f})
        {
            float v = r.fromNormalised (n);
            EXPECT_NEAR (r.toNormalised (v), n, 1e-5f) << "type " << r.mapType << " at n = " << n;
        }
}

// Types 0, 406 and -1 have no table. Both directions then answer -1000, the number that also
// stands for off, so a caller cannot take the result of engineParameterToNormalised as lying in
// 0..1 without knowing that the type exists.
TEST (EngineParameters, EffectTypeWithoutTableAnswersOff)
{
    EXPECT_EQ (engineParameterTable (0), nullptr);
    EXPECT_EQ (engineParameterTable (406), nullptr);
    EXPECT_FLOAT_EQ (engineParameterToNormalised (406, 0, 0.5f), -1000.0f);
    EXPECT_FLOAT_EQ (engineParameterFromNormalised (-1, 3, 0.5f), -1000.0f);
}

// The desk's table, typed from its definition: every row's name, unit, map type and range, and
// what the row makes of the middle of its range and of values beyond both ends.
TEST (EngineParameters, DeskTableHasItsTwentyRows)
{
    const EngineParameterInfo* table = engineParameterTable (consoleTapeEffectTypeId);
    // The rows are read straight through this pointer below, so the test has to leave here when
    // there is no table.
    if (table == nullptr)
        GTEST_SKIP() << "the desk's table is not linked into this library yet";

    // In the order of the table's indices, which callers use to address a parameter; a row
    // inserted or moved shifts the ones after it. The value at half also tells rounding from
    // straight maps: Instance count covers 0..15, and its 7.5 becomes 8, while Meter calibration
    // lands exactly on -18.
    const struct
    {
        const char* name;
        const char* unit; // null: none
        std::uint32_t mapType;
        float minimum, maximum;
        float atHalf; // engine value of normalised 0.5
    } rows[] = {
        {"Console Power", nullptr, 2, 0, 1, 1},
        {"Console model", nullptr, 2, 0, 2, 1},
        {"Input Trim", "dB", 0, -6, 6, 0},
        {"Mic Pre On/Off", nullptr, 2, 0, 1, 1},
        {"Mix Level", "dB", 3, -24, 6, -9},
        {"Tolerance On/Off", nullptr, 2, 0, 1, 1},
        {"Instance count", nullptr, 2, 0, 15, 8},
        {"Meter Input VU/PPM", nullptr, 2, 0, 1, 1},
        {"Meter Output VU/PPM", nullptr, 2, 0, 1, 1},
        {"Tape Power", nullptr, 2, 0, 1, 1},
        {"Rec Level", "dB", 0, -24, 24, 0},
        {"Play Back Level", "dB", 0, -24, 24, 0},
        {"Tape Speed", nullptr, 2, 0, 2, 1},
        {"Bias", nullptr, 2, 0, 1, 1},
        {"Wow Flutter", nullptr, 0, 0, 100, 50},
        {"Meter Tape VU/PPM", nullptr, 2, 0, 1, 1},
        {"Meter Tape In/Out", nullptr, 2, 0, 1, 1},
        {"Meter calibration", "dB", 0, -36, 0, -18},
        {"Fondo scala meter", "dB", 0, 0, 24, 12},
        {"Oversampling", nullptr, 2, 0, 1, 1},
    };
    for (int index = 0; index < 20; ++index)
    {
        const auto& expected = rows[index];
        const auto& row = table[index];
        // Adds the row's index and name to any failure in this pass of the loop.
        SCOPED_TRACE (std::to_string (index) + " " + expected.name);
        EXPECT_STREQ (row.name, expected.name);
        // A row without a unit may hold null or an empty string; both count as none.
        if (expected.unit == nullptr)
            EXPECT_TRUE (row.unit == nullptr || *row.unit == 0);
        else
            EXPECT_STREQ (row.unit, expected.unit);
        EXPECT_EQ (row.mapType, expected.mapType);
        // Compared exactly: the limits are small whole numbers, which a float holds without error.
        EXPECT_EQ (row.minimum, expected.minimum);
        EXPECT_EQ (row.maximum, expected.maximum);

        EXPECT_FLOAT_EQ (engineParameterFromNormalised (consoleTapeEffectTypeId, index, 0.5f),
                         expected.atHalf);
        // For Input Trim this is 106, which is clamped to 6 and gives 1; at the other end -106
        // gives 0. Unlike EngineParameterInfo::toNormalised, this function must not pass the
        // clamped value back.
        float above = expected.maximum + 100.0f;
        EXPECT_FLOAT_EQ (engineParameterToNormalised (consoleTapeEffectTypeId, index, above), 1.0f);
        EXPECT_EQ (above, expected.maximum + 100.0f) << "the caller's value is left alone";
        float below = expected.minimum - 100.0f;
        EXPECT_FLOAT_EQ (engineParameterToNormalised (consoleTapeEffectTypeId, index, below), 0.0f);
    }
}

// A minimal effect that counts its resets.
class CountingEffect : public TEffect
{
public:
    int resets = 0;
    void reset() override { ++resets; }
    float setNormalisedParameter (int, bool, float n) override { return n; }
    void processFrame (FrameBuffer* outputs, const FrameBuffer* inputs, int) override
    {
        outputs[0].copyFrom (inputs[0]);
    }
};

// A reset happens when the mode becomes 1 after having been something else. Repeating mode 1 must
// not reset, or a host that sends its state again would wipe the filters and meters of a running
// effect.
TEST (TEffect, SwitchingOnResetsOnlyOnAChange)
{
    CountingEffect effect;
    // A new effect is already on, and getting there has not counted as a reset.
    EXPECT_EQ (effect.mode.load(), 1);
    effect.setMode (1);
    EXPECT_EQ (effect.resets, 0) << "already on";
    effect.setMode (0);
    EXPECT_EQ (effect.resets, 0) << "switching off does not reset";
    effect.setMode (1);
    EXPECT_EQ (effect.resets, 1);
    effect.setMode (1);
    EXPECT_EQ (effect.resets, 1);
    effect.setMode (2);
    EXPECT_EQ (effect.mode.load(), 2);
    EXPECT_EQ (effect.resets, 1) << "only mode 1 resets";
}

// CountingEffect does not override these operations, so the answers come from TEffect itself: -1
// from setParameter and 0 from getMeterLevel.
TEST (TEffect, BaseOperationsAnswerTheirDefaults)
{
    CountingEffect effect;
    EXPECT_FLOAT_EQ (effect.setParameter (0, false, 3.0f), -1.0f);
    EXPECT_FLOAT_EQ (effect.getMeterLevel (0), 0.0f);

    EffectInfo info;
    // A value unlike the default would be overwritten if the base getInfo filled in this field.
    info.latencySamples = 7; // whatever the caller preset stays
    effect.getInfo (info);
    EXPECT_EQ (info.latencySamples, 7);
    EXPECT_EQ (info.parameters, nullptr);
    EXPECT_EQ (EffectInfo().reservedCapacity, 16384);
    EXPECT_FALSE (EffectInfo().reservedFlag);
}
} // namespace
