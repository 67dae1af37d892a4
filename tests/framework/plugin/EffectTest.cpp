/*
 * Checks how an effect keeps its parameters: writing them to XML and loading them back, cloning,
 * refusing duplicate ids and listing them by group. The catalog tests then cover how effects are
 * filed under categories and handed out as new copies. Tests in the fixture work on clones of one
 * prototype, whose values at the start serve as the defaults. Loads report through a returned
 * text, empty on success, and the values are compared as one vector in the effect's order.
 */
#include "framework/plugin/PluginCatalog.h"
#include "tests/framework/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Malformed text gives null and a failed check that shows the text. Callers dereference the result
// directly, so the literals have to be well formed.
std::unique_ptr<juce::XmlElement> xml (const char* text)
{
    auto element = juce::parseXML (text);
    EXPECT_NE (element, nullptr) << text;
    return element;
}

// The user value of every parameter, in the effect's order.
std::vector<float> userValues (const zq::Effect& effect)
{
    std::vector<float> values;
    for (int i = 0; i < effect.getNumParameters(); ++i)
        values.push_back (effect.getParameter (i)->getUserValue());
    return values;
}

// The members depend on their order: the prototype is made first, then cloned, then read for the
// defaults.
class EffectTest : public ::testing::Test
{
protected:
    std::unique_ptr<zq::Effect> prototype = plugintest::makeFakeEffect();
    std::unique_ptr<zq::Effect> effect = prototype->clone();
    const std::vector<float> defaults = userValues (*prototype);
};

// "scratch" is set to 9 as well, so the test can tell a parameter that is left out of the XML from
// one that was never touched.
TEST_F (EffectTest, XmlRoundTripSkipsUnsavedParameters)
{
    effect->findParameter ("power")->setBoolValue (false);
    effect->findParameter ("gain")->setUserValue (4.5f);
    effect->findParameter ("model")->setIndex (2);
    effect->findParameter ("tape_speed")->setIndex (0);
    effect->findParameter ("link")->setBoolValue (false);
    effect->findParameter ("scratch")->setUserValue (9.0f);

    const auto element = effect->createXml();
    EXPECT_TRUE (element->hasTagName ("effect"));
    EXPECT_EQ (element->getStringAttribute ("id"), "FAKE_EQ");
    const auto* list = element->getChildByName ("parameters");
    ASSERT_NE (list, nullptr);
    juce::StringArray written;
    for (const auto* child : list->getChildIterator())
        written.add (child->getStringAttribute ("name"));
    // The names come in the effect's order, with "scratch" missing.
    EXPECT_EQ (written, juce::StringArray ("power", "gain", "model", "tape_speed", "link"));

    auto fresh = prototype->clone();
    EXPECT_EQ (fresh->loadXml (*element, 0), "");
    auto expected = userValues (*effect);
    expected.back() = 1.0f; // "scratch" is not saved: it keeps its default
    EXPECT_EQ (userValues (*fresh), expected);
}

TEST_F (EffectTest, PresetsLeaveExcludedParametersAlone)
{
    const auto element = xml (R"(<effect id="FAKE_EQ"><parameters>
        <parameter name="power" user_value="0"/><parameter name="gain" user_value="3"/>
        </parameters></effect>)");
    // The second column is the value of "power" after loading a stored 0. With the flag it stays
    // at its default, true; without it the 0 is taken. "gain" is not excluded and becomes 3 both
    // times.
    const struct
    {
        int flags;
        bool power;
    } cases[] = {{zq::Effect::skipExcludedFromPresets, true}, {0, false}};
    for (const auto& c : cases)
    {
        auto target = prototype->clone();
        EXPECT_EQ (target->loadXml (*element, c.flags), "");
        EXPECT_EQ (target->findParameter ("power")->getBoolValue(), c.power) << c.flags;
        EXPECT_EQ (target->findParameter ("gain")->getUserValue(), 3.0f) << c.flags;
    }
}

