/*
 * Checks the effect that the catalogue builds against a hand-written copy of its parameter table.
 * The first test compares every parameter with its row by position, so both the order and the
 * properties count. The other two look up single parameters by id and set them, to check how list
 * items map to engine values and how normalised values map to user values.
 */
#include "product/engine/Catalog.h"

#include "framework/plugin/DiscreteParameter.h"
#include "framework/plugin/FloatParameter.h"

#include <gtest/gtest.h>

namespace
{
// The expected properties of one parameter; its place in the array is its place in the effect.
struct Row
{
    const char* id;
    const char* name;
    int typeCode;
    // -1 marks a parameter without a place in the host's list; the others count up from 0 without
    // gaps.
    int hostIndex;
    // With -1 the test doesn't check the engine index.
    int engineIndex;
    // A user value, not an item index: for the tape speed 0 is the value of the second item, 15
    // IPS.
    float defaultUserValue;
    const char* texts; // the off and on texts, or the choices, joined by "|"
};

// The desk's parameter table in the effect's order.
const Row rows[] = {
    {"power", "Power", 5, 0, 10000, 1.0f, "Off|On"},
    {"console_power", "Console Power", 5, 1, 0, 1.0f, "Off|On"},
    {"console_model", "Console Model", 7, 2, 1, 0.0f, "S4000|n80|T88"},
    {"input_trim", "Input Trim", 2, 3, 2, 0.0f, ""},
    {"mic_pre_enable", "Mic Pre On/Off", 5, 4, 3, 1.0f, "Off|On"},
    {"mix_level", "Mix Level", 2, 5, 4, 0.0f, ""},
    {"tolerance_enable", "Tolerance On/Off", 5, 6, 5, 0.0f, "Off|On"},
    {"instance_id", "Instance Id", 7, -1, 6, 0.0f, "0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15"},
    {"meter_input_mode", "Meter Input VU/PPM", 5, 7, 7, 0.0f, "VU|PPM"},
    {"meter_output_mode", "Meter Output VU/PPM", 5, 8, 8, 0.0f, "VU|PPM"},
    {"tape_power", "Tape Power", 5, 9, 9, 1.0f, "Off|On"},
    {"rec_level", "Rec Level", 2, 10, 10, 0.0f, ""},
    {"play_level", "Playback Level", 2, 11, 11, 0.0f, ""},
    {"tape_speed", "Tape Speed", 9, 12, 12, 0.0f, "30 IPS|15 IPS|7.5 IPS"},
    {"bias", "Bias", 5, 13, 13, 0.0f, "Normal|Over"},
    {"wow_flutter", "Wow Flutter", 2, 14, 14, 0.0f, ""},
    {"meter_tape_mode", "Meter Tape VU/PPM", 5, 15, 15, 0.0f, "VU|PPM"},
    {"meter_tape_source", "Meter Tape IN/OUT", 5, 16, 16, 1.0f, "IN|OUT"},
    {"link_tape_levels", "Link Tape Levels", 4, 17, -1, 1.0f, "Off|On"},
};

// Joins a parameter's value texts in index order, so that one string comparison covers their
// number, order and wording. Other parameters give an empty string, which is what their rows hold.
// Type codes 4 and 5, the two-state rows, are asked for by code besides the discrete check.
juce::String textsOf (const zq::Parameter& parameter)
{
    juce::StringArray texts;
    if (parameter.isDiscrete() || parameter.getTypeCode() == 4 || parameter.getTypeCode() == 5)
        for (int i = 0; i < parameter.getNumValues(); ++i)
        {
            juce::String text;
            parameter.getTextForIndex (i, text);
            texts.add (text);
        }
    return texts.joinIntoString ("|");
}
} // namespace

