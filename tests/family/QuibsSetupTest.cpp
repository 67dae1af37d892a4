/*
 * Checks how a setup keeps its scribbles and how it passes parameters and audio on to its effect.
 * A setup subclass holds a recording effect in place of a real one, so a test can read what
 * arrived there. Scribble tests load XML text or add scribbles directly, then compare a one-line
 * description, the next id handed out, or the XML written back. Ids matter most: they come from a
 * counter that loading can raise and that removing does not lower, until the top of the int range
 * is reached.
 */
#include "family/QuibsSetup.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// An effect that remembers what reached it.
class RecordingEffect : public TEffect
{
public:
    void reset() override {}
    float setNormalisedParameter (int, bool, float normalised) override { return normalised; }
    // Keeps each call in order and answers 0.25, a value no test sends, so getting it back proves
    // that the answer came from the effect.
    float setParameter (int index, bool onlyConvert, float value) override
    {
        sent.push_back ({index, onlyConvert, value});
        return 0.25f;
    }
    // Only the side-chain count is kept; the buffers are neither read nor written.
    void processFrame (FrameBuffer*, const FrameBuffer*, int sideChains) override
    {
        sideChainCount = sideChains;
    }

    struct Call
    {
        int index;
        bool onlyConvert;
        float value;
    };
    std::vector<Call> sent;
    // Stays -1 until a frame is processed, so a missing call cannot pass for a count of 0.
    int sideChainCount = -1;
};

class TestSetup : public QuibsSetup
{
public:
    TestSetup()
    {
        // The raw pointer is taken before ownership moves into `publicEffect`; after the move
        // `recorder` is null.
        auto recorder = std::make_unique<RecordingEffect>();
        recording = recorder.get();
        publicEffect = std::make_unique<TPublicEffect> (std::move (recorder));
    }
    zq::Parameter* getParameter (const zq::ParameterId&) override { return nullptr; }

    // Not owned: valid as long as `publicEffect` keeps the effect.
    RecordingEffect* recording;
};

// Malformed text gives a null pointer, so the test documents have to be well formed.
std::unique_ptr<juce::XmlElement> parse (const char* text)
{
    return juce::parseXML (juce::String (text));
}

// Joins the scribbles in the order of the id list, so one string comparison checks order and
// contents together. A scribble 7 at (1, 2) reads "7:seven@1,2/3.5". Each listed id must have a
// scribble, as the pointer is not checked.
juce::String describe (const QuibsSetup& setup)
{
    juce::StringArray parts;
    for (const auto id : setup.getScribbleIds())
    {
        const auto* s = setup.getScribble (id);
        parts.add (juce::String (id) + ":" + s->text + "@" + juce::String (s->x) + "," + juce::String (s->y) +
                   "/" + juce::String (s->height));
    }
    return parts.joinIntoString (" ");
}
} // namespace

TEST (QuibsSetup, ScribbleIdsOnlyGrow)
{
    TestSetup setup;
    EXPECT_EQ (setup.addScribble ("a", 1, 2, 30.0f), 1);
    EXPECT_EQ (setup.addScribble ("b", 3, 4, 40.0f), 2);
    // Removes the newest scribble, the case in which a counter based on the remaining ids would
    // hand out 2 again. The repeated removal finds nothing and says so.
    EXPECT_TRUE (setup.removeScribble (2));
    EXPECT_FALSE (setup.removeScribble (2));
    EXPECT_EQ (setup.addScribble ("c", 5, 6, 50.0f), 3);
    setup.clearScribbles();
    EXPECT_TRUE (setup.getScribbleIds().empty());
    // Clearing empties the list but does not restart the counter, so an id someone still holds
    // cannot come to mean another scribble.
    EXPECT_EQ (setup.addScribble ("d", 0, 0, 1.0f), 4);
    EXPECT_EQ (setup.getScribble (1), nullptr);
}

