/*
 * Checks a set of typed preferences that lives in memory, is stored as JSON texts inside an XML
 * file and is tied to controls by small carer objects. Each test gets its own temporary directory.
 * Most go through openSet(), which registers the preferences, names the file and then loads it,
 * while storedTexts() reads the file without the set, so memory and disk are compared separately.
 * The third argument of setValue() decides when a change is saved and the fourth whether listeners
 * hear of it.
 */
#include "framework/runtime/PreferencesSet.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace
{
// The ids lie in two separate ranges, from 0x2000000 and from 1, so a set cannot treat them as
// positions in a list. The last one is left out of the registration on purpose.
enum Id
{
    showScribbles = 0x2000000,
    userScalePercent,
    folder,
    wheels = 1,
    calibration,
    unregistered = 99,
};

// Gives every test a fresh directory and removes it with whatever the test left inside, so no
// stored file reaches another test.
class PreferencesFixture : public ::testing::Test
{
protected:
    PreferencesFixture() { directory.createDirectory(); }
    ~PreferencesFixture() override { directory.deleteRecursively(); }

    // The type of a default matters as much as its value: a stored text that reads as another type
    // is replaced by the default. The set of five covers a bool, ints and a string.
    static void registerAll (zq::PreferencesSet& set)
    {
        set.addPreference (showScribbles, "showScribbles", true, false);
        set.addPreference (userScalePercent, "userScalePercent", 100, false);
        set.addPreference (folder, "importExportDirectory", "/home/user/Documents", false);
        set.addPreference (wheels, "wheelsAnimationMode", 1, false);
        set.addPreference (calibration, "meterCalibration", 986000, false);
    }

    // The order counts. Registering an id again puts its default back, so registering after the
    // load would wipe out the values just read.
    std::unique_ptr<zq::PreferencesSet> openSet()
    {
        auto set = std::make_unique<zq::PreferencesSet>();
        registerAll (*set);
        set->setFile (file);
        set->load();
        return set;
    }

    // A failed assertion here returns from this helper only; the calling test is marked as failed
    // but goes on.
    void writeFile (const juce::String& text) const { ASSERT_TRUE (file.replaceWithText (text)); }

    // The texts the file holds under each key.
    std::map<juce::String, juce::String> storedTexts() const
    {
        // Holds the raw texts, so a stored string still has its JSON quotes. A missing or broken
        // file gives an empty map, and at() on it throws, which fails the test.
        std::map<juce::String, juce::String> texts;
        if (auto xml = juce::parseXML (file))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                texts[value->getStringAttribute ("name")] = value->getStringAttribute ("val");
        return texts;
    }

    // Only picks an unused path; the constructor body then makes the directory. It has to stay
    // above the file, whose path is built from it.
    juce::File directory = juce::File::createTempFile ("preferences");
    juce::File file = directory.getChildFile ("preferences.xml");
};

// Listeners share one list of calls, and each adds its tag, so the list shows who ran and in what
// order.
struct RecordingListener : zq::PreferencesSet::Listener
{
    explicit RecordingListener (std::vector<int>& calls, int tag)
        : calls (calls)
        , tag (tag)
    {
    }
    void preferenceChanged (zq::PreferencesSet&, int) override
    {
        calls.push_back (tag);
        // Runs after the call is recorded, so a listener that removes itself here still shows up
        // in the list.
        if (onCall)
            onCall();
    }
    std::vector<int>& calls;
    int tag;
    std::function<void()> onCall;
};

//==============================================================================
TEST_F (PreferencesFixture, RegistrationSetsDefaultsAndUnknownIdsReadEmpty)
{
    zq::PreferencesSet set;
    registerAll (set);
    // The comparison includes the type; a plain one would also accept the int 1 for true.
    EXPECT_TRUE (set.getValue (showScribbles).equalsWithSameType (true));
    EXPECT_TRUE (set.getValue (calibration).equalsWithSameType (986000));
    EXPECT_EQ (set.getValue (folder).toString(), "/home/user/Documents");
    EXPECT_TRUE (set.getValue (unregistered).isVoid());
    // An unknown id is refused even with saving and notifying asked for, and the attempt must not
    // create it.
    EXPECT_FALSE (set.setValue (unregistered, 5, true, true));
    EXPECT_TRUE (set.getValue (unregistered).isVoid());

    ASSERT_TRUE (set.setValue (wheels, 0, false, false));
    // The same id under a new key: the 0 that was just set gives way to the default 1.
    set.addPreference (wheels, "wheels", 1, false);
    EXPECT_TRUE (set.getValue (wheels).equalsWithSameType (1)) << "registering again restores the default";
}

TEST_F (PreferencesFixture, SetValueReportsOnlyChangesOfValueOrType)
{
    zq::PreferencesSet set;
    registerAll (set);
    std::vector<int> calls;
    RecordingListener listener (calls, 1);
    set.addListener (&listener);
    // Added twice on purpose; a set that kept both entries would report two calls for each change.
    set.addListener (&listener);

    // The rows build on each other, each starting from the value the last one left. The return
    // value tells of a change even when nobody is notified, as in the fourth row. A change of type
    // alone counts, so 150.0 replaces 150 and is reported.
    const struct
    {
        const char* what;
        int id;
        juce::var value;
        bool notify, changed;
        std::size_t calls;
    } cases[] = {
        {"same value and type", showScribbles, true, true, false, 0},
        {"int 1 against bool true", showScribbles, 1, true, true, 1},
        {"back to bool", showScribbles, true, true, true, 1},
        {"new value without notifying", userScalePercent, 150, false, true, 0},
        {"same again", userScalePercent, 150, true, false, 0},
        {"double against int", userScalePercent, 150.0, true, true, 1},
    };
    for (const auto& c : cases)
    {
        calls.clear();
        EXPECT_EQ (set.setValue (c.id, c.value, false, c.notify), c.changed) << c.what;
        EXPECT_EQ (calls.size(), c.calls) << c.what << " (a listener is held once)";
        EXPECT_TRUE (set.getValue (c.id).equalsWithSameType (c.value)) << c.what;
    }
    // The set holds only a pointer, so the listener leaves before it is destroyed.
    set.removeListener (&listener);
}

TEST_F (PreferencesFixture, ListenersRunLastFirstAndMayRemoveThemselvesOrOthers)
{
    zq::PreferencesSet set;
    registerAll (set);
    std::vector<int> calls;
    RecordingListener first (calls, 1), second (calls, 2), third (calls, 3), fourth (calls, 4);
    for (auto* l : {&first, &second, &third, &fourth})
        set.addListener (l);

    fourth.onCall = [&] { set.removeListener (&fourth); };
    // While the set is calling the third listener, the list shrinks from three to one. The second
    // must then be skipped, since it was removed before its turn, and the first must still be
    // reached: 4, 3, 1.
    third.onCall = [&]
    {
        set.removeListener (&third);
        set.removeListener (&second);
    };
    ASSERT_TRUE (set.setValue (wheels, 0, false, true));
    EXPECT_EQ (calls, (std::vector<int>{4, 3, 1}));

    calls.clear();
    ASSERT_TRUE (set.setValue (wheels, 1, false, true));
    EXPECT_EQ (calls, (std::vector<int>{1}));
    set.removeListener (&first);
}

TEST_F (PreferencesFixture, SaveAndLoadRoundTripAsJsonTexts)
{
    writeFile ("<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"otherApp\" val=\"42\"/></PROPERTIES>\n");
    // The quotes and the backslash need escaping in JSON, the quotes again in the XML attribute,
    // and the accented letter takes two bytes in UTF-8.
    const auto awkwardFolder = juce::String::fromUTF8 ("/Users/a \"quoted\" \\ f\xc3\xb6lder");
    {
        auto set = openSet();
        set->setValue (showScribbles, false, false, false);
        set->setValue (folder, juce::String::fromUTF8 (awkwardFolder.toRawUTF8()), false, false);
        set->setValue (calibration, 990500, false, false);
        set->save();
    }

    const auto texts = storedTexts();
    EXPECT_EQ (texts.at ("showScribbles"), "false");
    // This preference was not touched, so a save writes defaults as well as changed values.
    EXPECT_EQ (texts.at ("userScalePercent"), "100");
    EXPECT_EQ (texts.at ("meterCalibration"), "990500");
    EXPECT_TRUE (texts.at ("importExportDirectory").startsWith ("\"")) << texts.at ("importExportDirectory");
    EXPECT_EQ (texts.at ("otherApp"), "42") << "keys nobody registers stay in the file";
    EXPECT_EQ (
        directory.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles),
        1)
        << "nothing but the file itself is left behind";

    // A second set reads the file back, which shows that types survive too: false returns as a
    // bool and 990500 as an int.
    auto set = openSet();
    EXPECT_TRUE (set->getValue (showScribbles).equalsWithSameType (false));
    EXPECT_TRUE (set->getValue (calibration).equalsWithSameType (990500));
    EXPECT_EQ (set->getValue (folder).toString(), awkwardFolder);
    EXPECT_TRUE (set->getValue (wheels).equalsWithSameType (1));
}

