// The core's state: XML by kind, host save and restore, loads that fail, files and presets.
#include "framework/presets/PresetManager.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TemporaryFolder.h"

namespace
{
using coretest::CoreTest;

// Gives the bytes that setState and setStateInformation take, in the binary form JUCE uses for
// XML.
juce::MemoryBlock binary (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// A state element of the fake setup with the core attributes given.
std::unique_ptr<juce::XmlElement> stateWith (zq::PluginCore& core, const juce::StringPairArray& attributes)
{
    // The base is a preset state because that kind is written without any of the core attributes.
    // An attribute the caller does not name is therefore truly absent, which the tests of defaults
    // rely on.
    auto xml = core.createStateXml (zq::PluginCore::presetState);
    for (const auto& key : attributes.getAllKeys())
        xml->setAttribute (key, attributes[key]);
    return xml;
}

// A state whose effect sets the gain, then breaks off at a parameter without a name.
std::unique_ptr<juce::XmlElement> brokenState (zq::PluginCore& core, float gainUserValue)
{
    // The result has the right tag and a valid gain, so loading gets past the first checks and
    // fails only partway through the parameters.
    auto xml = core.createStateXml (zq::PluginCore::hostState);
    auto* parameters = xml->getChildByName ("effect")->getChildByName ("parameters");
    for (auto* p : parameters->getChildIterator())
        if (p->getStringAttribute ("name") == "gain")
            p->setAttribute ("user_value", gainUserValue);
    // Appended last, after the gain, so that a reader going in order has already changed the gain
    // when it meets the nameless parameter and a rollback has something to undo.
    parameters->createNewChildElement ("parameter")->setAttribute ("user_value", 1.0);
    // These two would mark the core dirty and rename its source preset, so a failed load that lets
    // them through is noticed.
    xml->setAttribute ("setup_dirty", 1);
    xml->setAttribute ("source_preset_name", "Broken");
    return xml;
}
} // namespace

// Kind 0 carries both groups of attributes, kind 1 neither and kind 2 only the tempo pair. The
// values are checked on kind 0 alone, the one that has them all.
TEST_F (CoreTest, StateXmlCarriesTheCoreAttributesOfItsKind)
{
    // Dirt and source are given values that differ from a fresh core's, so the host state cannot
    // pass by writing defaults.
    core->setDirty (true, false);
    core->setSourcePreset ("Bank", "Warm", "7", false);
    const juce::StringArray hostOnly ("setup_dirty", "source_bank_name", "source_preset_name",
                                      "source_preset_id");
    const juce::StringArray tempo ("core_bpm", "bpm_source");
    for (int kind : {0, 1, 2})
    {
        auto xml = core->createStateXml (kind);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("setup"));
        for (const auto& name : hostOnly)
            EXPECT_EQ (xml->hasAttribute (name), kind == 0) << name << ", kind " << kind;
        for (const auto& name : tempo)
            EXPECT_EQ (xml->hasAttribute (name), kind != 1) << name << ", kind " << kind;
    }
    auto host = core->createStateXml (0);
    EXPECT_EQ (host->getStringAttribute ("setup_dirty"), "1");
    EXPECT_EQ (host->getStringAttribute ("source_bank_name"), "Bank");
    EXPECT_EQ (host->getStringAttribute ("source_preset_name"), "Warm");
    EXPECT_EQ (host->getStringAttribute ("source_preset_id"), "7");
    EXPECT_EQ (host->getDoubleAttribute ("core_bpm"), 120.0);
    EXPECT_EQ (host->getStringAttribute ("bpm_source"), "0");
}