TEST_F (EffectTest, LoadErrorsKeepWhatWasLoadedBefore)
{
    // The last column holds the values that differ from the defaults after the load. An error ends
    // the load but undoes nothing: in the fourth case gain and model are taken, the nameless
    // parameter stops it, and the 0 for link is not read. A wrong or absent class id is reported
    // before a value is taken. Unknown names and other tags are passed over without an error, as
    // is an effect without a parameter list.
    const struct
    {
        const char* xml;
        const char* error;
        std::vector<std::pair<const char*, float>> changed;
    } cases[] = {
        {R"(<effect id="OTHER"><parameters><parameter name="gain" user_value="3"/></parameters></effect>)",
         R"(Mismatching class id: "FAKE_EQ" expected, got "OTHER" instead )",
         {}},
        {R"(<effect><parameters><parameter name="gain" user_value="3"/></parameters></effect>)",
         R"(Mismatching class id: "FAKE_EQ" expected, got "" instead )",
         {}},
        {R"(<effect id="FAKE_EQ"/>)", "", {}},
        {R"(<effect id="FAKE_EQ"><parameters><parameter name="gain" user_value="3"/>
             <parameter name="model" user_value="2"/><parameter user_value="1"/>
             <parameter name="link" user_value="0"/></parameters></effect>)",
         R"(Parameter is missing its "name" attribute, which is required)",
         {{"gain", 3.0f}, {"model", 2.0f}}},
        {R"(<effect id="FAKE_EQ"><parameters><parameter name="unknown" user_value="3"/>
             <other name="gain" user_value="5"/><parameter name="model" user_value="1"/></parameters></effect>)",
         "",
         {{"model", 1.0f}}},
        {R"(<effect id="FAKE_EQ"><parameters><parameter name="gain" user_value="3"/>
             <parameter name="model" user_value="nan"/><parameter name="link" user_value="0"/></parameters></effect>)",
         R"(invalid "user_value" attribute: "nan" is not a finite number)",
         {{"gain", 3.0f}}},
    };
    for (const auto& c : cases)
    {
        // A new clone for each case, as values left by one load would spoil the next comparison.
        auto target = prototype->clone();
        EXPECT_EQ (target->loadXml (*xml (c.xml), 0), c.error) << c.xml;
        auto expected = defaults;
        // The table names parameters by id while the vector goes by position, so each id is turned
        // into its index.
        for (const auto& [id, value] : c.changed)
            for (int i = 0; i < target->getNumParameters(); ++i)
                if (target->getParameter (i)->getId() == id)
                    expected[(size_t)i] = value;
        EXPECT_EQ (userValues (*target), expected) << c.xml;
    }
}

TEST_F (EffectTest, ReservedKindLoadsOnlyWhenAsked)
{
    zq::Effect reserved ("R", "R", fake::effectTypeId, {});
    reserved.addParameter (std::make_unique<plugintest::CodedParameter> (1, "r", 0, 0.0f), {});
    const auto element =
        xml (R"(<effect id="R"><parameters><parameter name="r" user_value="5"/></parameters></effect>)");
    // Leaving a reserved parameter out is not an error: the result is empty and the value stays 0.
    // The same XML gives 5 once the flag asks for it.
    EXPECT_EQ (reserved.loadXml (*element, zq::Effect::skipExcludedFromPresets), "");
    EXPECT_EQ (reserved.findParameter ("r")->getUserValue(), 0.0f);
    EXPECT_EQ (reserved.loadXml (*element, zq::Effect::loadReservedParameters), "");
    EXPECT_EQ (reserved.findParameter ("r")->getUserValue(), 5.0f);
}

