/*
 * Checks the kinds of parameter one by one: how index, user value and normalised value are
 * converted into each other, how values are shown as text, how they pass through XML, and what a
 * clone keeps. Conversions are written as tables of steps run on one parameter, so each row starts
 * from the state the row before it left. Parameters that convert through the engine's table need
 * an owning effect for it, which is why some tests add them to one first.
 */
#include "framework/plugin/ParameterFactories.h"
#include "tests/framework/plugin/PluginTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace
{
using plugintest::infinity;
using plugintest::notANumber;

// One setter call and the state it must leave.
struct Step
{
    const char* what;
    std::function<bool (zq::Parameter&)> set;
    // The setter's expected return value. The three fields below are the state after the call,
    // checked also when the setter reports no change.
    bool changed;
    int index;
    float user;
    float normalised;
};

std::function<bool (zq::Parameter&)> normalised (float x)
{
    return [x] (zq::Parameter& p) { return p.setNormalisedValue (x); };
}
std::function<bool (zq::Parameter&)> user (float x)
{
    return [x] (zq::Parameter& p) { return p.setUserValue (x); };
}
std::function<bool (zq::Parameter&)> index (int i)
{
    return [i] (zq::Parameter& p) { return p.setIndex (i); };
}
std::function<bool (zq::Parameter&)> boolean (bool b)
{
    return [b] (zq::Parameter& p) { return p.setBoolValue (b); };
}

// Steps share the parameter, so their order matters: "same again" is no change only because of the
// row before it. Normalised values are compared within 1e-6, as fractions such as 2/3 have no
// exact float.
void runSteps (zq::Parameter& parameter, const std::vector<Step>& steps)
{
    for (const auto& step : steps)
    {
        EXPECT_EQ (step.set (parameter), step.changed) << parameter.getId() << ": " << step.what;
        EXPECT_EQ (parameter.getIndex(), step.index) << parameter.getId() << ": " << step.what;
        EXPECT_FLOAT_EQ (parameter.getUserValue(), step.user) << parameter.getId() << ": " << step.what;
        EXPECT_NEAR (parameter.getNormalisedValue(), step.normalised, 1.0e-6f)
            << parameter.getId() << ": " << step.what;
    }
}

TEST (ParameterConversions, DiscreteIndexesStayWithinTheChoices)
{
    zq::EngineDiscreteParameter three (0, "three", "Three", 1, 0, {"a", "b", "c"}, {});
    // With three choices an index is the normalised value times 2, rounded, so 0.5 gives 1. User
    // values round too: 1.49 stays at 1 and 1.5 goes to 2. Anything beyond the ends, infinity
    // included, stops at the first or last choice. NaN has no nearest choice and leaves the value
    // as it was, and a bool is refused.
    runSteps (three, {
                         {"normalised 0.5", normalised (0.5f), true, 1, 1.0f, 0.5f},
                         {"same again", normalised (0.5f), false, 1, 1.0f, 0.5f},
                         {"user 1.49", user (1.49f), false, 1, 1.0f, 0.5f},
                         {"user 1.5", user (1.5f), true, 2, 2.0f, 1.0f},
                         {"index 7", index (7), false, 2, 2.0f, 1.0f},
                         {"index -3", index (-3), true, 0, 0.0f, 0.0f},
                         {"normalised 1.7", normalised (1.7f), true, 2, 2.0f, 1.0f},
                         {"normalised -0.4", normalised (-0.4f), true, 0, 0.0f, 0.0f},
                         {"user 1e30", user (1.0e30f), true, 2, 2.0f, 1.0f},
                         {"user -1e30", user (-1.0e30f), true, 0, 0.0f, 0.0f},
                         {"normalised inf", normalised (infinity), true, 2, 2.0f, 1.0f},
                         {"normalised nan", normalised (notANumber), false, 2, 2.0f, 1.0f},
                         {"user nan", user (notANumber), false, 2, 2.0f, 1.0f},
                         {"user -inf", user (-infinity), true, 0, 0.0f, 0.0f},
                         {"bool is not a form of it", boolean (true), false, 0, 0.0f, 0.0f},
                     });
    EXPECT_EQ (three.getNumValues(), 3);
    EXPECT_EQ (three.getTypeCode(), 7);

    zq::DiscreteParameter four (0, "four", "Four", 0, {"a", "b", "c", "d"}, {});
    // Four choices span three steps: 0.5 x 3 = 1.5 rounds up to index 2, which reads back as 2/3
    // and not as the 0.5 that was set. 0.16 x 3 = 0.48 rounds down to 0.
    runSteps (four, {
                        {"normalised 0.5", normalised (0.5f), true, 2, 2.0f, 2.0f / 3.0f},
                        {"normalised 0.16", normalised (0.16f), true, 0, 0.0f, 0.0f},
                    });
    EXPECT_EQ (four.getTypeCode(), 6);

    zq::DiscreteParameter single (0, "single", "Single", 0, {"only"}, {});
    // A single choice has no span to divide by, so its normalised value is fixed at 0.5 and no
    // setter can move it.
    EXPECT_EQ (single.getNormalisedValue(), 0.5f);
    EXPECT_EQ (single.getDefaultNormalisedValue(), 0.5f);
    runSteps (single, {
                          {"normalised 0.9", normalised (0.9f), false, 0, 0.0f, 0.5f},
                          {"index 4", index (4), false, 0, 0.0f, 0.5f},
                      });

    zq::DiscreteParameter badDefault (0, "bad", "Bad", 9, {"a", "b"}, {});
    // The default 9 is brought down to the last choice, index 1, for the default and the current
    // value alike.
    EXPECT_EQ (badDefault.getDefaultIndex(), 1);
    EXPECT_EQ (badDefault.getIndex(), 1);
}

TEST (ParameterConversions, SwitchesTurnOnFromHalfway)
{
    zq::EngineBoolParameter bias (13, "bias", "Bias", 13, false, "Normal", "Over", {});
    // A switch holds only 0 or 1: from 0.5 upwards it is on, and the value read back is the full
    // 1, not the 0.5 that was set. Index 7 is limited to 1, and NaN changes nothing.
    runSteps (bias, {
                        {"normalised 0.5", normalised (0.5f), true, 1, 1.0f, 1.0f},
                        {"normalised 0.49", normalised (0.49f), true, 0, 0.0f, 0.0f},
                        {"index 7", index (7), true, 1, 1.0f, 1.0f},
                        {"bool true again", boolean (true), false, 1, 1.0f, 1.0f},
                        {"user 0.2", user (0.2f), true, 0, 0.0f, 0.0f},
                        {"user nan", user (notANumber), false, 0, 0.0f, 0.0f},
                        {"user 0.5", user (0.5f), true, 1, 1.0f, 1.0f},
                    });
    EXPECT_TRUE (bias.getBoolValue());
    EXPECT_FALSE (bias.getDefaultBoolValue());
    EXPECT_EQ (bias.getNumValues(), 2);
    EXPECT_EQ (bias.getTypeCode(), 5);

    juce::String text;
    const struct
    {
        int index;
        const char* text;
    } texts[] = {{0, "Normal"}, {1, "Over"}, {2, "Normal"}, {-1, "Normal"}};
    // Index 1 alone gives the "on" text; the others, out of range or not, give the "off" text. A
    // discrete parameter differs here and returns an empty text outside its choices.
    for (const auto& t : texts)
    {
        bias.getTextForIndex (t.index, text);
        EXPECT_EQ (text, t.text) << t.index;
    }
    bias.getValueText (true, text);
    EXPECT_EQ (text, "Over");
}

TEST (ParameterConversions, ListsPickTheNearestItem)
{
    auto speed = zq::createEngineListParameter (12, "tape_speed", "Tape Speed", 12, 1,
                                                plugintest::tapeSpeedItems(), {});
    EXPECT_EQ (speed->getUserValue(), 0.0f);
    EXPECT_EQ (speed->getDefaultUserValue(), 0.0f);
    EXPECT_EQ (speed->getChoices(), juce::StringArray ("30 IPS", "15 IPS", "7.5 IPS"));
    // The items' user values are 2, 0 and 1 in index order, so a higher index need not mean a
    // higher value. A user value picks the closest item: 1.6 is 0.4 from item 0 and 0.6 from item
    // 2, so item 0 stays. A normalised value goes by position instead: 0.5 x 2 = index 1, whose
    // user value is 0.
    runSteps (*speed, {
                          {"user 0.5: items 1 and 2 tie, the higher wins", user (0.5f), true, 2, 1.0f, 1.0f},
                          {"user 2", user (2.0f), true, 0, 2.0f, 0.0f},
                          {"user 1.6", user (1.6f), false, 0, 2.0f, 0.0f},
                          {"user 1.4", user (1.4f), true, 2, 1.0f, 1.0f},
                          {"index 5", index (5), false, 2, 1.0f, 1.0f},
                          {"index -1", index (-1), true, 0, 2.0f, 0.0f},
                          {"normalised 0.5", normalised (0.5f), true, 1, 0.0f, 0.5f},
                          {"normalised 40", normalised (40.0f), true, 2, 1.0f, 1.0f},
                          {"user 1e30", user (1.0e30f), true, 0, 2.0f, 0.0f},
                      });
    EXPECT_EQ (speed->getTypeCode(), 9);

    zq::ListParameter pair (0, "pair", "Pair", 1, {"zero", "one"}, {0.0f, 1.0f}, {});
    // A tie is settled by position: here it goes to the first item, whereas between the two later
    // items of the list above it goes to the later one.
    runSteps (pair, {{"user 0.5: item 0 wins a tie", user (0.5f), true, 0, 0.0f, 0.0f}});
    EXPECT_EQ (pair.getTypeCode(), 8);

    zq::ListParameter lone (0, "lone", "Lone", 0, {"x"}, {7.0f}, {});
    // The one item is the nearest to whatever is set, so 100 leaves the value at 7.
    runSteps (lone, {{"user 100", user (100.0f), false, 0, 7.0f, 0.5f}});
}

TEST (ParameterConversions, EngineContinuousGoesThroughTheTable)
{
    auto effect = plugintest::makeFakeEffect();
    auto gain = zq::createEngineContinuousParameter (0, "trim", "Trim", fake::gainRow, "dB", {}, 6.0f);
    // Without an owner there is no table to convert with, and -1 stands for "not known". The
    // default of 6 dB becomes 0.75 as soon as the effect owns the parameter.
    EXPECT_EQ (gain->getNormalisedValue(), -1.0f);
    EXPECT_EQ (gain->getDefaultNormalisedValue(), -1.0f);
    auto* trim = gain.get();
    // Ownership moves to the effect, so the raw pointer is taken beforehand. A refused parameter
    // would leave that pointer dangling, hence the ASSERT.
    ASSERT_TRUE (effect->addParameter (std::move (gain), {}));
    EXPECT_FLOAT_EQ (trim->getDefaultNormalisedValue(), 0.75f);

    // The values fit user = 24 x normalised - 12, so 0.25 gives -6. A move of 1e-7 is stored but
    // reported as no change. A user value past the table is kept while its normalised value stops
    // at 1: 20 reads as 20 and 1.0. In the other direction nothing is limited, and 1.5 gives 24.
    // The index stays 0 throughout.
    runSteps (*trim, {
                         {"the normalised value it has", normalised (0.75f), false, 0, 6.0f, 0.75f},
                         {"moved by 1e-7", normalised (0.7500001f), false, 0, 6.0000024f, 0.7500001f},
                         {"normalised 0.25", normalised (0.25f), true, 0, -6.0f, 0.25f},
                         {"user -6 again", user (-6.0f), false, 0, -6.0f, 0.25f},
                         {"user beyond the table is kept", user (20.0f), true, 0, 20.0f, 1.0f},
                         {"user 0", user (0.0f), true, 0, 0.0f, 0.5f},
                         {"normalised outside 0..1", normalised (1.5f), true, 0, 24.0f, 1.5f},
                     });
    EXPECT_EQ (trim->getTypeCode(), 2);
    EXPECT_FALSE (trim->isDiscrete());
    EXPECT_TRUE (trim->hasNormalisedValue());

    zq::FloatParameter plain (-1, "plain", "Plain", "Hz", 440.0f, {});
    // A plain float has a user value only: its normalised value reads as 0 and setting one is
    // refused, leaving 441 in place.
    runSteps (plain, {
                         {"user 440 again", user (440.0f), false, 0, 440.0f, 0.0f},
                         {"user 441", user (441.0f), true, 0, 441.0f, 0.0f},
                         {"no normalised form", normalised (0.3f), false, 0, 441.0f, 0.0f},
                     });
    EXPECT_FALSE (plain.hasNormalisedValue());
    EXPECT_EQ (plain.getTypeCode(), 3);
}

TEST (ParameterConversions, NumericFormsAllocateNothing)
{
    auto effect = plugintest::makeFakeEffect();
    qmtest::AllocationCounter counter;
    // Each setter is called on each kind of parameter, so the calls that a kind refuses are held
    // to the same rule. The effect is built before counting starts.
    for (int i = 0; i < effect->getNumParameters(); ++i)
    {
        auto& p = *effect->getParameter (i);
        p.setNormalisedValue (0.3f);
        p.setUserValue (1.0f);
        p.setIndex (1);
        p.setBoolValue (true);
        (void)(p.getNormalisedValue() + p.getUserValue() + (float)p.getIndex() +
               p.getDefaultNormalisedValue());
    }
    EXPECT_EQ (counter.heapCalls(), 0u);
}

//==============================================================================
TEST (ParameterValueTexts, EveryUnitKey)
{
    // The unit key selects a format and not just a suffix. With the unit shown, 1500 Hz turns into
    // 1.50 kHz and 0.25 s into 250 ms; without it the number stays in the base unit, 1500 and
    // 0.250. Some values become words, such as "Off", "Original" or "Limit", and those appear in
    // both columns.
    const struct
    {
        const char* key;
        float value;
        const char* withUnit;
        const char* withoutUnit;
    } cases[] = {
        {"Hz", 1500.0f, "1.50 kHz", "1500"},
        {"Hz", 440.0f, "440 Hz", "440"},
        {"Hz", 0.0f, "0.0 Hz", "0.0"},
        {"s", 0.25f, "250 ms", "0.250"},
        {"s", 2.5f, "2.50 s", "2.50"},
        {"dB", -1000.0f, "-oo", "-oo"},
        {"dB", 3.26f, "3.3 dB", "3.3"},
        {"dB-off", -1000.0f, "Off", "Off"},
        {"dB-off", -6.0f, "-6.0 dB", "-6.0"},
        {"dB-2digit", 5.0f, "5.0 dB", "5.0"},
        {"dB-2digit", -2000.0f, "-oo", "-oo"},
        {"dB-3digit", 5.0f, "5.00 dB", "5.00"},
        {"dB-3digit", -1000.0f, "-oo", "-oo"},
        {"dB-clip", 0.5f, "Off", "Off"},
        {"dB-clip", -3.0f, "-3.0 dB", "-3.0"},
        {"+%", 0.0f, "Original", "Original"},
        {"+%", 5.0f, "+5 %", "+5 %"},
        {"+%", -12.0f, "-12 %", "-12 %"},
        {"%LR", -20.0f, "L 20.0", "20.0"},
        {"%LR", 30.0f, "R 30.0", "30.0"},
        {"%LR", 0.0f, "0", "0.0"},
        {"slks-ratio", 12.0f, "Limit", "Limit"},
        {"slks-ratio", 4.0f, "4.0:1", "4.0:1"},
        {"dbx160-ratio", 10.0f, "10.0:1", "10.0:1"},
        {"dbx160-ratio", 20.5f, "Limit", "Limit"},
        {"dbx160-ratio", 21.0f, "-33.3:1", "-33.3:1"},
        {"volts", 1.5f, "1.5 V", "1.5"},
        {"%", 50.0f, "50.0 %", "50.0"},
        {"", 5.0f, "5.00", "5.00"},
        {"x", -0.5f, "-0.500 x", "-0.500"},
        {"Qs", 0.0f, "0.00", "0.00"}, // a plain float has no normalised value
    };
    for (const auto& c : cases)
    {
        zq::FloatParameter parameter (-1, "p", "P", c.key, c.value, {});
        juce::String text;
        parameter.getValueText (true, text);
        EXPECT_EQ (text, c.withUnit) << c.key << " " << c.value;
        parameter.getValueText (false, text);
        EXPECT_EQ (text, c.withoutUnit) << c.key << " " << c.value;
        // The unit text is the key itself, "dB-off" for instance, and not the "dB" printed after
        // the number.
        parameter.getUnitText (text);
        EXPECT_EQ (text, c.key);
    }
}

TEST (ParameterValueTexts, QualityKeysNameTheEndsOfTheRange)
{
    // The keys differ in which end of the range they name: "Qs" names 0.1 and prints 10 as a
    // number, while the other two name both ends. Values in between, such as 0.7, are printed as
    // numbers.
    const struct
    {
        const char* key;
        float value;
        const char* text;
    } cases[] = {
        {"Qs", 0.1f, "Shelf"},    {"Qs", 10.0f, "10.00"}, {"Qs", 0.7f, "0.70"},
        {"Qxl", 0.1f, "L-Shelf"}, {"Qxl", 10.0f, "HPF"},  {"Qxl", 0.7f, "0.70"},
        {"Qxh", 0.1f, "H-Shelf"}, {"Qxh", 10.0f, "LPF"},  {"Qxh", 2.0f, "2.00"},
    };
    for (const auto& c : cases)
    {
        zq::Effect effect ("Q", "Q", fake::effectTypeId, {});
        // The ends are recognised through the engine's table, so the parameter has to belong to an
        // effect before its text is read.
        effect.addParameter (
            zq::createEngineContinuousParameter (-1, "q", "Q", fake::qualityRow, c.key, {}, c.value), {});
        juce::String text;
        effect.findParameter ("q")->getValueText (true, text);
        EXPECT_EQ (text, c.text) << c.key << " " << c.value;
    }
}

TEST (ParameterValueTexts, ChoicesNameTheirIndex)
{
    zq::DiscreteParameter model (0, "model", "Model", 1, {"S4000", "n80", "T88"}, {});
    juce::String text;
    model.getValueText (true, text);
    EXPECT_EQ (text, "n80");
    const struct
    {
        int index;
        const char* text;
    } cases[] = {{0, "S4000"}, {2, "T88"}, {3, ""}, {-1, ""}};
    // Positions 3 and -1 lie outside the three choices and must empty the text, which still holds
    // the name from the row before.
    for (const auto& c : cases)
    {
        model.getTextForIndex (c.index, text);
        EXPECT_EQ (text, c.text) << c.index;
    }
}

//==============================================================================
TEST (ParameterXml, ErrorTextsLeaveTheParameterUnchanged)
{
    auto speed = zq::createEngineListParameter (12, "tape_speed", "Tape Speed", 12, 1,
                                                plugintest::tapeSpeedItems(), {});
    // The parameter starts at index 1 and the stored 2 would select item 0, so a failed load that
    // still wrote its value would show. 1e300 is a finite double but too large for a float, and is
    // refused in the same words as "inf".
    const struct
    {
        const char* xml;
        const char* error;
    } cases[] = {
        {R"(<param name="tape_speed" user_value="2"/>)", "wrong parameter tag"},
        {R"(<parameter name="bias" user_value="2"/>)", R"(wrong name: expected "tape_speed", got "bias")"},
        {R"(<parameter user_value="2"/>)", R"(wrong name: expected "tape_speed", got "")"},
        {R"(<parameter name="tape_speed"/>)", R"(missing "user_value" attribute)"},
        {R"(<parameter name="tape_speed" user_value="nan"/>)",
         R"(invalid "user_value" attribute: "nan" is not a finite number)"},
        {R"(<parameter name="tape_speed" user_value="inf"/>)",
         R"(invalid "user_value" attribute: "inf" is not a finite number)"},
        {R"(<parameter name="tape_speed" user_value="-inf"/>)",
         R"(invalid "user_value" attribute: "-inf" is not a finite number)"},
        {R"(<parameter name="tape_speed" user_value="1e300"/>)",
         R"(invalid "user_value" attribute: "1e300" is not a finite number)"},
    };
    for (const auto& c : cases)
    {
        const auto element = juce::parseXML (c.xml);
        ASSERT_NE (element, nullptr) << c.xml;
        EXPECT_EQ (speed->loadXml (*element), c.error) << c.xml;
        EXPECT_EQ (speed->getIndex(), 1) << c.xml;
    }
}

TEST (ParameterXml, StoredValuesComeBackWithinRange)
{
    auto effect = plugintest::makeFakeEffect();
    // Loading applies the same limits as the setters: 99 for the model becomes its last index, 2,
    // and -7 for the tape speed goes to the item with the lowest value, 0, which is index 1. The
    // gain is not limited and keeps 100 and even 1e30; its index reads 0.
    const struct
    {
        const char* id;
        const char* stored;
        float user;
        int index;
    } cases[] = {
        {"tape_speed", "2", 2.0f, 0},  {"tape_speed", "0.4", 0.0f, 1}, // nearest item
        {"tape_speed", "-7", 0.0f, 1}, {"model", "1.6", 2.0f, 2},      {"model", "99", 2.0f, 2},
        {"model", "-5", 0.0f, 0},      {"power", "0.5", 1.0f, 1},      {"power", "0.2", 0.0f, 0},
        {"gain", "-3", -3.0f, 0},      {"gain", "100", 100.0f, 0},     {"gain", "1e30", 1.0e30f, 0},
    };
    for (const auto& c : cases)
    {
        auto* parameter = effect->findParameter (c.id);
        auto element = juce::parseXML (juce::String ("<parameter name=\"") + c.id + "\" user_value=\"" +
                                       c.stored + "\"/>");
        EXPECT_EQ (parameter->loadXml (*element), "") << c.id << " " << c.stored;
        EXPECT_FLOAT_EQ (parameter->getUserValue(), c.user) << c.id << " " << c.stored;
        EXPECT_EQ (parameter->getIndex(), c.index) << c.id << " " << c.stored;
    }
}

TEST (ParameterXml, AValueIsRefusedExactlyWhenItLeavesTheFloatRange)
{
    // The gain keeps any finite float; what a float cannot hold is refused with its text.
    const struct
    {
        const char* stored;
        bool refused;
        float user;
    } cases[] = {
        {"3.4028234663852886e38", false, std::numeric_limits<float>::max()},
        {"-3.4028234663852886e38", false, -std::numeric_limits<float>::max()},
        {"3.4028234663852890e38", true, 0.0f}, // the next double above the largest float
        {"-3.4028234663852890e38", true, 0.0f},
        {"1e39", true, 0.0f},
        {"-1e39", true, 0.0f},
        {"1.4e-45", false, std::numeric_limits<float>::denorm_min()},
        {"-1e-40", false, -1e-40f},
        {"1e-50", false, 0.0f}, // below the smallest denormal: zero, still a number
    };
    for (const auto& c : cases)
    {
        // A new effect for each row, so "before" is the default and not what the last row loaded.
        auto effect = plugintest::makeFakeEffect();
        auto* gain = effect->findParameter ("gain");
        const auto before = gain->getUserValue();
        auto element =
            juce::parseXML (juce::String ("<parameter name=\"gain\" user_value=\"") + c.stored + "\"/>");
        const auto error = gain->loadXml (*element);
        if (c.refused)
        {
            // The message quotes the stored text as it was written, not the number read from it.
            EXPECT_EQ (error, juce::String ("invalid \"user_value\" attribute: \"") + c.stored +
                                  "\" is not a finite number")
                << c.stored;
            EXPECT_EQ (gain->getUserValue(), before) << c.stored;
        }
        else
        {
            EXPECT_EQ (error, "") << c.stored;
            EXPECT_EQ (gain->getUserValue(), c.user) << c.stored;
        }
    }
}

TEST (ParameterXml, WrittenValuesReadBack)
{
    auto source = plugintest::makeFakeEffect();
    auto target = plugintest::makeFakeEffect();
    source->findParameter ("gain")->setUserValue (-7.25f);
    source->findParameter ("model")->setIndex (2);
    source->findParameter ("tape_speed")->setIndex (0);
    source->findParameter ("power")->setBoolValue (false);
    // "scratch" is included although an effect leaves it out of its own XML; a parameter asked
    // directly does write itself. The many digits test that the text keeps the full float.
    source->findParameter ("scratch")->setUserValue (0.123456789f);

    for (int i = 0; i < source->getNumParameters(); ++i)
    {
        const auto* from = source->getParameter (i);
        auto* to = target->getParameter (i);
        const auto element = from->createXml();
        EXPECT_TRUE (element->hasTagName ("parameter"));
        EXPECT_EQ (element->getStringAttribute ("name"), from->getId());
        EXPECT_EQ (element->getNumChildElements(), 0);
        EXPECT_EQ (to->loadXml (*element), "");
        // An exact comparison, so the written text must carry enough digits to give back the very
        // same float.
        EXPECT_EQ (to->getUserValue(), from->getUserValue()) << from->getId();
    }
}

TEST (ParameterClone, CopiesEveryMemberButTheOwner)
{
    auto effect = plugintest::makeFakeEffect();
    auto* gain = effect->findParameter ("gain");
    gain->setNormalisedValue (0.2f);
    gain->getProperties().set ("colour", "red");
    gain->setHostIndex (8);

    auto copy = gain->clone();
    // The copy belongs to no effect until it is added to one.
    EXPECT_EQ (copy->getOwner(), nullptr);
    EXPECT_EQ (copy->getTypeCode(), 2);
    EXPECT_EQ (copy->getId(), "gain");
    EXPECT_EQ (copy->getName(), "Gain");
    EXPECT_EQ (copy->getHostIndex(), 8);
    EXPECT_EQ (copy->getEngineIndex(), fake::gainRow);
    EXPECT_EQ (copy->getProperties()["colour"].toString(), "red");
    EXPECT_FLOAT_EQ (copy->getNormalisedValue(), 0.2f);
    // A new parameter without an owner reads -1 here, so 0.5 shows that the converted default was
    // copied and not worked out again.
    EXPECT_FLOAT_EQ (copy->getDefaultNormalisedValue(), 0.5f);
    // The engine index can be changed only while no effect owns the parameter: the copy accepts 3,
    // the owned original refuses and keeps its row.
    EXPECT_TRUE (copy->setEngineIndex (3)); // free again without an owner
    EXPECT_FALSE (gain->setEngineIndex (3));
    EXPECT_EQ (gain->getEngineIndex(), fake::gainRow);

    // The properties are a copy too, so changing the colour here must not reach the original.
    copy->getProperties().set ("colour", "blue");
    EXPECT_EQ (gain->getProperties()["colour"].toString(), "red");
}
} // namespace