TEST_F (PreferencesFixture, SavingWritesTheFileOnlyWhenATextChanged)
{
    auto set = openSet();
    set->save();
    ASSERT_TRUE (file.existsAsFile());

    // With the file gone, its return would betray a write. The set compares with the texts it
    // knows to be stored and does not look at whether the file exists.
    ASSERT_TRUE (file.deleteFile());
    set->save();
    EXPECT_FALSE (file.existsAsFile()) << "nothing changed, so nothing is written";

    set->setValue (wheels, 0, true, false);
    EXPECT_TRUE (file.existsAsFile()) << "saveNow writes at once";
}

// A reader that opened "preferences.xml" before a save (here it holds the old file by a second
// name) keeps the old file whole: the new one is written beside it and renamed over it.
TEST_F (PreferencesFixture, SavingReplacesTheFileWholeUnderReaders)
{
    auto set = openSet();
    set->save();
    const auto before = file.loadFileAsString();
    const auto held = directory.getChildFile ("held");
    // A hard link is a second name for the same data. Writing into the old file would change what
    // this name reads, while renaming a new file over the first name leaves it alone.
    ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), held.getFullPathName().toRawUTF8()), 0);

    set->setValue (folder, "/a/much/longer/folder/name/than/the/one/before", true, false);
    EXPECT_EQ (held.loadFileAsString(), before);
    EXPECT_EQ (storedTexts().at ("importExportDirectory"),
               "\"/a/much/longer/folder/name/than/the/one/before\"");
}

