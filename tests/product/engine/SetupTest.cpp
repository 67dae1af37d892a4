/*
 * Follows the desk's setup from its defaults through XML loading and saving to the values its
 * engine receives and the levels its meters read. Most tests build a Fixture, hand its catalog and
 * preferences to one or more setups, then load XML taken from another setup, a literal or the
 * factory bank. The second argument of loadXml decides whether power is restored: 1 leaves it
 * alone, 0 and 2 take it from the XML. Setups are compared by user values, and where it matters by
 * the exact XML text.
 */
#include "product/engine/Setup.h"

#include "framework/presets/PresetManager.h"
#include "product/dsp/ConsoleTape.h"
#include "product/engine/Catalog.h"
#include "product/engine/ProductPreferences.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace
{
// The latest value sent for one parameter, with the engine index it went to.
struct Sent
{
    int engineIndex;
    float value;
};

// The desk's setup, remembering what its parameters send to the engine.
class RecordingSetup : public Setup
{
public:
    using Setup::Setup;
    // Records first, then forwards, so the engine still gets the value and the caller the usual
    // result. A virtual call made while the base is being constructed does not arrive here, so
    // `sent` holds only what follows construction.
    float setParameter (const zq::ParameterId& id, int engineIndex, float value) override
    {
        sent[id.parameterId] = {engineIndex, value};
        return Setup::setParameter (id, engineIndex, value);
    }
    // Keyed by parameter id: a repeated send overwrites the earlier one, and the size counts
    // distinct parameters, not calls.
    std::map<juce::String, Sent> sent;
};

// What a setup needs to exist. Declare it before the setups, so that it is destroyed after them.
struct Fixture
{
    Fixture()
    {
        preferences.addPreference (productPreferences::meterCalibration, "meterCalibration", 986000, false);
        preferences.addPreference (productPreferences::oversamplingEnable, "oversamplingEnable", true, false);
    }
    Catalog catalog;
    zq::PreferencesSet preferences;
};

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    return juce::parseXML (text);
}

// Joins every parameter as id=value in the effect's order, instance_id included, so one string
// comparison covers them all and a failure shows which one differs.
juce::String valuesOf (Setup& setup)
{
    juce::StringArray parts;
    auto* effect = setup.getEffect();
    for (int i = 0; i < effect->getNumParameters(); ++i)
        parts.add (effect->getParameter (i)->getId() + "=" +
                   juce::String (effect->getParameter (i)->getUserValue()));
    return parts.joinIntoString (" ");
}

// Takes the user value, which need not be the index: tape_speed at 2.0 has index 0.
void set (Setup& setup, const char* id, float userValue)
{
    setup.getParameter (zq::ParameterId (id))->setUserValue (userValue);
}
} // namespace

TEST (Setup, StartsAtTheCatalogDefaultsWithItsOwnInstanceId)
{
    Fixture f;
    // A fresh effect from the catalog is the reference, so the defaults are not repeated here and
    // may change without touching this test.
    const auto prototype = f.catalog.createEffect (desk::classId);
    std::set<int> instanceIds;
    // Inside a TEST body the plain name Setup finds a private member of googletest's Test class,
    // hence ::Setup for the desk's own.
    for (int n = 0; n < 40; ++n)
    {
        ::Setup setup (f.catalog, f.preferences);
        auto* effect = setup.getEffect();
        ASSERT_EQ (effect->getNumParameters(), prototype->getNumParameters());
        for (int i = 0; i < effect->getNumParameters(); ++i)
        {
            // The instance id is left out because each setup draws its own; it is checked by range
            // below.
            if (effect->getParameter (i)->getId() != "instance_id")
            {
                EXPECT_EQ (effect->getParameter (i)->getUserValue(),
                           prototype->getParameter (i)->getUserValue());
            }
        }
        const auto instance = setup.getParameter (zq::ParameterId ("instance_id"))->getIndex();
        EXPECT_GE (instance, 0);
        EXPECT_LT (instance, 16);
        instanceIds.insert (instance);
        EXPECT_EQ (setup.getBpm(), 120.0f);
        EXPECT_TRUE (setup.getScribbleIds().empty());
    }
    // If the draws are uniform over the 16 values, forty equal ones have a chance of 1 in 16 to
    // the power of 39, so this does not fail by luck in practice.
    EXPECT_GT (instanceIds.size(), 1u) << "every setup draws its own instance id";
}