// A current name wins over its older one even when its value is 0: setup_dirty 0 beside
// _statedirty 1 loads as clean. A missing attribute falls back to a default, and the tempo source
// 7, which is unknown, to 0. A load of kind 2 leaves the core dirty whatever the state says.
TEST_F (CoreTest, LoadingAStateReadsItsAttributesWithTheOlderNamesAsDefaults)
{
    struct Case
    {
        const char* description;
        int kind;
        juce::StringPairArray attributes;
        bool dirty;
        juce::String presetName, presetId;
        float coreBpm;
        int bpmSource;
    };
    const auto attributes = [] (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        juce::StringPairArray a;
        for (const auto& [key, value] : pairs)
            a.set (key, value);
        return a;
    };
    const Case cases[] = {
        {"none: defaults", 0, {}, false, {}, {}, 120.0f, 0},
        {"current names", 0,
         attributes ({{"setup_dirty", "1"},
                      {"source_preset_name", "Warm"},
                      {"source_preset_id", "12"},
                      {"core_bpm", "98.5"},
                      {"bpm_source", "1"}}),
         true, "Warm", "12", 98.5f, 1},
        {"older names", 0, attributes ({{"_statedirty", "1"}, {"_statename", "Old"}, {"_stateId", "3"}}),
         true, "Old", "3", 120.0f, 0},
        {"current names win",
         0,
         attributes ({{"_statename", "Old"},
                      {"source_preset_name", "New"},
                      {"setup_dirty", "0"},
                      {"_statedirty", "1"}}),
         false,
         "New",
         {},
         120.0f,
         0},
        {"unknown tempo source", 0, attributes ({{"bpm_source", "7"}}), false, {}, {}, 120.0f, 0},
        {"setup tempo source",
         2,
         attributes ({{"bpm_source", "2"}, {"core_bpm", "80"}}),
         true,
         {},
         {},
         80.0f,
         2},
        {"an undo step always dirties", 2, attributes ({{"setup_dirty", "0"}}), true, {}, {}, 120.0f, 0},
    };
    for (const auto& c : cases)
    {
        // Dirt and source start equal for every case. The tempo is left as the previous case set
        // it on purpose of the defaults: after 98.5, the next case names no tempo and must come
        // back to 120.
        core->setDirty (false, false);
        core->setSourcePreset ({}, {}, {}, false);
        auto xml = stateWith (*core, c.attributes);
        EXPECT_EQ (core->loadState (xml.get(), c.kind), "") << c.description;
        EXPECT_EQ (core->isDirty(), c.dirty) << c.description;
        EXPECT_EQ (core->getSetup()->getSourcePresetName(), c.presetName) << c.description;
        EXPECT_EQ (core->getSetup()->getSourcePresetId(), c.presetId) << c.description;
        EXPECT_EQ (core->getCoreBpm(), c.coreBpm) << c.description;
        EXPECT_EQ (core->getBpmSource(), c.bpmSource) << c.description;
    }
}

// A hand-edited tempo is kept as JUCE reads it, and written back as it was loaded.
TEST_F (CoreTest, ATempoNoNumberCanHoldIsWrittenBackAsLoaded)
{
    // Pairs of the text loaded and the text written back. The sign of a nan is not kept, that of
    // an infinity is, and 1e39 turns into inf because it lies beyond the largest float, about
    // 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {"nan", "nan"}, {"-nan", "nan"}, {"inf", "inf"}, {"-inf", "-inf"}, {"1e39", "inf"}, {"98.5", "98.5"},
    };
    for (const auto& [stored, written] : cases)
    {
        SCOPED_TRACE (stored);
        juce::StringPairArray attributes;
        attributes.set ("core_bpm", stored);
        auto xml = stateWith (*core, attributes);
        ASSERT_EQ (core->loadState (xml.get(), zq::PluginCore::hostState), "");
        // Preset states are left out because they carry no tempo.
        for (const int kind : {zq::PluginCore::hostState, zq::PluginCore::undoState})
            EXPECT_EQ (core->createStateXml (kind)->getStringAttribute ("core_bpm"), written) << kind;
    }
}

