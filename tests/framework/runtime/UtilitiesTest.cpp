/*
 * Pins the results of free helpers that format numbers, split text, compare versions, code base64
 * and prepare a folder, and of a detector that turns taps into a tempo. The helper tests run
 * mostly on tables: a loop passes each row to the function and streams its input, so a failure
 * names the row. The detector keeps state between calls, so its steps depend on their order. The
 * folder tests work inside a scratch directory that a fixture creates and removes around each of
 * them.
 */
#include "framework/runtime/Utilities.h"

#include "framework/runtime/TapDetector.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{
// JUCE's own comparison of two empty blocks hands memcmp a null pointer.
std::string bytesOf (const juce::MemoryBlock& block)
{
    // The explicit length keeps zero bytes, which the round trip over all 256 byte values
    // contains; without it the text would end at the first one.
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// One input with its two multiplier switches, and the text expected from the three-digit and the
// two-digit formatter.
struct NumberTextCase
{
    float value;
    bool kilo;
    bool milli;
    const char* threeDigits;
    const char* twoDigits;
};

TEST (NumberTexts, ThreeAndTwoSignificantDigitsWithMultipliers)
{
    // A multiplier applies only if its flag is set and the size calls for it: 1500 with kilo
    // becomes "1.50 k" but stays "1500" without, while 999 with kilo and 2.5 with milli are left
    // unscaled. Digits before the decimal point are never cut to fit, so 500 remains "500" in the
    // two-digit form too.
    const NumberTextCase cases[] = {
        {0.0f, false, false, "0.0", "0.0"},        {-0.0f, false, false, "0.0", "0.0"},
        {0.5f, false, false, "0.500", "0.50"},     {5.0f, false, false, "5.00", "5.0"},
        {50.0f, false, false, "50.0", "50"},       {500.0f, false, false, "500", "500"},
        {1500.0f, false, false, "1500", "1500"},   {1500.0f, true, false, "1.50 k", "1.5 k"},
        {15000.0f, true, false, "15.0 k", "15 k"}, {999.0f, true, false, "999", "999"},
        {0.005f, false, true, "5.00 m", "5.0 m"},  {0.05f, false, true, "50.0 m", "50 m"},
        {0.25f, false, true, "250 m", "250 m"},    {0.25f, true, false, "0.250", "0.25"},
        {2.5f, false, true, "2.50", "2.5"},        {2.5f, false, false, "2.50", "2.5"},
        {502.5f, false, false, "502", "502"}, // ties of the rounded forms go to even
        {503.5f, false, false, "504", "504"},      {1.0e30f, false, false, "1e+30", "1e+30"},
    };
    for (const auto& c : cases)
    {
        // With an empty positive prefix and "-" as the negative one, the -0.0 row also shows that
        // negative zero gets no minus.
        EXPECT_EQ (zq::formatValueWithPrefix (c.value, c.kilo, c.milli, "", "-"), c.threeDigits) << c.value;
        EXPECT_EQ (zq::formatValueWithPrefixTwoDigits (c.value, c.kilo, c.milli, "", "-"), c.twoDigits)
            << c.value;
    }
}

TEST (NumberTexts, PrefixFollowsTheSign)
{
    EXPECT_EQ (zq::formatValueWithPrefix (-5.0f, false, false, "+", "-"), "-5.00");
    EXPECT_EQ (zq::formatValueWithPrefix (5.0f, false, false, "+", "-"), "+5.00");
    // Zero takes the positive prefix.
    EXPECT_EQ (zq::formatValueWithPrefix (0.0f, false, false, "+", "-"), "+0.0");
    // The prefix stands in for the minus sign and the magnitude is scaled alone: -1500 gives
    // "minus " followed by 1500 / 1000 as "1.5 k".
    EXPECT_EQ (zq::formatValueWithPrefixTwoDigits (-1500.0f, true, false, "", "minus "), "minus 1.5 k");
    EXPECT_EQ (zq::formatValueWithPrefix (-0.25f, false, true, "", "-"), "-250 m");
}

TEST (Tokens, WhitespaceSplitsAndQuotesHoldTogether)
{
    // Each whitespace character ends a token, so two spaces, or "\r\n", leave an empty token
    // between them. Quotes protect the space inside them and remain part of the token.
    const struct
    {
        const char* text;
        juce::StringArray tokens;
    } cases[] = {
        {"S4000 n80 T88", {"S4000", "n80", "T88"}},
        {"a  b", {"a", "", "b"}},
        {"a\tb\r\nc", {"a", "b", "", "c"}},
        {"\"one two\" three", {"\"one two\"", "three"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (zq::splitIntoTokens (c.text), c.tokens) << c.text;
}

TEST (VersionComparison, DottedNumbersDecide)
{
    // Parts compare as numbers, so 1.10 is above 1.9, and missing parts count as zero, so ""
    // equals "0.0.0". Text after a part's leading digits has no effect: "1.2.5-2" equals
    // "1.2.5-1". The row with fourteen nines has a part too large for 32 bits, which must still
    // rank above 2.
    const struct
    {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"1.0.0", "1.0.0", 0},      {"2.0.0", "1.0.0", 1},          {"1.0", "1.0.0", 0}, {"2.0", "1.15.1", 1},
        {"2.0.11", "1.15", 1},      {"3.2.5.1", "3.2.5", 1},        {"", "0.0.0", 0},    {"", "", 0},
        {"1.2.5-beta", "1.2.5", 0}, {"1.2.5-2", "1.2.5-1", 0},      {"1.10", "1.9", 1},  {"1.x", "1.0", 0},
        {"1.2b", "1.2", 0},         {"1.99999999999999", "1.2", 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (zq::compareVersionStrings (c.a, c.b), c.result) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, so each row also covers the opposite order.
        EXPECT_EQ (zq::compareVersionStrings (c.b, c.a), -c.result) << c.b << " vs " << c.a;
    }
}

TEST (Base64, EncodesWithPaddingAndDecodesBack)
{
    // Three bytes become four characters; one leftover byte ends in "==" and two in "=". The last
    // two rows reach the characters "/" and "+".
    const struct
    {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {"\xff\xfe\xfd", "//79"},
        {"\xfb\xef", "++8="},
    };
    for (const auto& c : cases)
    {
        // strlen ends at a zero byte, so table rows cannot contain one; the block of all byte
        // values below covers it.
        const juce::MemoryBlock bytes (c.bytes, std::strlen (c.bytes));
        EXPECT_EQ (zq::base64Encode (bytes), c.text) << c.text;
        EXPECT_EQ (bytesOf (zq::base64Decode (c.text)), c.bytes) << c.text;
    }

    // 256 is 85 groups of three plus one byte, so this round trip also ends in padding.
    juce::MemoryBlock all (256);
    for (int i = 0; i < 256; ++i)
        all[i] = (char)i;
    EXPECT_EQ (bytesOf (zq::base64Decode (zq::base64Encode (all))), bytesOf (all));
}

TEST (Base64, DecodingStopsAtPaddingAndDropsALoneCharacter)
{
    // Each character carries 6 bits: "YQ" has 12, enough for one byte, and "YWI" has 18, enough
    // for two. The fifth character of "YWJjZ" brings only 6, less than a byte.
    const struct
    {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"YWI", "ab"},                        // no padding
        {"YQ", "a"},        {"YWJjZ", "abc"}, // a single leftover character yields nothing
        {"YWI=YWJj", "ab"},                   // nothing after the first "="
        {"YW\nJj", "abc"},                    // line breaks are skipped
    };
    for (const auto& c : cases)
        EXPECT_EQ (bytesOf (zq::base64Decode (c.text)), c.bytes) << c.text;

    // The old content is longer than the result, so both appending and a leftover tail would show.
    juce::MemoryBlock reused ("old content", 11);
    zq::base64Decode ("YWJj", reused);
    EXPECT_EQ (bytesOf (reused), "abc");
}

//==============================================================================
TEST (TapDetector, AnswersOnlyForThreeTapsWithinTheResetTime)
{
    zq::TapDetector detector;
    EXPECT_LT (detector.getNumTaps(), 3);

    // All steps feed one detector, with times in milliseconds. The tempo spans the last three
    // taps, that is two intervals: 17000 to 17200 is 200 ms, so 0.1 s each. At 20200 the kept taps
    // are 17100, 17200 and 20200: 3.1 s for two intervals gives 1.55 s. That gap of 3000 ms
    // continues the series, whereas 4000 ms restarts it.
    const struct
    {
        juce::int64 time;
        int taps;
        float tapsPerSecond;
        float interval;
    } steps[] = {
        // clang-format off
        { 10000, 1, 0.0f, 0.0f },
        { 11000, 2, 0.0f, 0.0f },
        { 12000, 3, 1.0f, 1.0f },           // 60 per minute
        { 13000, 3, 1.0f, 1.0f },           // the oldest tap drops out
        { 17000, 1, 0.0f, 0.0f },           // a pause of 4 s starts a new series
        { 17100, 2, 0.0f, 0.0f },
        { 17200, 3, 10.0f, 0.1f },          // 600 per minute
        { 20200, 3, 2.0f / 3.1f, 1.55f },   // exactly the reset time keeps the series
        // clang-format on
    };
    for (const auto& step : steps)
    {
        detector.tap (step.time);
        EXPECT_EQ (detector.getNumTaps(), step.taps) << step.time;
        EXPECT_NEAR (detector.getTapsPerSecond(), step.tapsPerSecond, 1.0e-5f) << step.time;
        EXPECT_NEAR (detector.getIntervalSeconds(), step.interval, 1.0e-5f) << step.time;
    }
}

TEST (TapDetector, TapsInOneMillisecondGiveNoTempo)
{
    // Three equal times span zero milliseconds, so a plain division would give infinity. The taps
    // still count, but rate and interval are both 0.
    zq::TapDetector detector;
    for (int i = 0; i < 3; ++i)
        detector.tap (5000);
    EXPECT_EQ (detector.getNumTaps(), 3);
    EXPECT_EQ (detector.getTapsPerSecond(), 0.0f);
    EXPECT_EQ (detector.getIntervalSeconds(), 0.0f);
}

TEST (TapDetector, TapsAndQueriesMayComeFromDifferentThreads)
{
    zq::TapDetector detector;
    std::thread tapper (
        [&detector]
        {
            for (juce::int64 t = 0; t < 2000; ++t)
                detector.tap (1000 + t * 10);
        });
    // Taps are 10 ms apart, so a query sees either 0, before the third tap, or 100 per second. A
    // higher maximum would mean that it read a half-updated set of times.
    float fastest = 0.0f;
    for (int i = 0; i < 2000; ++i)
        fastest = std::max (fastest, detector.getTapsPerSecond());
    // Joining first makes the final checks see every tap: the last three are at 20970, 20980 and
    // 20990, so 2 / 0.02 s = 100.
    tapper.join();
    EXPECT_EQ (detector.getNumTaps(), 3);
    EXPECT_NEAR (detector.getTapsPerSecond(), 100.0f, 1.0e-3f);
    EXPECT_LE (fastest, 100.001f);
    EXPECT_GE (detector.getIntervalSeconds(), 0.0f);
}

TEST (TapDetector, TapsFromTheClockCount)
{
    zq::TapDetector detector;
    detector.tap();
    detector.tap();
    EXPECT_EQ (detector.getNumTaps(), 2);
    // Two taps are one short of a tempo, so the rate is 0 whatever times the clock gave.
    EXPECT_EQ (detector.getTapsPerSecond(), 0.0f);
}

//==============================================================================
class WritableFolderTest : public ::testing::Test
{
protected:
    juce::TemporaryFile scratch;
    // Must stay declared after scratch, since it is initialised from it. The temporary file only
    // supplies an unused path, which SetUp turns into a directory.
    juce::File root = scratch.getFile();

    void SetUp() override { ASSERT_TRUE (root.createDirectory()); }
    // Recursive because the tests leave nested folders and files behind.
    void TearDown() override { root.deleteRecursively(); }
};

TEST_F (WritableFolderTest, ExistingOrMissingFoldersNeedNoQuestion)
{
    int questions = 0;
    // Counts its calls and declines, so a needless question shows in the counter even if the
    // folder were made anyway.
    const auto never = [&questions] (const juce::String&, const juce::String&)
    {
        ++questions;
        return false;
    };
    EXPECT_TRUE (zq::ensureWritableFolder (root, "App", never));

    const auto nested = root.getChildFile ("a/b/c");
    EXPECT_TRUE (zq::ensureWritableFolder (nested, "App", never));
    EXPECT_TRUE (nested.isDirectory());
    EXPECT_EQ (questions, 0);
}

TEST_F (WritableFolderTest, AFileInThePlaceIsReplacedOnlyWhenTheUserAgrees)
{
    const auto path = root.getChildFile ("target");
    // The refusing pass comes first and must leave the file in place; the agreeing pass then turns
    // the same path into a folder.
    for (const bool agree : {false, true})
    {
        ASSERT_TRUE (path.replaceWithText ("x"));
        for (const auto& name : {juce::String ("Quib MORVIKET"), juce::String()})
        {
            juce::String title, message;
            const auto answer = zq::ensureWritableFolder (path, name,
                                                          [&] (const juce::String& t, const juce::String& m)
                                                          {
                                                              title = t;
                                                              message = m;
                                                              return agree;
                                                          });
            EXPECT_EQ (answer, agree);
            // Texts are checked only on refusal. In the agreeing pass the first name already
            // replaces the file, so the second finds a folder, asks nothing and leaves both
            // strings empty.
            if (!agree)
            {
                EXPECT_EQ (title, name.isEmpty() ? "Warning!" : "Quib MORVIKET alert!");
                EXPECT_EQ (message,
                           "The following path must be a folder, but it appears to be a file instead:\n" +
                               path.getFullPathName() +
                               "\nDelete the file and create the folder in its place?");
                EXPECT_TRUE (path.existsAsFile());
            }
        }
        EXPECT_EQ (path.isDirectory(), agree);
    }
}

TEST (RealHomeFolder, IsAnExistingFolder)
{
    EXPECT_TRUE (zq::getRealUserHomeDirectory().isDirectory());
}
} // namespace