TEST (Setup, PreferencesDriveTheEngineOnlyRows)
{
    struct Call
    {
        int index;
        float value;
    };
    // Stands in for the engine and keeps plain and normalised calls in separate lists, so that a
    // value sent through the wrong one of the two shows up.
    class Recorder : public TEffect
    {
    public:
        void reset() override {}
        float setNormalisedParameter (int index, bool, float normalised) override
        {
            normalisedCalls.push_back ({index, normalised});
            return normalised;
        }
        float setParameter (int index, bool, float value) override
        {
            calls.push_back ({index, value});
            return 0.0f;
        }
        void processFrame (FrameBuffer*, const FrameBuffer*, int) override {}
        std::vector<Call> calls, normalisedCalls;
    };

    // The stored integer is 1000000 plus 1000 times the level: -14 gives 1000000 - 14000 = 986000,
    // and -18.5 gives 981500.
    EXPECT_EQ (MeterCalibrationCarer::toPreferenceValue (-14.0f), 986000);
    EXPECT_EQ (MeterCalibrationCarer::toPreferenceValue (-8.0f), 992000);
    EXPECT_EQ (MeterCalibrationCarer::toPreferenceValue (-21.0f), 979000);
    EXPECT_EQ (MeterCalibrationCarer::toPreferenceValue (-18.5f), 981500);

    Fixture f;
    auto owned = std::make_unique<Recorder>();
    // Taken before ownership moves into the wrapper. Moving the unique_ptr does not move the
    // object, so the reference stays good while the wrapper keeps it.
    auto& recorder = *owned;
    TPublicEffect wrapper (std::move (owned));
    MeterCalibrationCarer calibration (f.preferences, productPreferences::meterCalibration, wrapper, 17);
    TPublicEffectBoolPreferenceActuator oversampling (f.preferences, productPreferences::oversamplingEnable,
                                                      wrapper, 19);
    // refresh() sends the current preference: 986000 arrives as the plain value -14 at row 17, and
    // true as the normalised value 1 at row 19. The lists hold one call each, so construction and
    // refresh together send once.
    calibration.refresh();
    oversampling.refresh();
    ASSERT_EQ (recorder.calls.size(), 1u);
    EXPECT_EQ (recorder.calls[0].index, 17);
    EXPECT_FLOAT_EQ (recorder.calls[0].value, -14.0f);
    ASSERT_EQ (recorder.normalisedCalls.size(), 1u);
    EXPECT_EQ (recorder.normalisedCalls[0].index, 19);
    EXPECT_EQ (recorder.normalisedCalls[0].value, 1.0f);

    // There is no refresh() after these changes: setting the preference must reach the engine by
    // itself, 979000 as -21 and false as 0.
    f.preferences.setValue (productPreferences::meterCalibration, 979000, -1, true);
    f.preferences.setValue (productPreferences::oversamplingEnable, false, -1, true);
    ASSERT_EQ (recorder.calls.size(), 2u);
    EXPECT_FLOAT_EQ (recorder.calls[1].value, -21.0f);
    ASSERT_EQ (recorder.normalisedCalls.size(), 2u);
    EXPECT_EQ (recorder.normalisedCalls[1].value, 0.0f);
}

TEST (Setup, XmlRoundTripCarriesParametersTempoAndScribbles)
{
    Fixture f;
    ::Setup source (f.catalog, f.preferences);
    set (source, "console_model", 2.0f);
    set (source, "tape_speed", 1.0f);
    set (source, "bias", 1.0f);
    set (source, "wow_flutter", 37.5f);
    set (source, "rec_level", -7.25f);
    set (source, "link_tape_levels", 0.0f);
    set (source, "power", 0.0f);
    // The qualified call runs PluginSetup's own setBpm, whatever Setup declares under that name.
    // 98.5 is exact in binary, so the tempo can be compared without a tolerance.
    source.zq::PluginSetup::setBpm (98.5f);
    source.addScribble ("bass too loud", 120, 80, 64.0f);
    // The edge cases of a scribble: empty text, a negative position and a size below one.
    source.addScribble ("", -5, 0, 0.5f);

    const auto xml = source.createXml (0);
    EXPECT_EQ (xml->getTagName(), "setup");
    EXPECT_EQ (xml->getIntAttribute ("version"), 1);
    EXPECT_EQ (xml->getDoubleAttribute ("setup_bpm"), 98.5);
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "scribbles");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "effect");

    ::Setup copy (f.catalog, f.preferences);
    EXPECT_EQ (copy.loadXml (xml.get(), 0), "");
    EXPECT_EQ (valuesOf (copy), valuesOf (source));
    EXPECT_EQ (copy.getBpm(), 98.5f);
    // The copy's scribbles are checked only here, by writing it out again and comparing the whole
    // text.
    EXPECT_EQ (copy.createXml (0)->toString(), xml->toString());
}