TEST_F (CoreTest, AHostStateRestoresEveryParameterAndRestartsTheHistory)
{
    // Three kinds of parameter are covered: a switch, a continuous value and an index.
    core->setParameterBoolValue ("power", false, true, nullptr);
    core->setParameterNormalisedValue ("gain", 0.8f, true, nullptr);
    core->setParameterIndex ("model", 2, true, nullptr);
    core->setSourcePreset ("Bank", "Warm", "7", false);
    juce::MemoryBlock state;
    core->getStateInformation (state);

    // A second core made by the factory has never seen these values, so what it shows afterwards
    // can come only from the saved bytes. otherProcessor owns it; the reference below is just the
    // fake's view of it.
    auto otherProcessor = zq::createPluginCore();
    auto& other = dynamic_cast<fake::FakeCore&> (*otherProcessor);
    coretest::RecordingListener otherListener;
    other.addListener (&otherListener);
    other.setStateInformation (state.getData(), (int)state.getSize()); // message thread: loaded at once

    EXPECT_FALSE (other.getSetup()->getParameterBoolValue ("power"));
    EXPECT_NEAR (other.getSetup()->getParameterNormalisedValue ("gain"), 0.8f, 1e-6f);
    EXPECT_EQ (other.getSetup()->getParameterIndex ("model"), 2);
    EXPECT_TRUE (other.isDirty());
    EXPECT_EQ (other.getSetup()->getSourcePresetName(), "Warm");
    // The load replaces the history with a single step under a fixed name, so undo cannot lead
    // back to the state before the host's.
    ASSERT_EQ (other.getUndoHistory().getNumSteps(), 1);
    EXPECT_EQ (other.getUndoHistory().getStepName (0), "State loaded from host");
    EXPECT_EQ (otherListener.undoHistory, 1);
    EXPECT_EQ (otherListener.loadedKinds, std::vector<int>{0});
    EXPECT_NEAR (other.automation ("gain").getValue(), 0.8f, 1e-6f) << "host parameters follow a load";
    // The listener was declared after the core it watches and is destroyed first, so it must leave
    // before that.
    other.removeListener (&otherListener);
}

TEST_F (CoreTest, OutsideDataThatIsNotAStateIsRefused)
{
    core->setParameterNormalisedValue ("gain", 0.3f, false, nullptr);
    // No data counts as nothing to do rather than as a failure, so no error text comes back.
    EXPECT_EQ (core->setState (nullptr, 0, 0), "");
    EXPECT_TRUE (listener.loading.empty()) << "an empty state calls no listener";

    // The root tag is the right one and the XML is well formed, so the refusal has to come from
    // the entity declaration in the document type.
    auto entity = juce::String ("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY x \"y\">]><setup/>");
    juce::MemoryBlock withEntities;
    // The braced list in the loop needs one type for its elements; this reference makes the
    // address a pointer to const like that of notXml.
    const auto& withEntitiesRef = withEntities;
    // The binary form is put together by hand: four marker bytes, a four-byte length, then the
    // UTF-8 text with its closing null. The length leaves out the null, hence the + 1 when the
    // text is appended.
    withEntities.append ("\x56\x43\x32\x21", 4);
    const auto length = (juce::uint32)entity.getNumBytesAsUTF8();
    withEntities.append (&length, 4);
    withEntities.append (entity.toRawUTF8(), length + 1);
    const juce::MemoryBlock notXml ("definitely not a state", 22);
    // Properly packed XML under another root tag gets past the format check and must fail with an
    // error of its own.
    auto wrongTag = binary (juce::XmlElement ("preset"));

    for (const juce::MemoryBlock* block : {&notXml, &withEntitiesRef})
    {
        EXPECT_EQ (core->setState (block->getData(), (int)block->getSize(), 0),
                   "The data is not a state in binary XML form");
    }
    EXPECT_EQ (core->setState (wrongTag.getData(), (int)wrongTag.getSize(), 0), "Wrong tag");
    EXPECT_NEAR (normalised ("gain"), 0.3f, 1e-6f);
    EXPECT_TRUE (listener.loadedKinds.empty());
}

