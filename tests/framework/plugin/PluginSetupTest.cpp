/*
 * Checks what a plugin setup passes on to its engine: sample rate, bus sizes, side chain and
 * parameter values. The test double is setup and engine at once, so a call made on the setup comes
 * back to the same object and is appended to a vector. Its parameters live in a clone of the
 * shared fake effect, which the setup reaches through getParameter. The table-driven tests compare
 * those vectors with the expected calls, using a fresh double or clearing the vector wherever
 * earlier calls would spoil the comparison.
 */
#include "framework/plugin/PluginSetup.h"

#include "tests/framework/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One setParameter call as the engine received it. The value is compared exactly, so a table has
// to name the very float that is sent, not one near it.
struct Sent
{
    juce::String id;
    int engineIndex;
    float value;

    bool operator== (const Sent& other) const
    {
        return id == other.id && engineIndex == other.engineIndex && value == other.value;
    }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Sent. Without it a failure would show raw bytes.
void PrintTo (const Sent& sent, std::ostream* out)
{
    *out << sent.id << "@" << sent.engineIndex << "=" << sent.value;
}

// A setup over the fake effect whose engine records what it is told.
class RecordingSetup : public zq::PluginSetup, public zq::PluginSetup::Engine
{
public:
    // Adds two pairs of parameters for type codes 1 and 13. In each pair one has a real engine
    // index and the other has -1, which lets a test show that a negative index keeps a parameter
    // away from the engine.
    RecordingSetup()
    {
        effect->addParameter (std::make_unique<plugintest::CodedParameter> (1, "reserved_off", -1, 4.0f), {});
        effect->addParameter (std::make_unique<plugintest::CodedParameter> (1, "reserved", 6, 4.0f), {});
        effect->addParameter (std::make_unique<plugintest::CodedParameter> (13, "trigger", 7, 3.0f), {});
        effect->addParameter (std::make_unique<plugintest::CodedParameter> (13, "trigger_off", -1, 3.0f), {});
    }

    // Looks up by the parameter id alone. The effect index in the id is ignored, since this setup
    // holds a single effect.
    zq::Parameter* getParameter (const zq::ParameterId& id) override
    {
        return effect->findParameter (id.parameterId);
    }
    std::unique_ptr<juce::XmlElement> createXml (int) override { return effect->createXml(); }
    juce::String loadXml (const juce::XmlElement* element, int kind) override
    {
        // The preset kind is the one that maps to the skip flag; any other kind passes 0.
        return effect->loadXml (*element, kind == presetState ? zq::Effect::skipExcludedFromPresets : 0);
    }
    zq::PluginSetup::Engine* getEngine() override { return this; }

    void process (float**, const float* const*, int) override {}
    void prepare (int inputs, int outputs, float rate) override
    {
        prepared.push_back ({inputs, outputs, rate});
    }
    void setSideChainChannels (int channels) override { sideChains.push_back (channels); }
    void setBpm (float) override {}
    int getLatency (int) override { return 0; }
    // Declaring this name hides the setup's own setParameter overload, so the using-declaration
    // below is needed to keep the two-argument form callable on this class.
    float setParameter (const zq::ParameterId& id, int engineIndex, float value) override
    {
        sent.push_back ({id.parameterId, engineIndex, value});
        return value;
    }
    using zq::PluginSetup::setParameter;
    void decayMeters (int) override {}

    struct Preparation
    {
        int inputs, outputs;
        float rate;
    };