// A hand-edited tempo is kept as JUCE reads it, and written back as it was loaded.
TEST (Setup, ATempoNoNumberCanHoldIsWrittenBackAsLoaded)
{
    // 1e39 is beyond the largest float, about 3.4e38, and so becomes inf. The sign of a nan is
    // lost while that of an infinity is kept, and 98.5 shows that an ordinary tempo passes
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"nan", "nan"}, {"-nan", "nan"}, {"inf", "inf"}, {"-inf", "-inf"}, {"1e39", "inf"}, {"98.5", "98.5"},
    };
    Fixture f;
    for (const auto& [stored, written] : cases)
    {
        SCOPED_TRACE (stored);
        ::Setup setup (f.catalog, f.preferences);
        const auto element = parse ((juce::String (R"(<setup version="1" setup_bpm=")") + stored +
                                     R"("><effect id="KX_MORVIKET"/></setup>)")
                                        .toRawUTF8());
        ASSERT_EQ (setup.loadXml (element.get(), 0), "");
        EXPECT_EQ (setup.createXml (0)->getStringAttribute ("setup_bpm"), written);
    }
}

TEST (Setup, LoadErrorsKeepTheReplacedScribbles)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // A missing version is refused like version 0. The last two rows have the right tag and
    // version, so they get as far as the effect and fail on its absence or on its id.
    const Case cases[] = {
        {R"(<preset version="1"><effect id="KX_MORVIKET"/></preset>)",
         R"(Wrong tag: "setup" expected, got "preset" instead)"},
        {R"(<setup><effect id="KX_MORVIKET"/></setup>)",
         "The preset has been created with a version too old to be loaded"},
        {R"(<setup version="0"><effect id="KX_MORVIKET"/></setup>)",
         "The preset has been created with a version too old to be loaded"},
        {R"(<setup version="2"><effect id="KX_MORVIKET"/></setup>)",
         "The preset has been created with a newer version and cannot be loaded"},
        {R"(<setup version="1" setup_bpm="90"/>)", "The preset seems to be malformed"},
        {R"(<setup version="1" setup_bpm="90"><effect id="KX_OTHER"/></setup>)",
         "This is not a preset for MORVIKET"},
    };
    Fixture f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        ::Setup setup (f.catalog, f.preferences);
        setup.addScribble ("old", 1, 1, 1.0f);
        const auto element = parse (c.xml);
        // Every case gets the same scribble, whatever its root tag. release() hands the child to
        // the element, which deletes it.
        element->prependChildElement (
            parse (R"(<scribbles><scribble id="5" text="new"/></scribbles>)").release());
        EXPECT_EQ (setup.loadXml (element.get(), 0), c.error);
        // The old scribble is gone and the loaded one keeps its id 5, even though the load failed:
        // scribbles are replaced whether or not the rest is accepted.
        ASSERT_EQ (setup.getScribbleIds(), std::vector<int>{5});
        EXPECT_EQ (setup.getScribble (5)->text, "new");
    }
}

TEST (Setup, PresetsLeavePowerAloneAndHostStatesRestoreIt)
{
    Fixture f;
    ::Setup source (f.catalog, f.preferences);
    set (source, "power", 0.0f);
    set (source, "rec_level", 5.0f);
    // Written with 1, yet the XML still carries power, as the loads with 0 and 2 show. Whether
    // power applies is decided on loading.
    const auto xml = source.createXml (1);

    struct Case
    {
        int kind;
        float power;
    };
    // A new target has power on, so 1.0 means the stored 0.0 was ignored. rec_level arrives in all
    // three cases, which shows that the load itself took effect.
    for (const auto& c : {Case{1, 1.0f}, Case{0, 0.0f}, Case{2, 0.0f}})
    {
        ::Setup target (f.catalog, f.preferences);
        EXPECT_EQ (target.loadXml (xml.get(), c.kind), "");
        EXPECT_EQ (target.getParameter (zq::ParameterId ("power"))->getUserValue(), c.power) << c.kind;
        EXPECT_EQ (target.getParameter (zq::ParameterId ("rec_level"))->getUserValue(), 5.0f) << c.kind;
    }
}

TEST (Setup, ParametersReachTheEngineAsTheyShould)
{
    Fixture f;
    RecordingSetup setup (f.catalog, f.preferences);
    ::Setup source (f.catalog, f.preferences);
    set (source, "tape_speed", 2.0f); // "30 IPS", index 0
    set (source, "link_tape_levels", 0.0f);
    set (source, "meter_tape_source", 0.0f);
    set (source, "input_trim", -3.0f);
    ASSERT_EQ (setup.loadXml (source.createXml (0).get(), 0), "");

    EXPECT_EQ (setup.getParameter (zq::ParameterId ("tape_speed"))->getIndex(), 0);
    // link_tape_levels was changed in the source, but loading it sends nothing to the engine under
    // that id.
    EXPECT_EQ (setup.sent.count ("link_tape_levels"), 0u);
    // Has to come before the loop below, because operator[] on the map would add a zeroed entry
    // for an id that was never sent.
    ASSERT_EQ (setup.sent.size(), 18u);
    struct Case
    {
        const char* id;
        int engineIndex;
        float value;
    };
    // The engine gets user values: tape_speed goes out as 2, not as its index 0. power and
    // console_model were not set in the source, so their rows show that loading sends unchanged
    // parameters as well.
    for (const auto& c :
         {Case{"tape_speed", 12, 2.0f}, Case{"meter_tape_source", 16, 0.0f}, Case{"input_trim", 2, -3.0f},
          Case{"power", 10000, 1.0f}, Case{"console_model", 1, 0.0f}})
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (setup.sent[c.id].engineIndex, c.engineIndex);
        EXPECT_EQ (setup.sent[c.id].value, c.value);
    }
}