TEST_F (CoreTest, AFailedLoadPutsTheStateBackAndLeavesDirtSourceAndHistory)
{
    core->setParameterNormalisedValue ("gain", 0.3f, false, nullptr);
    core->setSourcePreset ("Bank", "Kept", "4", false);
    core->resetUndoHistory ("Kept");
    core->setDirty (false, false);
    // Read as a user value because that is what brokenState writes. The checks below compare
    // exactly, so the restored gain may not drift by rounding.
    const auto gainBefore = parameter ("gain").getUserValue();

    // Kind 2 matters in particular: a successful load of that kind dirties the core, a failed one
    // must not.
    for (int kind : {0, 1, 2})
    {
        auto broken = brokenState (*core, 9.0f);
        const auto error = core->loadState (broken.get(), kind);
        EXPECT_TRUE (error.isNotEmpty()) << "kind " << kind;
        EXPECT_EQ (parameter ("gain").getUserValue(), gainBefore) << "kind " << kind;
        EXPECT_FALSE (core->isDirty()) << "kind " << kind;
        EXPECT_EQ (core->getSetup()->getSourcePresetName(), "Kept") << "kind " << kind;
        EXPECT_EQ (core->getUndoHistory().getNumSteps(), 1) << "kind " << kind;
        EXPECT_EQ (core->getUndoHistory().getStepName (0), "Kept") << "kind " << kind;
    }
    EXPECT_TRUE (listener.loadedKinds.empty()) << "nothing was loaded";

    // From the host, the reason goes to the standard error stream.
    auto block = binary (*brokenState (*core, 9.0f));
    // Capturing has to start before the call. setStateInformation returns nothing, so the error
    // stream is the only place where the reason can be seen.
    coretest::CapturedErrors errors;
    core->setStateInformation (block.getData(), (int)block.getSize());
    EXPECT_NE (errors.text().find ("Failed loading the state from the host: "), std::string::npos)
        << errors.text();
    EXPECT_EQ (parameter ("gain").getUserValue(), gainBefore);
}

// One listener starts a second load from within the first one's callback, and another removes
// itself during the same walk over the listeners. Both loads must be reported as loaded, but the
// loading notice comes once as a pair around the two.
TEST_F (CoreTest, NestedLoadsGiveOneLoadingPairAndListenersMayLeave)
{
    coretest::RecordingListener leaving, staying;
    core->addListener (&leaving);
    core->addListener (&staying);
    int nested = 0;
    staying.onStateLoaded = [&] (zq::PluginCore& c)
    {
        // Only the first call loads again. Without the counter each load would start another
        // without end.
        if (nested++ == 0)
        {
            auto inner = c.createStateXml (2);
            EXPECT_EQ (c.loadState (inner.get(), 2), "");
        }
    };
    leaving.onStateLoaded = [&] (zq::PluginCore& c) { c.removeListener (&leaving); };

    auto state = core->createStateXml (2);
    EXPECT_EQ (core->loadState (state.get(), 2), "");
    // Two loads ran, yet only one false and one true were recorded.
    EXPECT_EQ (listener.loading, (std::vector<bool>{false, true}));
    EXPECT_EQ (leaving.loadedKinds.size(), 1u) << "removed itself during the first walk";
    EXPECT_EQ (staying.loadedKinds.size(), 2u);
    EXPECT_EQ (listener.loadedKinds.size(), 2u);
    // The other local listener has already removed itself, so only this one is still registered.
    core->removeListener (&staying);
}