TEST (QuibsSetup, LoadsScribblesByTheirRules)
{
    struct Case
    {
        const char* xml;
        const char* loaded;
        int nextId;
    };
    const Case cases[] = {
        // Ids 3 and 7 make the next id 8, listed in document order.
        {R"(<setup><scribbles><scribble id="7" text="seven" x="1" y="2" height="3.5"/>)"
         R"(<scribble id="3" text="three" x="4" y="5" height="6"/></scribbles></setup>)",
         "7:seven@1,2/3.5 3:three@4,5/6", 8},
        // A scribble without id is skipped; one with only an id gets the defaults.
        {R"(<setup><scribbles><scribble text="none"/><scribble id="2"/></scribbles></setup>)", "2:@0,0/0", 3},
        // A repeated id replaces the earlier scribble and stays listed once.
        {R"(<setup><scribbles><scribble id="4" text="old"/><scribble id="5" text="x"/>)"
         R"(<scribble id="4" text="new"/></scribbles></setup>)",
         "4:new@0,0/0 5:x@0,0/0", 6},
        // No scribbles at all, or another tag: the old ones are gone all the same.
        {R"(<setup/>)", "", 2},
        {R"(<preset><scribbles><scribble id="9"/></scribbles></preset>)", "9:@0,0/0", 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        TestSetup setup;
        // Takes id 1, which leaves the counter at 2. Loading drops this scribble but does not turn
        // the counter back: the empty setup still expects 2 next, while a loaded id 9 raises it to
        // 10.
        setup.addScribble ("before", 0, 0, 1.0f);
        const auto element = parse (c.xml);
        EXPECT_EQ (setup.loadXml (element.get(), 0), "");
        EXPECT_EQ (describe (setup), c.loaded);
        // Added after the description was compared, because it changes the list.
        EXPECT_EQ (setup.addScribble ("next", 0, 0, 1.0f), c.nextId);
    }
}

TEST (QuibsSetup, RemovedIdsAreNotReusedAfterALoad)
{
    TestSetup setup;
    const auto element =
        parse (R"(<setup><scribbles><scribble id="3"/><scribble id="7"/></scribbles></setup>)");
    setup.loadXml (element.get(), 0);
    // With both scribbles gone the list is empty, yet the next id is 8: the counter keeps what the
    // load set and is not worked out from the ids still present.
    EXPECT_TRUE (setup.removeScribble (3));
    EXPECT_TRUE (setup.removeScribble (7));
    EXPECT_EQ (setup.addScribble ("n", 0, 0, 1.0f), 8);
}

TEST (QuibsSetup, WritesScribblesInAscendingIdOrder)
{
    TestSetup setup;
    const auto element = parse (R"(<setup><scribbles><scribble id="9" text="late"/>)"
                                R"(<scribble id="2" text="early"/></scribbles></setup>)");
    setup.loadXml (element.get(), 0);
    // Gets id 10, one above the largest loaded. The text needs XML escaping, and the negative x
    // and the fractional height must survive writing too.
    setup.addScribble ("Kick & \"snare\"", -12, 40, 22.5f);

    const auto written = setup.createXml (0);
    ASSERT_TRUE (written->hasTagName ("setup"));
    juce::StringArray ids;
    for (const auto* child : written->getChildByName ("scribbles")->getChildIterator())
        ids.add (child->getStringAttribute ("id"));
    // Writing sorts by id, although the setup itself lists 9 before 2 as loaded.
    EXPECT_EQ (ids.joinIntoString (","), "2,9,10");

    TestSetup copy;
    copy.loadXml (written.get(), 0);
    // Loading follows document order, so the copy lists 2, 9, 10 where the source lists 9, 2, 10:
    // a round trip keeps the contents but may change the listing order.
    EXPECT_EQ (describe (copy), "2:early@0,0/0 9:late@0,0/0 10:Kick & \"snare\"@-12,40/22.5");
}

TEST (QuibsSetup, EngineForwardsPowerAndLimitsSideChains)
{
    TestSetup setup;
    struct Case
    {
        float value;
        float answer;
        int mode;
    };
    // Power is a switch with its threshold at 0.5: 0.4 answers 0 and 0.5 already answers 1. The
    // effect's mode follows the answer.
    for (const auto& c : {Case{0.4f, 0.0f, 0}, Case{0.5f, 1.0f, 1}, Case{0.0f, 0.0f, 0}, Case{1.0f, 1.0f, 1}})
    {
        EXPECT_EQ (setup.setParameter (zq::ParameterId ("power"), 10000, c.value), c.answer) << c.value;
        EXPECT_EQ (setup.recording->mode.load(), c.mode) << c.value;
    }
    // Power reached the effect through its mode alone, not as a parameter call.
    EXPECT_TRUE (setup.recording->sent.empty());

    // Another parameter goes to the effect with index and value unchanged, and the effect's own
    // answer is returned.
    EXPECT_EQ (setup.setParameter (zq::ParameterId ("rec_level"), 10, 6.0f), 0.25f);
    // Fatal, because the first element is read next.
    ASSERT_EQ (setup.recording->sent.size(), 1u);
    EXPECT_EQ (setup.recording->sent[0].index, 10);
    EXPECT_FALSE (setup.recording->sent[0].onlyConvert);
    EXPECT_EQ (setup.recording->sent[0].value, 6.0f);

    // Asks for more side chains than the effect is to receive: 5 here, 2 expected at the end.
    setup.setSideChainChannels (5);
    setup.prepare (2, 2, 44100.0f);
    std::vector<float> left (64, 1.0f), right (64, 1.0f), side (64), side2 (64), extra (64);
    // Outputs and the first two inputs share their buffers, so this processes in place.
    float* outputs[] = {left.data(), right.data()};
    const float* inputs[] = {left.data(), right.data(), side.data(), side2.data(), extra.data()};
    setup.process (outputs, inputs, 64);
    EXPECT_EQ (setup.recording->sideChainCount, 2);
}

TEST (QuibsSetup, HostileScribblesLoadAsTheyStandAndWriteBackAsLoaded)
{
    // Hand-edited or crafted states: every value is kept as JUCE reads it, and what is written
    // reads back the same.
    struct Case
    {
        const char* attributes;
        int id, x, y;
        const char* height; // as written back
    };
    // The wrapped values keep the low 32 bits: 4294967297 is 2^32 + 1 and reads as 1. The smallest
    // int is written as -2147483647 - 1 because 2147483648 is not an int literal.
    const Case cases[] = {
        {R"(id="1" height="nan")", 1, 0, 0, "nan"},
        {R"(id="1" height="inf")", 1, 0, 0, "inf"},
        {R"(id="1" height="-inf")", 1, 0, 0, "-inf"},
        {R"(id="1" height="1e39")", 1, 0, 0, "inf"}, // beyond a float: infinite
        {R"(id="1" height="-1e39")", 1, 0, 0, "-inf"},
        {R"(id="1" height="1e9")", 1, 0, 0, "1.0e9"},
        {R"(id="1" x="2147483647" y="-2147483648")", 1, 2147483647, -2147483647 - 1, "0.0"},
        {R"(id="1" x="-2147483648" y="2147483647")", 1, -2147483647 - 1, 2147483647, "0.0"},
        {R"(id="1" x="4294967297" y="-4294967297")", 1, 1, -1, "0.0"}, // wraps as JUCE reads it
        {R"(id="2147483647")", 2147483647, 0, 0, "0.0"},
        {R"(id="-2147483648")", -2147483647 - 1, 0, 0, "0.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        TestSetup setup;
        // The joined string is a temporary that lives until the end of this full expression, long
        // enough for parsing.
        const auto element =
            parse ((juce::String ("<setup><scribbles><scribble ") + c.attributes + "/></scribbles></setup>")
                       .toRawUTF8());
        ASSERT_EQ (setup.loadXml (element.get(), 0), "");
        // Fatal, because the scribble is dereferenced on the next line.
        ASSERT_EQ (setup.getScribbleIds(), std::vector<int> ({c.id}));
        const auto& note = *setup.getScribble (c.id);
        EXPECT_EQ (note.x, c.x);
        EXPECT_EQ (note.y, c.y);

        const auto written = setup.createXml (0);
        const auto* child = written->getChildByName ("scribbles")->getChildByName ("scribble");
        // Compared as text, since a NaN does not equal itself; the descriptions below work for the
        // same reason.
        EXPECT_EQ (child->getStringAttribute ("height"), c.height);
        TestSetup copy;
        copy.loadXml (written.get(), 0);
        EXPECT_EQ (describe (copy), describe (setup));
    }
}

TEST (QuibsSetup, AnIdAtTheTopOfTheRangeLeavesAddingPossible)
{
    TestSetup setup;
    const auto element = parse (R"(<setup><scribbles><scribble id="2147483646"/><scribble id="1"/>)"
                                R"(<scribble id="3"/></scribbles></setup>)");
    // The largest loaded id leaves just one value above it. Once that is taken the counter cannot
    // grow, and free ids are sought from 1 upwards: 1 is used, 2 is free, 3 is used, 4 is free.
    setup.loadXml (element.get(), 0);
    EXPECT_EQ (setup.addScribble ("top", 0, 0, 20.0f), 2147483647) << "the largest id is still free";
    EXPECT_EQ (setup.addScribble ("a", 0, 0, 20.0f), 2) << "then the lowest free ids";
    EXPECT_EQ (setup.addScribble ("b", 0, 0, 20.0f), 4);
    // New ids are appended, so the list shows the order of arrival and not of size.
    EXPECT_EQ (setup.getScribbleIds(), std::vector<int> ({2147483646, 1, 3, 2147483647, 2, 4}));
    EXPECT_EQ (setup.getScribble (2147483647)->text, "top");

    TestSetup loadedAtTop;
    const auto top = parse (R"(<setup><scribbles><scribble id="2147483647"/></scribbles></setup>)");
    loadedAtTop.loadXml (top.get(), 0);
    // Loading the largest int leaves nothing above it, so the search from 1 starts with the first
    // addition.
    EXPECT_EQ (loadedAtTop.addScribble ("a", 0, 0, 20.0f), 1);
    EXPECT_EQ (loadedAtTop.addScribble ("b", 0, 0, 20.0f), 2);
}