TEST_F (PreferencesFixture, DelayedAndDeferredSavesReachTheFile)
{
    auto set = openSet();
    set->save();

    // An int here is a delay in milliseconds. The timer needs the message loop, so the check right
    // after this call still finds the old text.
    set->setValue (userScalePercent, 125, 20, false);
    EXPECT_EQ (storedTexts().at ("userScalePercent"), "100") << "not before the delay";
    EXPECT_TRUE (
        qmtest::runMessageLoopUntil ([&] { return storedTexts().at ("userScalePercent") == "125"; }));

    set->setValue (userScalePercent, 150, -1, false);
    // Longer than the 20 ms delay above, so a save that had been scheduled by mistake would have
    // happened by now.
    qmtest::runMessageLoopFor (50);
    EXPECT_EQ (storedTexts().at ("userScalePercent"), "125") << "a negative delay waits for the next save";
    set.reset();
    EXPECT_EQ (storedTexts().at ("userScalePercent"), "150") << "destruction saves";
}

TEST_F (PreferencesFixture, DamagedTextsReadAsTheirDefaults)
{
    // A text counts only if all of it is one JSON value of the default's type; anything else reads
    // as the default. So "0" is no bool, "1.5" is no int and "12abc" fails although it starts with
    // a number, while spaces around 985000 do no harm. At the edge of the int range 2147483647 is
    // kept and 2147483648 is not.
    const struct
    {
        const char* key;
        const char* stored;
        int id;
        juce::var expected;
    } cases[] = {
        {"showScribbles", "not json", showScribbles, true},
        {"showScribbles", "0", showScribbles, true},
        {"showScribbles", "\"false\"", showScribbles, true},
        {"showScribbles", "", showScribbles, true},
        {"showScribbles", "null", showScribbles, true},
        {"showScribbles", "false", showScribbles, false},
        {"meterCalibration", "1.5", calibration, 986000},
        {"meterCalibration", "12abc", calibration, 986000},
        {"meterCalibration", "1, 2", calibration, 986000},
        {"meterCalibration", "99999999999", calibration, 986000},
        {"meterCalibration", " 985000 ", calibration, 985000},
        // Numbers no int holds, hand-edited: the default, reached without undefined arithmetic.
        {"userScalePercent", "99999999999999999999", userScalePercent, 100},
        {"userScalePercent", "-99999999999999999999", userScalePercent, 100},
        {"userScalePercent", "99999999999999999999.5", userScalePercent, 100},
        {"userScalePercent", "[1, 99999999999999999999]", userScalePercent, 100},
        {"userScalePercent", "1e400", userScalePercent, 100},
        {"userScalePercent", "-1e400", userScalePercent, 100},
        {"userScalePercent", "2147483648", userScalePercent, 100},
        {"userScalePercent", "-2147483649", userScalePercent, 100},
        {"userScalePercent", "2147483647", userScalePercent, 2147483647},
        {"userScalePercent", "-2147483648", userScalePercent, 100}, // read as a 64-bit int
        {"importExportDirectory", "42", folder, "/home/user/Documents"},
        {"importExportDirectory", "\"/tmp\"", folder, "/tmp"},
    };
    for (const auto& c : cases)
    {
        // Built as XML elements and not as text, so that quotes inside a stored value are escaped
        // correctly.
        auto xml = juce::XmlElement ("PROPERTIES");
        auto* value = xml.createNewChildElement ("VALUE");
        value->setAttribute ("name", c.key);
        value->setAttribute ("val", c.stored);
        ASSERT_TRUE (xml.writeTo (file));

        auto set = openSet();
        EXPECT_TRUE (set->getValue (c.id).equalsWithSameType (c.expected))
            << c.key << " stored as '" << c.stored << "' reads " << set->getValue (c.id).toString();
    }
}