TEST_F (CoreTest, LoadingIntoANewSetupSwapsItInOnlyWhenItLoaded)
{
    // From here a load fills a separate setup, and the core changes over to it only if that
    // succeeds.
    core->setLoadStateInPlace (false);
    // The preset is written at gain 0.6 and the gain then moved to 0.2, so a swap is visible in
    // the value. Power is switched off because presets omit it: the new setup has to take the
    // value from the old one.
    core->setParameterNormalisedValue ("gain", 0.6f, false, nullptr);
    core->setParameterBoolValue ("power", false, false, nullptr);
    auto preset = core->createStateXml (1);
    core->setParameterNormalisedValue ("gain", 0.2f, false, nullptr);
    auto* before = core->getSetup();

    // No audio runs here: the hand-over times out and the message thread swaps.
    EXPECT_EQ (core->loadState (preset.get(), 1), "");
    auto* after = core->getSetup();
    EXPECT_NE (after, before);
    // Each hook must have run once, with the new setup as the incoming one and the old as the
    // previous.
    EXPECT_EQ (core->incomingSetups, std::vector<zq::PluginSetup*>{after});
    EXPECT_EQ (core->previousSetups, std::vector<zq::PluginSetup*>{before});
    EXPECT_EQ (core->statesLoaded, std::vector<int>{1});
    EXPECT_NEAR (normalised ("gain"), 0.6f, 1e-6f);
    EXPECT_FALSE (after->getParameterBoolValue ("power"))
        << "what the preset leaves out keeps its current value";
    EXPECT_EQ (fake::control().setupsAlive.load(), 2)
        << "the old setup plays out its tail in a spillover slot";

    auto broken = brokenState (*core, 9.0f);
    EXPECT_TRUE (core->loadState (broken.get(), 0).isNotEmpty());
    // The gain of 9.0 in the broken state went into a setup that was thrown away, so there is
    // nothing to put back in the current one. The count of 2 below, not 3, shows that it was
    // destroyed.
    EXPECT_EQ (core->getSetup(), after) << "a setup that failed to load is not swapped in";
    EXPECT_NEAR (normalised ("gain"), 0.6f, 1e-6f);
    EXPECT_EQ (fake::control().setupsAlive.load(), 2) << "the one that failed is gone";
}

TEST_F (CoreTest, SourcePresetNotifiesOnlyRealChangesWhenAsked)
{
    // The last argument asks for a notice. A change without it is silent, the same values with it
    // are silent too, and a new id alone is enough of a change to be announced.
    core->setSourcePreset ("B", "P", "1", false);
    EXPECT_EQ (listener.sourcePreset, 0);
    EXPECT_EQ (core->getSetup()->getSourceBankName(), "B");
    core->setSourcePreset ("B", "P", "1", true);
    EXPECT_EQ (listener.sourcePreset, 0);
    core->setSourcePreset ("B", "P", "2", true);
    EXPECT_EQ (listener.sourcePreset, 1);
    EXPECT_EQ (core->getSetup()->getSourcePresetId(), "2");
}