TEST (Setup, FactoryPresetsLoadAndCoverTheDesk)
{
    zq::PresetManager factory ("Quib MORVIKET", 0, juce::File (QM_FACTORY_PRESETS_FILE));
    ASSERT_TRUE (factory.open (false, false));
    ASSERT_EQ (factory.getNumBanks(), 1);
    ASSERT_GE (factory.getNumPresets (0), 12);

    Fixture f;
    // Gathered over all presets and compared after the loop, so each preset may use any of the
    // values as long as the bank as a whole covers them.
    std::set<float> models, speeds, biases, linked;
    bool wow = false, tolerance = false;
    for (int p = 0; p < factory.getNumPresets (0); ++p)
    {
        SCOPED_TRACE (factory.getPresetName (0, p));
        juce::MemoryBlock content;
        ASSERT_TRUE (factory.readPresetContent (0, p, content));
        // A preset's content is XML in the binary wrapping JUCE uses for host states, so JUCE's
        // own reader unpacks it.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (content.getData(), (int)content.getSize());
        ASSERT_NE (xml, nullptr);
        ::Setup setup (f.catalog, f.preferences);
        // Read before loading, because a preset must not replace the id this setup drew when it
        // was constructed.
        const auto before = setup.getParameter (zq::ParameterId ("instance_id"))->getIndex();
        ASSERT_EQ (setup.loadXml (xml.get(), 1), "");
        EXPECT_EQ (setup.getParameter (zq::ParameterId ("instance_id"))->getIndex(), before);
        EXPECT_EQ (setup.getParameter (zq::ParameterId ("power"))->getBoolValue(), true);
        const auto value = [&] (const char* id)
        { return setup.getParameter (zq::ParameterId (id))->getUserValue(); };
        models.insert (value ("console_model"));
        speeds.insert (value ("tape_speed"));
        biases.insert (value ("bias"));
        linked.insert (value ("link_tape_levels"));
        wow = wow || value ("wow_flutter") > 0.0f;
        tolerance = tolerance || value ("tolerance_enable") > 0.0f;
    }
    // Equality works both ways: a value that no preset uses fails, and so does one outside the
    // set.
    EXPECT_EQ (models, (std::set<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_EQ (speeds, (std::set<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_EQ (biases, (std::set<float>{0.0f, 1.0f}));
    EXPECT_EQ (linked, (std::set<float>{0.0f, 1.0f}));
    EXPECT_TRUE (wow);
    EXPECT_TRUE (tolerance);
}

// The desk's meters hold at the setup's full scale of 3.0 dB: a tone far above it reads exactly
// that on the console's input and output meters and on the tape meter.
TEST (Setup, MetersHoldAtAFullScaleOf3Db)
{
    Fixture f;
    ::Setup setup (f.catalog, f.preferences);
    auto* engine = setup.getEngine();
    constexpr int blockSize = 512;
    std::vector<float> left (blockSize), right (blockSize);
    // Inputs and outputs point at the same buffers, so the engine works in place and the tone has
    // to be written anew before every block.
    const float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {left.data(), right.data()};
    for (int block = 0; block < 172; ++block) // two seconds at 44.1 kHz
    {
        // The phase comes from the running sample number, block * 512 + i, so the sine continues
        // across block borders. An amplitude of 4 is about 12 dB above 1.0. The 172 blocks make
        // 88064 samples, giving the meters time to settle.
        for (int i = 0; i < blockSize; ++i)
            left[(size_t)i] = right[(size_t)i] =
                4.0f * std::sin (2.0f * 3.14159265f * 1000.0f * (float)(block * blockSize + i) / 44100.0f);
        engine->process (outputs, inputs, blockSize);
    }
    EXPECT_NEAR (setup.getInputMeterLevel(), 3.0f, 0.01f);
    EXPECT_NEAR (setup.getOutputMeterLevel(), 3.0f, 0.01f);
    EXPECT_NEAR (setup.getTapeMeterLevel(), 3.0f, 0.01f);
}
