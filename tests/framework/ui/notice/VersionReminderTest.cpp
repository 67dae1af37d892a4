// "versioncheck.xml": when the notice may come again, and how the file is written.
#include "framework/ui/notice/VersionReminder.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace
{
using zq::VersionReminder;

// Each case stores its raw text through one object and asks a second one, so the answer comes from
// the file. A stored time later than now holds the notice back; a negative one does too, although
// it is earlier than now.
TEST (VersionReminder, StoredTimesDecideWhetherTheNoticeIsDue)
{
    // Passed in rather than read from a clock, so the cases can sit one millisecond on either side
    // of it.
    const juce::int64 now = 1700000000000;
    const struct
    {
        const char* stored; // nullptr: no key
        bool due;
    } cases[] = {
        {nullptr, true},
        {"0", true},
        {"1699999999999", true},
        {"1700000000000", true},
        {"1700000000001", false},
        {"-1", false},
        {"-5", false},
        {"soon", true}, // not a number: read as 0
        {"12abc", true},
        {"", true},
    };
    qmtest::TemporaryFolder folder;
    for (const auto& c : cases)
    {
        const auto file = folder.file ("versioncheck.xml");
        // All cases share one path, so each has to start without what the previous one stored.
        file.deleteFile();
        if (c.stored != nullptr)
        {
            // The inner scope matters: the file is written when this object is destroyed, which
            // must happen before it is opened again below.
            auto settings = VersionReminder::open (file);
            settings->setValue (VersionReminder::keyFor ("1.3.0"), c.stored);
        }
        const auto settings = VersionReminder::open (file);
        EXPECT_EQ (VersionReminder::isDue (*settings, "1.3.0", now), c.due)
            << (c.stored ? c.stored : "no key");
        EXPECT_TRUE (VersionReminder::isDue (*settings, "1.4.0", now)) << "another version is not held back";
    }
}

TEST (VersionReminder, WritesOnDestructionInThePropertiesForm)
{
    qmtest::TemporaryFolder folder;
    const auto file = folder.file ("versioncheck.xml");
    {
        auto settings = VersionReminder::open (file);
        // The stored time is the given one plus a day in milliseconds: 1000 + 86400000 = 86401000.
        VersionReminder::postpone (*settings, "1.3.0", 1000);
        VersionReminder::skip (*settings, "1.2.9");
        EXPECT_FALSE (file.exists()) << "nothing is written before the object goes";
    }
    // Read with the plain XML parser, so the tag and attribute names on disk are checked, not just
    // a round trip.
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    std::map<juce::String, juce::String> values;
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        values[e->getStringAttribute ("name")] = e->getStringAttribute ("val");
    EXPECT_EQ (values["nextUpdateFrom_1.2.5_To_1.3.0"], juce::String (1000 + 86400000));
    EXPECT_EQ (values["nextUpdateFrom_1.2.5_To_1.2.9"], "-1");
    EXPECT_EQ (values.size(), 2u);
}

TEST (VersionReminder, TheFileIsReplacedWholeNeverRewrittenInPlace)
{
    qmtest::TemporaryFolder folder;
    const auto file = folder.file ("versioncheck.xml");
    {
        auto settings = VersionReminder::open (file);
        VersionReminder::skip (*settings, "1.3.0");
    }
    const auto before = file.loadFileAsString();
    // A second name for the old file: writing in place would change what it shows.
    const auto link = folder.file ("old.xml");
    // It has to be a hard link: a symbolic link would follow the path to the new file, and a copy
    // would stay unchanged either way.
    ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    {
        auto settings = VersionReminder::open (file);
        VersionReminder::postpone (*settings, "1.4.0", 5);
    }
    EXPECT_EQ (link.loadFileAsString(), before);
    EXPECT_NE (file.loadFileAsString(), before);
    EXPECT_TRUE (file.loadFileAsString().contains ("1.4.0"));
    // No temporary file is left beside it.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 2);
}
TEST (VersionReminder, ADamagedFileIsSetAsideBeforeItIsRead)
{
    qmtest::TemporaryFolder folder;
    const auto file = folder.file ("versioncheck.xml");
    // Thirty thousand nested elements, none of them closed, so a parser that recurses would go
    // that deep.
    juce::String deep ("<PROPERTIES>");
    for (int i = 0; i < 30000; ++i)
        deep << "<VALUE>";
    ASSERT_TRUE (file.replaceWithText (deep));
    auto settings = VersionReminder::open (file);
    // Nothing was taken over from the damaged file, so the missing key reads as 0, which is due
    // even at time 0.
    EXPECT_TRUE (VersionReminder::isDue (*settings, "1.3.0", 0));
    EXPECT_EQ (folder.file ("versioncheck.xml.damaged").loadFileAsString(), deep);
}
} // namespace