TEST_F (CoreTest, LoadingFromAFileNamesWhatIsWrongWithIt)
{
    qmtest::TemporaryFolder folder;
    const auto missing = folder.get().getChildFile ("missing.qkp");
    const auto empty = folder.get().getChildFile ("empty.qkp");
    // Creates a file of no bytes, which must be told apart from one that does not exist.
    ASSERT_TRUE (empty.create());
    const auto quoted = [] (const juce::File& f) { return "\"" + f.getFullPathName() + "\""; };

    core->setParameterNormalisedValue ("gain", 0.3f, false, nullptr);
    core->setSourcePreset ("Bank", "Kept", "4", false);
    core->resetUndoHistory ("Kept");
    const std::pair<juce::File, juce::String> cases[] = {
        {folder.get(), "Cannot load from " + quoted (folder.get()) + " because it is a directory"},
        {missing, "Cannot load from " + quoted (missing) + " because it does not exist"},
        {empty, "Cannot load from " + quoted (empty) + " because it is empty"},
    };
    // Each refusal must also leave the gain, the source preset and the history alone, not just
    // return the right text.
    for (const auto& [file, expected] : cases)
    {
        EXPECT_EQ (core->loadFromFile (file, "Loaded", "9"), expected);
        EXPECT_NEAR (normalised ("gain"), 0.3f, 1e-6f);
        EXPECT_EQ (core->getSetup()->getSourcePresetName(), "Kept");
        EXPECT_EQ (core->getUndoHistory().getStepName (0), "Kept");
    }

    const auto unreadable = folder.get().getChildFile ("unreadable.qkp");
    ASSERT_TRUE (unreadable.replaceWithText ("x"));
    ASSERT_TRUE (unreadable.setReadOnly (true));
    ::chmod (unreadable.getFullPathName().toRawUTF8(), 0);
    // Opening the file shows whether the removed permissions have any effect for this user. If it
    // can still be read, the expected error cannot occur and the check is skipped.
    if (!juce::FileInputStream (unreadable).openedOk()) // root reads everything
    {
        EXPECT_EQ (core->loadFromFile (unreadable, "Loaded", "9"),
                   "Unable to read from " + quoted (unreadable));
    }

    // A good file: loaded as a preset, then clean under the given name.
    core->setParameterNormalisedValue ("gain", 0.9f, false, nullptr);
    // Power is saved as off and then switched on below. It must stay on after the load, which
    // shows that the file's content does not touch it.
    core->setParameterBoolValue ("power", false, false, nullptr);
    const auto good = folder.get().getChildFile ("good.qkp");
    juce::MemoryBlock content;
    core->writeStateBinary (content, 1);
    ASSERT_TRUE (good.replaceWithData (content.getData(), content.getSize()));
    core->setParameterNormalisedValue ("gain", 0.1f, false, nullptr);
    core->setParameterBoolValue ("power", true, false, nullptr);
    // Set so that the clean state after the load is the load's doing.
    core->setDirty (true, false);

    EXPECT_EQ (core->loadFromFile (good, "Loaded", "9"), "");
    EXPECT_NEAR (normalised ("gain"), 0.9f, 1e-6f);
    EXPECT_TRUE (core->getSetup()->getParameterBoolValue ("power")) << "excluded from presets";
    EXPECT_FALSE (core->isDirty());
    // A file belongs to no bank, so the bank name is emptied while name and id are those passed
    // in.
    EXPECT_EQ (core->getSetup()->getSourceBankName(), "");
    EXPECT_EQ (core->getSetup()->getSourcePresetName(), "Loaded");
    EXPECT_EQ (core->getSetup()->getSourcePresetId(), "9");
    ASSERT_EQ (core->getUndoHistory().getNumSteps(), 1);
    EXPECT_EQ (core->getUndoHistory().getStepName (0), "Loaded");
}

namespace
{
// Adds a library on disk with one bank and two slots: slot 0 is filled and named "Slot", slot 1 is
// empty. Tests address them as bank 0 with preset 0 or 1.
class CorePresetTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The database must exist before it is opened, and the bank before presets go into it. A
        // failed ASSERT here keeps the test body from running.
        ASSERT_TRUE (zq::PresetManager::createDatabase (file));
        ASSERT_TRUE (library.open (true, false));
        ASSERT_TRUE (library.insertBank (0, "Bank", {}, false));
        ASSERT_TRUE (library.insertPreset (0, 0, "Slot", 0, nullptr, true, false));
        ASSERT_TRUE (library.insertEmptyPreset (0, 1, false));
    }

    // The order of these members matters: file is made from folder and library from file. They are
    // destroyed in reverse, so the library goes before the folder that holds its database.
    qmtest::TemporaryFolder folder;
    juce::File file = folder.get().getChildFile ("library.db");
    zq::PresetManager library{"Quib MORVIKET", 0, file};
};
} // namespace