TEST_F (PreferencesFixture, UnreadableFileKeepsEveryDefaultAndIsWrittenAnew)
{
    // The text breaks off inside a tag. Even the "false" that can be seen in it must not be used,
    // because the document as a whole does not parse.
    writeFile ("<PROPERTIES><VALUE name=\"showScribbles\" val=\"false\"");
    {
        auto set = openSet();
        EXPECT_TRUE (set->getValue (showScribbles).equalsWithSameType (true));
        set->save();
    }
    EXPECT_EQ (storedTexts().at ("showScribbles"), "true");
    // Just the five registered keys: the new file is complete and takes nothing over from the
    // broken one.
    EXPECT_EQ (storedTexts().size(), 5u);
}

TEST_F (PreferencesFixture, WithoutAFileValuesLiveInMemory)
{
    zq::PreferencesSet set;
    registerAll (set);
    set.load();
    // Saving is asked for, but there is nowhere to save to. The result tells of the change in
    // memory, not of a write.
    EXPECT_TRUE (set.setValue (wheels, 0, true, false));
    set.setFile (file);
    // An empty file takes back the one set just before, so the save that follows must not create
    // it.
    set.setFile (juce::File());
    set.save();
    EXPECT_TRUE (set.getValue (wheels).equalsWithSameType (0));
    EXPECT_FALSE (file.existsAsFile());
}