TEST_F (EffectTest, ClonesAreIndependent)
{
    prototype->getProperties().set ("tag", 1);
    // Moved before cloning to show that the copy takes the current value, 0.25, while its default
    // stays at 0.5.
    prototype->findParameter ("gain")->setNormalisedValue (0.25f);
    auto copy = prototype->clone();

    EXPECT_EQ (copy->getClassId(), "FAKE_EQ");
    EXPECT_EQ (copy->getName(), "Fake EQ");
    EXPECT_EQ (copy->getEffectTypeId(), fake::effectTypeId);
    EXPECT_EQ ((int)copy->getProperties()["tag"], 1);
    EXPECT_EQ (copy->getNumParameters(), prototype->getNumParameters());
    EXPECT_FLOAT_EQ (copy->findParameter ("gain")->getNormalisedValue(), 0.25f);
    EXPECT_FLOAT_EQ (copy->findParameter ("gain")->getDefaultNormalisedValue(), 0.5f);
    EXPECT_EQ (copy->getParameterGroup (0), prototype->getParameterGroup (0)); // shared, unchanged

    for (int i = 0; i < copy->getNumParameters(); ++i)
    {
        // The parameters are new objects owned by the copy, and its lookup by id must lead to them
        // and not back to the prototype's. Setting them all to 1 prepares the checks on the
        // prototype below.
        EXPECT_NE (copy->getParameter (i), prototype->getParameter (i));
        EXPECT_EQ (copy->getParameter (i)->getOwner(), copy.get());
        EXPECT_EQ (copy->findParameter (copy->getParameter (i)->getId()), copy->getParameter (i));
        copy->getParameter (i)->setUserValue (1.0f);
    }
    copy->getProperties().set ("tag", 2);
    EXPECT_EQ ((int)prototype->getProperties()["tag"], 1);
    // -6 is what the normalised 0.25 set above means in dB, so writing 1 to the copy did not reach
    // the prototype.
    EXPECT_FLOAT_EQ (prototype->findParameter ("gain")->getUserValue(), -6.0f);
    EXPECT_EQ (prototype->findParameter ("model")->getIndex(), 0);

    // A parameter added to a copy leaves the shared group of the prototype as it was.
    const auto listed = prototype->getParameterGroup (0)->parameterIds;
    copy->addParameter (zq::createBoolParameter (-1, "extra", "Extra", false, "Off", "On", {}), {});
    // "listed" is a copy taken before the addition. Comparing with it shows that the shared group
    // was replaced in the copy and not edited in place.
    EXPECT_EQ (prototype->getParameterGroup (0)->parameterIds, listed);
    EXPECT_TRUE (copy->getParameterGroup (0)->parameterIds.contains ("extra"));
}

TEST_F (EffectTest, DuplicateIdsAreRefused)
{
    const auto count = effect->getNumParameters();
    auto* original = effect->findParameter ("gain");
    // A refused parameter is dropped: the count, the pointer found under the id and the group's
    // list stay as they were.
    EXPECT_FALSE (
        effect->addParameter (zq::createBoolParameter (-1, "gain", "Gain again", false, "a", "b", {}), {}));
    EXPECT_EQ (effect->getNumParameters(), count);
    EXPECT_EQ (effect->findParameter ("gain"), original);
    EXPECT_EQ (effect->getParameterGroup (0)->parameterIds.size(), count);
    // The count is one past the last index. Positions outside the range, negative ones included,
    // give null.
    EXPECT_EQ (effect->getParameter (count), nullptr);
    EXPECT_EQ (effect->getParameter (-1), nullptr);
}

TEST_F (EffectTest, GroupsListTheirParameters)
{
    zq::PluginCatalog::CatalogEffect entry ("G", "G", 0, fake::effectTypeId, {});
    entry.addParameterGroup ("eq", "Equaliser");
    entry.addParameter (zq::createBoolParameter (0, "a", "A", false, "Off", "On", {}), "eq");
    entry.addParameter (zq::createBoolParameter (1, "b", "B", false, "Off", "On", {}), {});
    entry.addParameter (zq::createBoolParameter (2, "c", "C", false, "Off", "On", {}), "new");

    // The unnamed group comes first although "eq" was added before it; a parameter with an empty
    // group name goes there. A name not seen before, such as "new", creates its group on the spot,
    // so three result.
    ASSERT_EQ (entry.getNumParameterGroups(), 3);
    EXPECT_EQ (entry.getParameterGroup (0)->name, "");
    EXPECT_EQ (entry.getParameterGroup (0)->parameterIds, juce::StringArray ("b"));
    EXPECT_EQ (entry.findParameterGroup ("eq")->title, "Equaliser");
    EXPECT_EQ (entry.findParameterGroup ("eq")->parameterIds, juce::StringArray ("a"));
    EXPECT_EQ (entry.findParameterGroup ("new")->parameterIds, juce::StringArray ("c"));
    EXPECT_EQ (entry.findParameterGroup ("none"), nullptr);
}