TEST_F (CorePresetTest, StoresAndLoadsPresetsInTheLibrary)
{
    core->setParameterNormalisedValue ("gain", 0.7f, false, nullptr);
    core->setParameterIndex ("model", 1, false, nullptr);
    core->setDirty (true, false);
    // Storing also renames the slot, takes bank, name and id as the source preset, clears the dirt
    // and restarts the history under the new name.
    ASSERT_TRUE (core->storePreset (library, 0, 0, "Warm"));
    EXPECT_FALSE (core->isDirty());
    EXPECT_EQ (library.getPresetName (0, 0), "Warm");
    EXPECT_EQ (core->getSetup()->getSourceBankName(), "Bank");
    EXPECT_EQ (core->getSetup()->getSourcePresetName(), "Warm");
    EXPECT_EQ (core->getSetup()->getSourcePresetId(), juce::String (library.getPresetId (0, 0)));
    ASSERT_EQ (core->getUndoHistory().getNumSteps(), 1);
    EXPECT_EQ (core->getUndoHistory().getStepName (0), "Warm");

    // Everything the store settled is altered, so the load has to bring it back. Power is the
    // exception: it is not in the preset and must stay off.
    core->setParameterNormalisedValue ("gain", 0.2f, false, nullptr);
    core->setParameterIndex ("model", 2, false, nullptr);
    core->setParameterBoolValue ("power", false, false, nullptr);
    core->setSourcePreset ({}, {}, {}, false);
    core->setDirty (true, false);
    EXPECT_EQ (core->loadPreset (library, 0, 0), "");
    EXPECT_NEAR (normalised ("gain"), 0.7f, 1e-6f);
    EXPECT_EQ (core->getSetup()->getParameterIndex ("model"), 1);
    EXPECT_FALSE (core->getSetup()->getParameterBoolValue ("power")) << "excluded from presets";
    EXPECT_FALSE (core->isDirty());
    EXPECT_EQ (core->getSetup()->getSourcePresetName(), "Warm");
    EXPECT_EQ (core->getUndoHistory().getStepName (0), "Warm");
}

TEST_F (CorePresetTest, AnEmptySlotLoadsAFreshSetupsState)
{
    // Moved away from its default so that a load that does nothing would be noticed.
    core->setParameterNormalisedValue ("gain", 0.9f, false, nullptr);
    ASSERT_TRUE (library.isPresetEmpty (0, 1));
    EXPECT_EQ (core->loadPreset (library, 0, 1), "");
    // An empty slot is no error. It loads what a new setup would hold, and the core is then clean
    // under the slot's own name.
    EXPECT_NEAR (normalised ("gain"), parameter ("gain").getDefaultNormalisedValue(), 1e-6f);
    EXPECT_EQ (core->getSetup()->getSourcePresetName(), library.getPresetName (0, 1));
    EXPECT_FALSE (core->isDirty());
}

TEST_F (CorePresetTest, AFailedStoreOrLoadChangesNothing)
{
    core->setParameterNormalisedValue ("gain", 0.7f, false, nullptr);
    core->setSourcePreset ("Bank", "Kept", "4", false);
    core->setDirty (true, false);

    // The fixture inserts bank 0 only, so bank 5 cannot take the preset. The dirt must remain,
    // since the changes were not saved anywhere.
    EXPECT_FALSE (core->storePreset (library, 5, 0, "Nowhere")) << "no such bank";
    EXPECT_TRUE (core->isDirty());
    EXPECT_EQ (core->getSetup()->getSourcePresetName(), "Kept");

    const std::pair<juce::MemoryBlock, juce::String> contents[] = {
        {juce::MemoryBlock ("garbage", 7), "The data is not a state in binary XML form"},
        {juce::MemoryBlock(), "The preset holds no state"}, // a filled slot with no content
    };
    for (const auto& [content, error] : contents)
    {
        ASSERT_TRUE (library.storePresetContent (0, 0, content, false));
        // Storing content makes the slot count as filled even if the block has no bytes. The load
        // therefore has to report an error instead of giving a fresh setup's state as for an empty
        // slot.
        ASSERT_FALSE (library.isPresetEmpty (0, 0));
        EXPECT_EQ (core->loadPreset (library, 0, 0), error);
        EXPECT_NEAR (normalised ("gain"), 0.7f, 1e-6f);
        EXPECT_TRUE (core->isDirty());
        EXPECT_EQ (core->getSetup()->getSourcePresetName(), "Kept");
        // The history still has the name it began with, so neither the failed store nor the failed
        // loads restarted it.
        EXPECT_EQ (core->getUndoHistory().getStepName (0), "Default state");
    }
}