//==============================================================================
TEST_F (PreferencesFixture, SwitchCarerShowsOnOffAndLeavesOtherValues)
{
    zq::PreferencesSet set;
    registerAll (set);
    juce::ToggleButton button;
    zq::PreferencesSet::SwitchCarer carer (set, wheels, button);
    carer.offValue = 0;
    carer.onValue = 1;
    // Asked for by hand, since the on and off values were assigned after the carer was made. The
    // default 1 equals the on value.
    carer.refresh();
    EXPECT_TRUE (button.getToggleState());

    const struct
    {
        // A stored 2 is neither value, so the button stays as it was, which takes two rows to
        // show. A stored true matches the on value 1, so this comparison looks past the type.
        juce::var stored;
        bool before, after;
    } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {2, false, false}, {true, false, true}};
    for (const auto& c : cases)
    {
        // Set silently, or the carer would take it for a click and store it.
        button.setToggleState (c.before, juce::dontSendNotification);
        set.setValue (wheels, c.stored, false, false);
        carer.refresh();
        EXPECT_EQ (button.getToggleState(), c.after) << "stored " << c.stored.toString().toStdString();
    }
}

TEST_F (PreferencesFixture, SwitchCarerStoresClicksInMemoryOrAtOnce)
{
    auto set = openSet();
    set->save();
    juce::ToggleButton button;
    zq::PreferencesSet::SwitchCarer carer (*set, showScribbles, button);
    carer.refresh();
    ASSERT_TRUE (button.getToggleState());

    // A synchronous notification reaches the carer before the call returns, so the value can be
    // checked on the next line.
    button.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (set->getValue (showScribbles).equalsWithSameType (false));
    EXPECT_EQ (storedTexts().at ("showScribbles"), "true") << "kept in memory until the next save";

    carer.saveImmediately = true;
    button.setToggleState (true, juce::sendNotificationSync);
    // The file held this text already, so the check would pass without a save; the one after the
    // next click shows the write.
    EXPECT_EQ (storedTexts().at ("showScribbles"), "true");
    button.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (storedTexts().at ("showScribbles"), "false") << "saved at once";
}

TEST_F (PreferencesFixture, ComboBoxCarerBindsIndexOrItemId)
{
    zq::PreferencesSet set;
    registerAll (set);
    juce::ComboBox box;
    // The ids 10 and 20 differ from the indexes 0 and 1, so mixing up the two ways of binding
    // would show at once.
    box.addItem ("Disabled", 10);
    box.addItem ("Enabled", 20);
    box.setEditableText (true);

    zq::PreferencesSet::ComboBoxCarer carer (set, wheels, box);
    carer.refresh();
    EXPECT_EQ (box.getSelectedItemIndex(), 1);

    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_TRUE (set.getValue (wheels).equalsWithSameType (0));

    box.setText ("Sometimes", juce::sendNotificationSync);
    EXPECT_TRUE (set.getValue (wheels).equalsWithSameType (-1)) << "a text of no item stores -1";

    // From here the stored number means an item id. The 20 set next would select nothing as an
    // index, since the box has two items.
    carer.setUseItemIds (true);
    set.setValue (wheels, 20, false, true);
    EXPECT_EQ (box.getSelectedId(), 20) << "the carer refreshes when its preference changes";
    box.setSelectedId (10, juce::sendNotificationSync);
    EXPECT_TRUE (set.getValue (wheels).equalsWithSameType (10));
}

TEST_F (PreferencesFixture, LambdaCarerRunsOnlyForItsOwnId)
{
    zq::PreferencesSet set;
    registerAll (set);
    int runs = 0;
    {
        zq::PreferencesSet::LambdaPreferenceCarer carer (set, userScalePercent);
        // No function is set yet, and refreshing must cope with that and count nothing.
        carer.refresh();
        carer.function = [&runs] { ++runs; };
        carer.refresh();
        set.setValue (userScalePercent, 200, false, true);
        set.setValue (wheels, 0, false, true);
        set.setValue (userScalePercent, 200, false, true);
        // One run comes from the second refresh and one from the change to 200. The change to
        // another id is passed over, and setting 200 again is no change.
        EXPECT_EQ (runs, 2);
    }
    // A real change with notification, so a carer that was still registered would be called here
    // after its destruction.
    set.setValue (userScalePercent, 100, false, true);
    EXPECT_EQ (runs, 2) << "a destroyed carer has left the set";
}
} // namespace