    // The default initialiser runs before the constructor body, which is why the body can already
    // add parameters to the effect.
    std::unique_ptr<zq::Effect> effect = plugintest::makeFakeEffect()->clone();
    std::vector<Preparation> prepared;
    std::vector<int> sideChains;
    std::vector<Sent> sent;
};

using Buses = juce::Array<juce::AudioChannelSet>;
const auto stereo = juce::AudioChannelSet::stereo();
const auto mono = juce::AudioChannelSet::mono();

// The engine gets a rate held between 11025 and 192000, while getSampleRate still returns what was
// set. Zero is a case of its own and becomes 44100, whereas -1 is clamped like any low rate and
// becomes 11025.
TEST (PluginSetup, RateIsClampedForTheEngine)
{
    const struct
    {
        float rate, prepared;
    } cases[] = {{0.0f, 44100.0f},       {5000.0f, 11025.0f},    {11025.0f, 11025.0f}, {48000.0f, 48000.0f},
                 {192000.0f, 192000.0f}, {384000.0f, 192000.0f}, {-1.0f, 11025.0f}};
    for (const auto& c : cases)
    {
        RecordingSetup setup;
        setup.setSampleRate (c.rate);
        setup.prepareEngine();
        ASSERT_EQ (setup.prepared.size(), 1u);
        EXPECT_EQ (setup.prepared[0].rate, c.prepared) << c.rate;
        EXPECT_EQ (setup.getSampleRate(), c.rate);
    }
}

// The first input and output bus give the channel counts for prepare, and 0 stands for a missing
// bus. The side chain is the second input bus cut to the limit: stereo with a limit of 1 gives 1,
// with a limit of 8 it gives 2, and mono with 8 gives 1.
TEST (PluginSetup, EngineIsToldTheFirstBusesAndTheSideChain)
{
    const struct
    {
        Buses inputs, outputs;
        int limit;
        int preparedInputs, preparedOutputs, sideChain;
    } cases[] = {
        {{stereo}, {stereo}, 0, 2, 2, 0},
        {{stereo}, {stereo}, 8, 2, 2, 0},
        {{stereo, stereo}, {stereo}, 0, 2, 2, 0},
        {{stereo, stereo}, {stereo}, 1, 2, 2, 1},
        {{stereo, stereo}, {stereo}, 8, 2, 2, 2},
        {{mono, mono}, {stereo}, 8, 1, 2, 1},
        {{}, {stereo}, 8, 0, 2, 0},
        {{stereo}, {}, 0, 2, 0, 0},
    };
    for (const auto& c : cases)
    {
        RecordingSetup setup;
        setup.setSideChainLimit (c.limit);
        setup.setBuses (c.inputs, c.outputs);
        // setBuses prepares the engine by itself; prepareEngine is not called here.
        ASSERT_EQ (setup.prepared.size(), 1u);
        EXPECT_EQ (setup.prepared[0].inputs, c.preparedInputs);
        EXPECT_EQ (setup.prepared[0].outputs, c.preparedOutputs);
        EXPECT_EQ (setup.sideChains, std::vector<int> ({c.sideChain}));
    }
}

// The steps share one setup, so each row is judged against the layout of the row before it. A
// second output bus counts as a change although the first bus stays the same, and so does going
// from some buses to none.
TEST (PluginSetup, BusesPrepareAgainOnlyWhenTheyChange)
{
    RecordingSetup setup;
    const struct
    {
        Buses inputs, outputs;
        size_t preparations;
    } steps[] = {
        {{stereo}, {stereo}, 1},
        {{stereo}, {stereo}, 1},
        {{mono}, {stereo}, 2},
        {{mono}, {stereo, stereo}, 3},
        {{mono}, {stereo, stereo}, 3},
        {{}, {}, 4},
        {{}, {}, 4},
    };
    for (const auto& step : steps)
    {
        setup.setBuses (step.inputs, step.outputs);
        EXPECT_EQ (setup.prepared.size(), step.preparations);
        EXPECT_EQ (setup.getInputChannelSets(), step.inputs);
        EXPECT_EQ (setup.getOutputChannelSets(), step.outputs);
    }
}

TEST (PluginSetup, ParametersReachTheEngineByTypeCode)
{
    RecordingSetup setup;
    // The first list item carries the engine value 2.0, so the table below expects 2.0 for this
    // parameter and not its index 0.
    setup.getParameter ("tape_speed")->setIndex (0); // 30 IPS
    setup.getParameter ("model")->setIndex (2);
    setup.getParameter ("gain")->setUserValue (-3.5f);
    setup.getParameter ("power")->setBoolValue (false);

    const struct
    {
        const char* id;
        std::vector<Sent> sent;
    } cases[] = {
        {"power", {{"power", 10000, 0.0f}}},
        {"gain", {{"gain", fake::gainRow, -3.5f}}},
        {"model", {{"model", 4, 2.0f}}},
        {"tape_speed", {{"tape_speed", 5, 2.0f}}},
        {"link", {}},    // a plain switch stays out of the engine
        {"scratch", {}}, // so does a plain float
        {"reserved", {{"reserved", 6, 4.0f}}},
        {"reserved_off", {}},
        {"trigger", {{"trigger", 7, 3.0f}}},
        {"trigger", {}}, // the trigger went back to 0
        {"trigger_off", {}},
        {"unknown", {}},
    };
    // The order of the rows matters because the setup is shared: the second trigger row is empty
    // only because the first one has already sent the value and reset it.
    for (const auto& c : cases)
    {
        setup.sent.clear();
        setup.sendParameterToEngine (c.id);
        EXPECT_EQ (setup.sent, c.sent) << c.id;
    }
    // Sending resets a trigger to 0. The one with engine index -1 was never sent, so it keeps its
    // 3.
    EXPECT_EQ (setup.getParameter ("trigger")->getUserValue(), 0.0f);
    EXPECT_EQ (setup.getParameter ("trigger_off")->getUserValue(), 3.0f);
}

// The model stays at its default index 0 throughout, yet each call sends exactly one value. The
// call returns its second argument unchanged, whichever bits are set in it.
TEST (PluginSetup, SetParameterSendsEvenWithoutAChange)
{
    RecordingSetup setup;
    for (const int flags : {0, 1, 0x101})
    {
        setup.sent.clear();
        EXPECT_EQ (setup.setParameter (zq::ParameterId ("model"), flags), flags);
        EXPECT_EQ (setup.sent, std::vector<Sent> ({{"model", 4, 0.0f}})) << flags;
    }
}

TEST (PluginSetup, FieldsReportChanges)
{
    RecordingSetup setup;
    EXPECT_EQ (setup.getBpm(), 120.0f); // the engine's setBpm shares the name: qualify the setup's
    const struct
    {
        float bpm;
        bool changed;
    } tempi[] = {
        {120.0f, false}, {90.0f, true}, {90.0f, false}, {plugintest::notANumber, true}, {100.0f, true}};
    // Each tempo is compared with the one before it, starting from the default 120. NaN equals
    // nothing, so both the step to it and the step away from it count as changes.
    for (const auto& t : tempi)
        EXPECT_EQ (setup.zq::PluginSetup::setBpm (t.bpm), t.changed) << t.bpm;

    EXPECT_TRUE (setup.setSourcePresetName ("Warm"));
    EXPECT_FALSE (setup.setSourcePresetName ("Warm"));
    EXPECT_TRUE (setup.setSourceBankName ("Factory"));
    EXPECT_TRUE (setup.setSourcePresetId ("12"));
    EXPECT_EQ (setup.getSourcePresetName(), "Warm");
    EXPECT_EQ (setup.getSourceBankName(), "Factory");
    EXPECT_EQ (setup.getSourcePresetId(), "12");

    // These are the answers of a setup on which nothing was set or overridden.
    EXPECT_FALSE (setup.isInactive());
    EXPECT_TRUE (setup.isTailFinished (0.0f));
    EXPECT_EQ (setup.getSideChainLimit(), 0);
}

TEST (PluginSetup, ReadersGoThroughGetParameter)
{
    RecordingSetup setup;
    setup.getParameter ("model")->setIndex (1);
    EXPECT_EQ (setup.getParameterName ("gain"), "Gain");
    EXPECT_TRUE (setup.getParameterBoolValue ("power"));
    EXPECT_EQ (setup.getParameterIndex ("model"), 1);
    // With three models the index range is 0 to 2, so index 1 normalises to 1 / 2 = 0.5. The
    // default index 1 of the three tape speeds gives the same.
    EXPECT_FLOAT_EQ (setup.getParameterNormalisedValue ("model"), 0.5f);
    EXPECT_FLOAT_EQ (setup.getParameterDefaultNormalisedValue ("tape_speed"), 0.5f);

    // For an id the effect does not have, the readers fall back to an empty name, false or 0, so
    // callers need no check of their own.
    EXPECT_EQ (setup.getParameterName ("unknown"), "");
    EXPECT_FALSE (setup.getParameterBoolValue ("unknown"));
    EXPECT_EQ (setup.getParameterIndex ("unknown"), 0);
    EXPECT_EQ (setup.getParameterNormalisedValue ("unknown"), 0.0f);
}

// An id given without an effect index belongs to effect 0. The effect index decides the order
// before the text does, so zeta of effect 0 comes before alpha of effect 1. Equal ids are not less
// than each other, as ordered containers require.
TEST (ParameterId, OrdersByEffectThenId)
{
    const zq::ParameterId plain ("gain");
    EXPECT_EQ (plain.effectIndex, 0);
    EXPECT_EQ (plain, zq::ParameterId (0, "gain"));
    EXPECT_NE (plain, zq::ParameterId (1, "gain"));
    EXPECT_LT (zq::ParameterId (0, "zeta"), zq::ParameterId (1, "alpha"));
    EXPECT_LT (zq::ParameterId (1, "alpha"), zq::ParameterId (1, "beta"));
    EXPECT_FALSE (zq::ParameterId (1, "beta") < zq::ParameterId (1, "beta"));
}
} // namespace