TEST (Catalog, HoldsTheDeskWithItsParameterTable)
{
    Catalog catalog;
    EXPECT_EQ (catalog.getClassIds(), juce::StringArray ("KX_MORVIKET"));
    EXPECT_TRUE (catalog.contains ("KX_MORVIKET"));
    EXPECT_EQ (catalog.createEffect ("KX_OTHER"), nullptr);

    const auto effect = catalog.createEffect ("KX_MORVIKET");
    ASSERT_NE (effect, nullptr);
    EXPECT_EQ (effect->getName(), "MORVIKET");
    EXPECT_EQ (effect->getEffectTypeId(), 407);
    EXPECT_EQ (effect->getCategory(), "");
    // This has to stop the test on a mismatch, since the loop below uses the same index for the
    // effect and for the rows.
    ASSERT_EQ (effect->getNumParameters(), (int)std::size (rows));

    int automatable = 0;
    for (int i = 0; i < effect->getNumParameters(); ++i)
    {
        const auto& row = rows[i];
        const auto* parameter = effect->getParameter (i);
        SCOPED_TRACE (row.id);
        EXPECT_EQ (parameter->getId(), row.id);
        EXPECT_EQ (parameter->getName(), row.name);
        EXPECT_EQ (parameter->getTypeCode(), row.typeCode);
        EXPECT_EQ (parameter->getHostIndex(), row.hostIndex);
        if (row.engineIndex >= 0)
        {
            EXPECT_EQ (parameter->getEngineIndex(), row.engineIndex);
        }
        EXPECT_EQ (parameter->getDefaultUserValue(), row.defaultUserValue);
        EXPECT_EQ (parameter->getUserValue(), row.defaultUserValue);
        EXPECT_EQ (textsOf (*parameter), row.texts);
        EXPECT_TRUE (parameter->isSaved());
        // Only the first parameter, the power switch, is left out of presets, though it is saved
        // like the rest. The core's preset tests depend on this.
        EXPECT_EQ (parameter->isExcludedFromPresets(), i == 0);
        EXPECT_EQ (parameter->getDescription(), "");
        if (row.hostIndex >= 0)
        {
            // The counter moves on only for rows with a host index, so a gap, a duplicate or a
            // swapped pair fails at its row.
            EXPECT_EQ (row.hostIndex, automatable++) << "host indices are dense";
        }
    }
    // 19 rows less the instance id.
    EXPECT_EQ (automatable, 18);
}

// Items are listed from fast to slow, but their engine values run in another order: 30 IPS is 2,
// 15 IPS is 0 and 7.5 IPS is 1. Code that takes the index for the value would select the wrong
// speed.
TEST (Catalog, TapeSpeedKeepsItsItemOrderApartFromTheEngineValues)
{
    Catalog catalog;
    const auto effect = catalog.createEffect ("KX_MORVIKET");
    auto* speed = dynamic_cast<zq::EngineListParameter*> (effect->findParameter ("tape_speed"));
    ASSERT_NE (speed, nullptr);
    // The default value 0 belongs to item 1, so a new effect stands at 15 IPS.
    EXPECT_EQ (speed->getIndex(), 1);
    const std::pair<int, float> indexToEngine[] = {{0, 2.0f}, {1, 0.0f}, {2, 1.0f}};
    for (const auto& [index, engineValue] : indexToEngine)
    {
        speed->setIndex (index);
        EXPECT_EQ (speed->getUserValue(), engineValue) << index;
    }
}

// Setting the ends of the normalised range shows the limits in user units. Going back to the
// normalised default must then give 0 again, the default all five of these parameters share.
TEST (Catalog, ContinuousRangesComeFromTheDeskTable)
{
    struct Case
    {
        const char* id;
        float atZero;
        float atOne;
        const char* unit;
    };
    const Case cases[] = {
        {"input_trim", -6.0f, 6.0f, "dB"},  {"mix_level", -1000.0f, 6.0f, "dB"},
        {"rec_level", -24.0f, 24.0f, "dB"}, {"play_level", -24.0f, 24.0f, "dB"},
        {"wow_flutter", 0.0f, 100.0f, "%"},
    };
    Catalog catalog;
    const auto effect = catalog.createEffect ("KX_MORVIKET");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = dynamic_cast<zq::EngineContinuousParameter*> (effect->findParameter (c.id));
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getUnitKey(), c.unit);
        const auto normalisedDefault = parameter->getDefaultNormalisedValue();
        EXPECT_GE (normalisedDefault, 0.0f);
        EXPECT_LE (normalisedDefault, 1.0f);
        parameter->setNormalisedValue (0.0f);
        EXPECT_FLOAT_EQ (parameter->getUserValue(), c.atZero);
        parameter->setNormalisedValue (1.0f);
        EXPECT_FLOAT_EQ (parameter->getUserValue(), c.atOne);
        parameter->setNormalisedValue (normalisedDefault);
        // The default goes through the normalised scale and back in float, so it's compared with a
        // tolerance; on a range like -1000 to 6 an exact 0 can't be counted on.
        EXPECT_NEAR (parameter->getUserValue(), 0.0f, 1e-4f);
    }
}