//==============================================================================
TEST (PluginCatalog, WithoutCategoryNamesEverythingIsListedUnderTheEmptyOne)
{
    zq::PluginCatalog catalog ({});
    catalog.addEffect (plugintest::makeFakeEffect());
    EXPECT_EQ (catalog.getCategoryKeys(), juce::StringArray (""));
    const auto* category = catalog.findCategory ({});
    ASSERT_NE (category, nullptr);
    EXPECT_EQ (category->title, "");
    EXPECT_EQ (category->classIds, juce::StringArray ("FAKE_EQ"));

    EXPECT_TRUE (catalog.contains ("FAKE_EQ"));
    EXPECT_FALSE (catalog.contains ("KX_OTHER"));
    // An unknown class id gives null, so callers have to check before using the result.
    EXPECT_EQ (catalog.createEffect ("KX_OTHER"), nullptr);

    auto first = catalog.createEffect ("FAKE_EQ");
    auto second = catalog.createEffect ("FAKE_EQ");
    ASSERT_NE (first, nullptr);
    EXPECT_NE (first.get(), second.get());
    EXPECT_EQ (first->getNumParameters(), 6);
    // Two effects created from one entry share no parameter values: moving the first leaves the
    // second at index 0.
    first->findParameter ("model")->setIndex (2);
    EXPECT_EQ (second->findParameter ("model")->getIndex(), 0);
}

TEST (PluginCatalog, CategoriesMergeByLetterCase)
{
    zq::PluginCatalog catalog ({"EQ", "Dynamics", "eq"});
    // "eq" matches "EQ" without regard to case, so it adds no key. The first spelling stays the
    // key and the last becomes the title. The empty category is added after the named ones.
    EXPECT_EQ (catalog.getCategoryKeys(), juce::StringArray ("EQ", "Dynamics", ""));
    EXPECT_EQ (catalog.findCategory ("EQ")->title, "eq");
    EXPECT_EQ (catalog.findCategory ("Dynamics")->title, "Dynamics");

    const struct
    {
        const char* classId;
        // "Eq" is filed under "EQ", and "Reverb", not known yet, gets a category at the end,
        // behind the empty one. The second "A" does not appear twice in the lists.
        const char* category;
    } effects[] = {{"A", "Eq"}, {"B", "Dynamics"}, {"C", ""}, {"D", "Reverb"}, {"A", "EQ"}};
    for (const auto& e : effects)
        catalog.addEffect (
            std::make_unique<zq::PluginCatalog::CatalogEffect> (e.classId, e.classId, 0, 1, e.category));

    EXPECT_EQ (catalog.getClassIds(), juce::StringArray ("A", "B", "C", "D"));
    EXPECT_EQ (catalog.findCategory ("EQ")->classIds, juce::StringArray ("A"));
    EXPECT_EQ (catalog.findCategory ("Dynamics")->classIds, juce::StringArray ("B"));
    EXPECT_EQ (catalog.findCategory ("")->classIds, juce::StringArray ("C"));
    EXPECT_EQ (catalog.findCategory ("Reverb")->classIds, juce::StringArray ("D"));
    EXPECT_EQ (catalog.getCategoryKeys(), juce::StringArray ("EQ", "Dynamics", "", "Reverb"));
}
} // namespace
