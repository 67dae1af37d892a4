/*
 * Opens the standalone window on an X display, closes it again, and checks what reached the
 * screen, the processor and the settings file. A fixture test usually fills the file with
 * storeSettings, opens a window with openWindow, destroys it and reads the file back with
 * openSettings, because destroying the window is what saves. Settings lie in a temporary user
 * folder made for each test, while the processor comes from a factory that a test can replace
 * before it opens a window. The placement and decoding tests call static functions and open no
 * window. Display, window manager and posted quit are process-wide and outlast the test that
 * caused them.
 */
#include "framework/standalone/PluginStandaloneWindow.h"

#include "framework/plugin/AudioSettingsOpener.h"
#include "framework/plugin/PlatformFolders.h"
#include "framework/standalone/PluginStandaloneApplication.h"
#include "framework/standalone/SmartAudioDeviceSelector.h"
#include "tests/fakes/standalone/FakeProduct.h"
#include "tests/framework/standalone/FirstMaps.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ServerPositions.h"
#include "tests/support/VirtualDisplay.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
using Rect = juce::Rectangle<int>;

// Every test runs with its own user folder and the stand-in product.
class StandaloneWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no window is opened without
        // a display.
        ASSERT_TRUE (qmtest::ensureVirtualDisplay()) << "Xvfb could not be started";
        // Run as the application does: JUCE then handles X errors instead of Xlib exiting on them.
        juce::JUCEApplicationBase::createInstance = &zq::createStandaloneApplication;
        // createTempFile picks an unused name but creates nothing, so the folder has to be made
        // separately.
        userBase = juce::File::createTempFile ("standalone-user");
        ASSERT_TRUE (userBase.createDirectory());
        // Set before the settings path is asked for, so that the parent folder created on the next
        // line lies inside this test's own user folder.
        setenv (zq::platform::userDataBaseVariable, userBase.getFullPathName().toRawUTF8(), 1);
        ASSERT_TRUE (zq::PluginStandaloneWindow::getSettingsFile().getParentDirectory().createDirectory());
        // Replaces any nextProcessor an earlier test has left behind, since TearDown does not
        // reset it.
        fakeproduct::useDefaultProcessor();
    }

    // The test body's locals are already destroyed when this runs, so a window that saves while
    // closing still finds its folder.
    void TearDown() override
    {
        unsetenv (zq::platform::userDataBaseVariable);
        userBase.deleteRecursively();
    }

    // Loads a fresh copy from disk at each call, so a test has to call it after the window has
    // closed to see what was saved. The negative delay means no timer writes the file; it is
    // written by save() or, if a value was changed, when the object is destroyed.
    static std::unique_ptr<juce::PropertiesFile> openSettings()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;
        return std::make_unique<juce::PropertiesFile> (zq::PluginStandaloneWindow::getSettingsFile(),
                                                       options);
    }

    // The file is loaded before fill runs, so keys that fill does not set keep their earlier
    // values. Loops rely on this order: the previous pass's window has saved its own values by
    // then, and fill overwrites the ones the next pass depends on.
    static void storeSettings (const std::function<void (juce::PropertiesFile&)>& fill)
    {
        auto settings = openSettings();
        fill (*settings);
        ASSERT_TRUE (settings->save());
    }

    // The short run of the message loop lets the events caused by showing the window arrive before
    // a test looks at it. A test that must look before the window is visible has to construct it
    // itself.
    static std::unique_ptr<zq::PluginStandaloneWindow> openWindow()
    {
        auto window =
            std::make_unique<zq::PluginStandaloneWindow> ("Standalone test", juce::Colours::lightblue);
        window->setVisible (true);
        qmtest::runMessageLoopFor (50);
        return window;
    }

    // Builds the text expected in the settings for a given gain by sending a separate processor's
    // state through the encoder: a decimal byte count, a dot, then the data. Tests can then
    // compare stored states as plain strings.
    static juce::String encodedFakeState (float gain)
    {
        fakeproduct::FakeProcessor processor;
        processor.gain() = gain;
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block.toBase64Encoding();
    }

    static Rect primaryUserArea()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    juce::File userBase;
};

TEST_F (StandaloneWindowTest, FirstStartCentresTheWindowAndWritesEverySettingOnClose)
{
    ASSERT_FALSE (zq::PluginStandaloneWindow::getSettingsFile().exists());

    auto window = openWindow();
    auto* processor = window->getProcessor();
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    ASSERT_NE (window->getContentComponent(), nullptr);
    EXPECT_EQ (window->getContentComponent(), processor->getActiveEditor());
    EXPECT_EQ (window->getContentComponent()->getWidth(), 300);
    EXPECT_EQ (window->getContentComponent()->getHeight(), 150);

    // Half the window's size is taken from the centre of the area. In an area of 1280 x 1024 at
    // the origin, a 300 x 150 window has its centre at 640, 512 and so its corner at 490, 437.
    const auto centred =
        Rect (window->getWidth(), window->getHeight()).withCentre (primaryUserArea().getCentre());
    EXPECT_EQ (window->getPosition(), centred.getPosition());
    // Copied now because the next line destroys the window, and the saved numbers are compared
    // with this position afterwards.
    const auto position = window->getPosition();
    window.reset();

    ASSERT_TRUE (zq::PluginStandaloneWindow::getSettingsFile().existsAsFile());
    auto settings = openSettings();
    EXPECT_TRUE (settings->containsKey ("windowMaximised"));
    // The default is the opposite of the expected value, so a missing key cannot pass as a stored
    // false.
    EXPECT_FALSE (settings->getBoolValue ("windowMaximised", true));
    EXPECT_EQ (settings->getIntValue ("windowX"), position.x);
    EXPECT_EQ (settings->getIntValue ("windowY"), position.y);
    EXPECT_TRUE (settings->containsKey ("audioSetup"));
    // No state was stored, so the saved state has to be that of an untouched processor, whose gain
    // is 0.5.
    EXPECT_EQ (settings->getValue ("filterState"), encodedFakeState (0.5f));
}

TEST_F (StandaloneWindowTest, TheWindowIsFirstShownAtTheSizeOfItsEditor)
{
    // The first start has to be the first case: its window writes a settings file on closing, and
    // from then on a position is stored.
    const struct
    {
        const char* name;
        bool storedPosition;
    } cases[] = {{"first start", false}, {"stored position", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.storedPosition)
            storeSettings (
                [] (juce::PropertiesFile& s)
                {
                    s.setValue ("windowX", 61);
                    s.setValue ("windowY", 47);
                });
        // Starts watching before the window exists, so that a map during construction would be
        // noticed as well.
        qmtest::FirstMaps maps;
        ASSERT_TRUE (maps.isWatching());
        // Built here rather than with openWindow, because the check between construction and
        // setVisible is the point of the test.
        auto window =
            std::make_unique<zq::PluginStandaloneWindow> ("Standalone test", juce::Colours::lightblue);
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr);
        int width = 0, height = 0;
        EXPECT_FALSE (maps.sizeAtFirstMap (peer->getNativeHandle(), width, height))
            << "shown before it is made visible, at " << width << " x " << height;

        window->setVisible (true);
        // The peer is fetched again at each poll instead of reusing the earlier handle, since JUCE
        // can give a component a new native window.
        ASSERT_TRUE (qmtest::runMessageLoopUntil (
            [&] { return maps.sizeAtFirstMap (window->getPeer()->getNativeHandle(), width, height); }));
        EXPECT_EQ (juce::Point<int> (width, height).toString(), "300, 150") << "the size at its first map";
        EXPECT_EQ (window->getContentComponent()->getBounds(), Rect (300, 150));
    }
}

TEST_F (StandaloneWindowTest, StoredStateAndPositionComeBack)
{
    storeSettings (
        [] (juce::PropertiesFile& s)
        {
            s.setValue ("windowX", 120);
            s.setValue ("windowY", 90);
            s.setValue ("filterState", encodedFakeState (0.25f));
        });

    auto window = openWindow();
    auto* processor = dynamic_cast<fakeproduct::FakeProcessor*> (window->getProcessor());
    ASSERT_NE (processor, nullptr);
    // Exactly one call: the state is restored, and not applied a second time while the window is
    // being shown.
    EXPECT_EQ (processor->setStateCalls, 1);
    EXPECT_FLOAT_EQ (processor->gain().get(), 0.25f);
    EXPECT_EQ (window->getPosition(), juce::Point<int> (120, 90));

    // The file is replaced, not rewritten in place: a second name for the old file keeps
    // the old content whole, so a save that fails half-way cannot have damaged it.
    const auto file = zq::PluginStandaloneWindow::getSettingsFile();
    const auto before = file.loadFileAsString();
    const auto oldName = file.getSiblingFile ("old-standalone.xml");
    // link adds a second name for the same file on disk. Writing in place would change the content
    // under both names, while replacing the file changes what the first name refers to and leaves
    // the second on the old content. A sibling is used because hard links cannot cross file
    // systems.
    ASSERT_EQ (link (file.getFullPathName().toRawUTF8(), oldName.getFullPathName().toRawUTF8()), 0);

    // Makes the next save differ from the content read before; otherwise the last check could not
    // tell a new file from the old one.
    processor->gain() = 0.75f;
    window.reset();
    EXPECT_EQ (openSettings()->getValue ("filterState"), encodedFakeState (0.75f));
    EXPECT_EQ (oldName.loadFileAsString(), before);
    EXPECT_NE (file.loadFileAsString(), before);
}

TEST_F (StandaloneWindowTest, MissingOrUndecodableStateLeavesTheProcessorAlone)
{
    // Each pass closes its window, which saves a valid state, so the text under test is stored
    // again at the start of every pass.
    for (const juce::String stored : {"", "!!not base64!!"})
    {
        storeSettings ([&] (juce::PropertiesFile& s) { s.setValue ("filterState", stored); });
        auto window = openWindow();
        auto* processor = dynamic_cast<fakeproduct::FakeProcessor*> (window->getProcessor());
        ASSERT_NE (processor, nullptr);
        EXPECT_EQ (processor->setStateCalls, 0) << "stored: " << stored;
        EXPECT_FLOAT_EQ (processor->gain().get(), 0.5f) << "stored: " << stored;
    }
}

TEST (StandaloneStateDecoding, OnlyAStateWhoseSizeMatchesItsTextIsDecoded)
{
    // What JUCE's encoder writes for blocks of every length modulo 3 decodes back.
    for (const size_t size : {0u, 1u, 2u, 3u, 4u, 5u, 300u})
    {
        juce::MemoryBlock original (size);
        // Gives neighbouring bytes different values, so misplaced bits show up. The sequence
        // starts 11, 48, 85, 122, 159, which also covers values with the top bit set, and it wraps
        // in the cast: i = 7 gives 270, stored as 14.
        for (size_t i = 0; i < size; ++i)
            original[i] = (char)(i * 37 + 11);
        juce::MemoryBlock decoded;
        EXPECT_TRUE (zq::PluginStandaloneWindow::decodeState (original.toBase64Encoding(), decoded)) << size;
        ASSERT_EQ (decoded.getSize(), size);
        // JUCE compares empty blocks through a null pointer.
        EXPECT_TRUE (size == 0 || decoded == original) << size;
    }

    // A size changed by hand, or text that JUCE's encoder never writes, is refused before
    // anything is allocated.
    juce::MemoryBlock three (3);
    // Each character carries six bits, so three bytes take exactly four characters. Two bytes
    // would take three characters and four bytes six, which is why the same data behind a size of
    // 2 or 4 has to be refused.
    const auto valid = three.toBase64Encoding(); // "3.xxxx"
    // Cuts at the first dot, because JUCE's encoding uses the dot as a data character too.
    const auto data = valid.fromFirstOccurrenceOf (".", false, false);
    // The groups are sizes far too large for the data, including one beyond 64 bits that must not
    // wrap into a valid number; sizes off by one; data one character too long or too short; a
    // character outside the alphabet; and signs, spaces or gaps around the size or the dot.
    const juce::String cases[] = {
        "4294967295." + data,
        "999999999999." + data,
        "-5." + data,
        "2000000000." + data,
        "2000000000.",
        "99999999999999999999999999." + data,
        "2." + data,
        "4." + data,
        "3." + data + "A",
        "3." + data.dropLastCharacters (1),
        "3." + data.replaceCharacter (data[1], '!'),
        "+3." + data,
        " 3." + data,
        "3 ." + data,
        "." + data,
        "3",
        "!!not base64!!",
    };
    for (const auto& text : cases)
    {
        // Starts with 16 bytes, so the size of 0 checked below shows that a refusal empties the
        // block instead of leaving its old content.
        juce::MemoryBlock block (16);
        EXPECT_FALSE (zq::PluginStandaloneWindow::decodeState (text, block)) << text;
        EXPECT_EQ (block.getSize(), 0u) << text;
    }
}

TEST_F (StandaloneWindowTest, AStateThatDoesNotDecodeIsSkippedWithOneLineAndTheRestOfTheFileKept)
{
    // A device setup the window can only have read from the file; it writes back what it read.
    const auto audioSetup =
        juce::parseXML (R"(<DEVICESETUP deviceType="Hostile" audioOutputDeviceName="none"/>)");

    // The data part comes from a real state, so the size in front of it is the one thing wrong
    // with the stored text.
    const auto data = encodedFakeState (0.25f).fromFirstOccurrenceOf (".", false, false);
    for (const auto& size : {"4294967295", "999999999999", "-5", "2000000000"})
    {
        SCOPED_TRACE (size);
        storeSettings (
            [&] (juce::PropertiesFile& s)
            {
                s.setValue ("windowX", 130);
                s.setValue ("windowY", 70);
                s.setValue ("filterState", juce::String (size) + "." + data);
                s.setValue ("audioSetup", audioSetup.get());
            });
        // Capturing has to start before the window is built, since the line is written while the
        // settings are being read.
        testing::internal::CaptureStderr();
        auto window = openWindow();
        const juce::String errors (testing::internal::GetCapturedStderr());
        auto* processor = dynamic_cast<fakeproduct::FakeProcessor*> (window->getProcessor());
        ASSERT_NE (processor, nullptr);
        EXPECT_EQ (processor->setStateCalls, 0);
        EXPECT_FLOAT_EQ (processor->gain().get(), 0.5f);
        EXPECT_EQ (window->getPosition(), juce::Point<int> (130, 70));
        const juce::String line ("The plug-in state in \"standalone.xml\" does not decode and is skipped\n");
        EXPECT_TRUE (errors.contains (line)) << errors;
        // Takes out one occurrence and looks for another, so a repeated message fails the test.
        EXPECT_FALSE (errors.replaceFirstOccurrenceOf (line, "").contains (line)) << "one line: " << errors;
        window.reset();
        const auto written = openSettings()->getXmlValue ("audioSetup");
        ASSERT_NE (written, nullptr);
        // The false makes the order of the attributes count as well.
        EXPECT_TRUE (written->isEquivalentTo (audioSetup.get(), false)) << written->toString();
    }
}

TEST_F (StandaloneWindowTest, AStoredPositionOutsideTheDisplaysIsPulledBackIn)
{
    const auto area = primaryUserArea();
    struct Case
    {
        juce::Point<int> stored;
        juce::Point<int> expected;
    };
    // Each axis is corrected on its own. The window is 300 x 150, so in an area of 1280 x 1024 at
    // the origin 5000, 4000 becomes 980, 874, while 40, 3000 keeps its x and becomes 40, 874.
    const Case cases[] = {
        {{5000, 4000}, {area.getRight() - 300, area.getBottom() - 150}},
        {{-700, -300}, {area.getX(), area.getY()}},
        {{40, 3000}, {40, area.getBottom() - 150}},
    };
    for (const auto& c : cases)
    {
        storeSettings (
            [&] (juce::PropertiesFile& s)
            {
                s.setValue ("windowX", c.stored.x);
                s.setValue ("windowY", c.stored.y);
            });
        auto window = openWindow();
        EXPECT_EQ (window->getPosition(), c.expected) << "stored " << c.stored.toString();
    }
}

// A full-screen window sits at the corner of the display. Saving that as its position would lose
// the place to return to, so closing has to record the maximised flag and leave the stored
// coordinates as they were.
TEST_F (StandaloneWindowTest, ClosingFullScreenKeepsTheStoredPosition)
{
    storeSettings (
        [] (juce::PropertiesFile& s)
        {
            s.setValue ("windowX", 33);
            s.setValue ("windowY", 44);
        });
    auto window = openWindow();
    window->setFullScreen (true);
    qmtest::runMessageLoopFor (50);
    ASSERT_TRUE (window->isFullScreen());
    window.reset();

    auto settings = openSettings();
    EXPECT_TRUE (settings->getBoolValue ("windowMaximised", false));
    EXPECT_EQ (settings->getIntValue ("windowX"), 33);
    EXPECT_EQ (settings->getIntValue ("windowY"), 44);
}

TEST_F (StandaloneWindowTest, AStatelessProcessorDoesNotWipeTheSavedState)
{
    const auto saved = encodedFakeState (0.3f);
    storeSettings ([&] (juce::PropertiesFile& s) { s.setValue ("filterState", saved); });
    // The saved text above comes from a FakeProcessor built directly, so this replacement affects
    // just the window. With no state to store, closing must leave the existing text alone rather
    // than overwrite it with nothing.
    fakeproduct::nextProcessor = [] { return std::make_unique<fakeproduct::StatelessProcessor>(); };

    openWindow().reset();

    EXPECT_EQ (openSettings()->getValue ("filterState"), saved);
}

// Returns the first dialog on the desktop with this title, or null if there is none. The pointer
// is not owned and dangles once the dialog closes, so tests search again instead of keeping it;
// the waits for a dialog to open or close poll this function.
juce::DialogWindow* findDialog (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            if (dialog->getName() == title)
                return dialog;
    return nullptr;
}

// A settings file that would crash the parser, or that the window cannot read, is moved aside
// whole; the window starts on its defaults and writes a new file when it closes.
TEST_F (StandaloneWindowTest, ADamagedSettingsFileIsSetAsideAndTheWindowStartsOnDefaults)
{
    const auto file = zq::PluginStandaloneWindow::getSettingsFile();
    const auto setAside = file.getSiblingFile ("standalone.xml.damaged");
    for (const bool folder : {false, true})
    {
        SCOPED_TRACE (folder ? "a folder in its place" : "nested 30000 deep");
        if (folder)
        {
            ASSERT_TRUE (file.createDirectory());
        }
        else
        {
            juce::String deep ("<PROPERTIES>");
            // The elements are never closed, so a recursive parser would go one level deeper for
            // each of them.
            for (int i = 0; i < 30000; ++i)
                deep << "<VALUE>";
            ASSERT_TRUE (file.replaceWithText (deep));
        }
        {
            // The inner scope separates the two moments: the damaged item is already aside while
            // the window is open, and the new file is there once the window has closed.
            auto window = openWindow();
            EXPECT_TRUE (setAside.exists());
        }
        // What was set aside must be of the same kind as what was in the way: a folder stays a
        // folder.
        EXPECT_EQ (folder, setAside.isDirectory());
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_TRUE (openSettings()->containsKey ("filterState")) << "written anew";
        // Clears both names, so the next pass can put a folder where the file was and the name for
        // the damaged item is free again.
        ASSERT_TRUE (setAside.deleteRecursively());
        ASSERT_TRUE (file.deleteRecursively());
    }
}

TEST_F (StandaloneWindowTest, AudioSettingsDialogOffersMidiInputsButNoMidiOutputs)
{
    auto window = openWindow();
    window->setDialogColour (juce::Colours::darkgrey);
    window->openAudioSettingsDialog (window.get());
    qmtest::runMessageLoopFor (50);

    auto* dialog = findDialog ("Audio Settings");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colours::darkgrey);
    EXPECT_FALSE (dialog->isResizable());
    auto* selector = dynamic_cast<zq::SmartAudioDeviceSelector*> (dialog->getContentComponent());
    ASSERT_NE (selector, nullptr);
    EXPECT_NE (selector->getMidiInputSelectorListBox(), nullptr);

    bool midiOutputShown = false;
    for (auto* child : selector->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            midiOutputShown = midiOutputShown || label->getText().startsWith ("MIDI Output");
    EXPECT_FALSE (midiOutputShown);

    // Escape closes it (and deletes it).
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    qmtest::runMessageLoopUntil ([] { return findDialog ("Audio Settings") == nullptr; }, 2000);
    EXPECT_EQ (findDialog ("Audio Settings"), nullptr);
}

// The editors above this layer open the audio settings through the opener the window fills in.
TEST_F (StandaloneWindowTest, AnEditorsAudioSettingsOpenTheDialogOfTheWindowHoldingIt)
{
    auto window = openWindow();
    ASSERT_NE (window->getContentComponent(), nullptr);
    // Belongs to no window. The other arguments are the same as in the second call, so the
    // component alone decides whether a dialog opens.
    juce::Component outside;
    zq::AudioSettingsOpener::open (outside, window.get(), nullptr, juce::Colours::darkred);
    // Gives a dialog opened through the message loop time to appear; without the wait the check
    // below could pass too early.
    qmtest::runMessageLoopFor (50);
    EXPECT_EQ (findDialog ("Audio Settings"), nullptr);

    zq::AudioSettingsOpener::open (*window->getContentComponent(), window.get(), nullptr,
                                   juce::Colours::darkred);
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([] { return findDialog ("Audio Settings") != nullptr; }, 2000));
    auto* dialog = findDialog ("Audio Settings");
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colours::darkred);
    EXPECT_NE (dynamic_cast<zq::SmartAudioDeviceSelector*> (dialog->getContentComponent()), nullptr);
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    qmtest::runMessageLoopUntil ([] { return findDialog ("Audio Settings") == nullptr; }, 2000);
    EXPECT_EQ (findDialog ("Audio Settings"), nullptr);
}

// JUCE's own layout has the last word on the height (the last control plus one row); what
// matters is that nothing is cut off and no wide empty band is left below.
// Quitting while a window is open: the application's shutdown deletes the main window after
// the dispatch loop has ended, then JUCE's shutdown deletes the modal manager with whatever it
// still holds, and the looks go. Each open window must have ended, its callback run, before
// the main window's device manager, editor and looks go.
TEST_F (StandaloneWindowTest, SelectorHeightFollowsItsChildren)
{
    juce::AudioDeviceManager manager;
    zq::SmartAudioDeviceSelector selector (manager, 1, 2, 1, 2, true, false, false, false);
    selector.setSize (500, 450);
    selector.fitHeightToChildren();

    int bottom = 0;
    // Measured after the fit, because the layout may move the controls when the height changes.
    for (auto* child : selector.getChildren())
        bottom = juce::jmax (bottom, child->getBottom());
    EXPECT_EQ (selector.getWidth(), 500);
    EXPECT_GE (selector.getHeight(), bottom);
    EXPECT_LE (selector.getHeight(), bottom + 100);
}

TEST (StandaloneWindowPlacement, PositionsAreKeptOrMovedIntoTheDisplaysBoundingBox)
{
    // The bounding box of the two is 2000 x 1200, with a gap below the first display from y = 800
    // down.
    juce::Array<Rect> twoDisplays;
    twoDisplays.add (Rect (0, 0, 1000, 800), Rect (1000, 0, 1000, 1200));
    struct Case
    {
        const char* name;
        Rect wanted;
        Rect expected;
    };
    // A window 300 wide wanted at x = 2500 moves to 2000 - 300 = 1700 and keeps its y. One wanted
    // at 100, 900 ends at y = 1100, above the box's bottom at 1200, and so stays. A window of 2500
    // x 1500 fits on neither axis, so its left and top go to 0, 0 and it hangs over at the right
    // and bottom.
    const Case cases[] = {
        {"inside one display", {100, 100, 300, 200}, {100, 100, 300, 200}},
        {"across both displays", {900, 100, 300, 200}, {900, 100, 300, 200}},
        {"on a display no longer attached", {2500, 300, 300, 200}, {1700, 300, 300, 200}},
        {"above and left", {-400, -50, 300, 200}, {0, 0, 300, 200}},
        // Outside the displays but inside their bounding box: already within the box, so kept.
        {"in the gap below the smaller display", {100, 900, 300, 200}, {100, 900, 300, 200}},
        {"larger than the box keeps its left and top", {50, 50, 2500, 1500}, {0, 0, 2500, 1500}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (zq::PluginStandaloneWindow::placeWithinUserAreas (c.wanted, twoDisplays), c.expected)
            << c.name;
}
// After the tests without a window manager: openbox stays for the rest of the program.
class StandaloneWindowInAFrame : public StandaloneWindowTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: the window manager needs the display it brings up.
        StandaloneWindowTest::SetUp();
        ASSERT_TRUE (qmtest::ensureVirtualDisplayWithWindowManager()) << "openbox could not be started";
    }

    // Opens the window, waits until the server has its inside where JUCE says it is, and closes it;
    // false, with the two places, when they never agree.
    static ::testing::AssertionResult openAndClose (juce::Point<int>& place)
    {
        // Destroyed when the function returns, on both paths, so the position is already saved
        // when the caller reads the settings.
        auto window = openWindow();
        const qmtest::ServerPositions onScreen;
        const auto onServer = [&] { return onScreen (*window, {}); };
        const bool agree = qmtest::runMessageLoopUntil (
            [&]
            {
                auto* peer = window->getPeer();
                if (peer == nullptr)
                    return false;
                const auto frame = peer->getFrameSizeIfPresent();
                // A frame with a height at the top shows that the window manager has taken the
                // window over. Before that, JUCE and the server could agree on a place that still
                // changes when the frame is added.
                return frame && (*frame).getTop() > 0 && onServer() == window->getPosition();
            });
        place = window->getPosition();
        if (!agree)
            return ::testing::AssertionFailure() << "the server has the window at " << onServer().toString()
                                                 << ", JUCE at " << place.toString();
        return ::testing::AssertionSuccess();
    }
};

TEST_F (StandaloneWindowInAFrame, TheSavedPositionComesBackExactly)
{
    // The last case has no expected position, since the centred place depends on the display; it
    // just has to be the same both times.
    const struct
    {
        const char* name;
        bool stored;
        juce::Point<int> position;
        juce::Point<int> expected;
    } cases[] = {
        {"stored", true, {61, 47}, {61, 47}},
        // Where the window is before it is placed: placed all the same.
        {"pulled back into the corner", true, {-700, -300}, {0, 0}},
        {"first start, then again", false, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Without this the position saved by the previous case would be found, and the last case
        // would not be a first start.
        zq::PluginStandaloneWindow::getSettingsFile().deleteFile();
        if (c.stored)
            storeSettings (
                [&] (juce::PropertiesFile& s)
                {
                    s.setValue ("windowX", c.position.x);
                    s.setValue ("windowY", c.position.y);
                });
        juce::Point<int> first;
        ASSERT_TRUE (openAndClose (first));
        const auto saved = []
        {
            return juce::Point<int> (openSettings()->getIntValue ("windowX"),
                                     openSettings()->getIntValue ("windowY"));
        };
        if (c.stored)
        {
            EXPECT_EQ (first.toString(), c.expected.toString());
        }
        EXPECT_EQ (saved().toString(), first.toString());

        // The second start uses what the first one saved. If the title bar's height got into the
        // position on saving or loading, the window would creep with each start, and this
        // comparison would show it.
        juce::Point<int> second;
        ASSERT_TRUE (openAndClose (second));
        EXPECT_EQ (second.toString(), first.toString());
        EXPECT_EQ (saved().toString(), first.toString());
    }
}

// After the others: asking the application to quit stops the message loop for good.
class StandaloneWindowWithoutProcessor : public StandaloneWindowTest
{
};

TEST_F (StandaloneWindowWithoutProcessor, QuitsAndBuildsNothing)
{
    fakeproduct::nextProcessor = [] { return std::unique_ptr<juce::AudioProcessor>(); };
    auto window = openWindow();
    EXPECT_EQ (window->getProcessor(), nullptr);
    EXPECT_EQ (window->getDeviceManager(), nullptr);
    EXPECT_EQ (window->getContentComponent(), nullptr);
    EXPECT_TRUE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    window.reset();
    // With no processor nothing was built, so closing must not leave a settings file behind.
    EXPECT_FALSE (zq::PluginStandaloneWindow::getSettingsFile().exists());
}

// After the others: a posted quit stays for the rest of the program.
TEST_F (StandaloneWindowTest, QuittingWithAWindowOpenEndsItFirst)
{
    // Holds what a case opens and whether its callback ran. The callbacks keep a reference to it,
    // so it has to outlive the window and anything still modal.
    struct Open
    {
        bool ended = false;
        std::unique_ptr<juce::LookAndFeel> look;
        std::shared_ptr<juce::FileChooser> chooser;
        std::unique_ptr<juce::AlertWindow> alert;
    };
    struct Case
    {
        const char* name;
        std::function<void (zq::PluginStandaloneWindow&, Open&)> open;
    };
    const Case cases[] = {
        {"audio settings", [] (zq::PluginStandaloneWindow& w, Open&) { w.openAudioSettingsDialog (&w); }},
        {"a file chooser held by its completion",
         [] (zq::PluginStandaloneWindow&, Open& o)
         {
             // The last argument turns off the system's own dialog, so the chooser is a JUCE
             // component that counts as modal. Its completion holds a shared pointer to the
             // chooser itself, a cycle that ends when the completion has run and is released.
             auto chooser = std::make_shared<juce::FileChooser> ("Export", juce::File(), "*.qkp", false);
             chooser->launchAsync (juce::FileBrowserComponent::saveMode |
                                       juce::FileBrowserComponent::canSelectFiles,
                                   [chooser, &o] (const juce::FileChooser&) { o.ended = true; });
         }},
        {"a menu with a look of its own",
         [] (zq::PluginStandaloneWindow& w, Open& o)
         {
             // The menu stores a plain pointer to its look, so the look is kept outside this
             // function and released after the menu's window has gone.
             o.look = std::make_unique<juce::LookAndFeel_V4>();
             juce::PopupMenu menu;
             menu.setLookAndFeel (o.look.get());
             menu.addItem (1, "Export");
             juce::PopupMenu sub;
             sub.addItem (2, "Small");
             menu.addSubMenu ("Size", sub);
             menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&w),
                                 [&o] (int result) { o.ended = result == 0; });
         }},
        {"a dialog its owner deletes",
         [] (zq::PluginStandaloneWindow&, Open& o)
         {
             o.alert =
                 std::make_unique<juce::AlertWindow> ("Scribble Text", "", juce::MessageBoxIconType::NoIcon);
             o.alert->addButton ("Cancel", 0);
             // The final false stops JUCE from deleting the alert when it is dismissed; the
             // unique_ptr owns it, and the callback releases it.
             o.alert->enterModalState (true,
                                       juce::ModalCallbackFunction::create (
                                           [&o] (int result)
                                           {
                                               o.ended = result == 0;
                                               o.alert.reset();
                                           }),
                                       false);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Counted before the main window exists, so the later comparison covers that window as
        // well as whatever the case opened.
        const int before = juce::Desktop::getInstance().getNumComponents();
        Open open;
        auto window = openWindow();
        // Each enters its modal state at once; a menu left to the message loop may close itself
        // when the test's window is not the active one.
        c.open (*window, open);
        ASSERT_GT (juce::Component::getNumCurrentlyModalComponents(), 0);

        // As the application quits: from then on JUCE posts no message, not even the modal
        // manager's own.
        juce::JUCEApplicationBase::quit();
        // With no more messages delivered, the window has to end the modal components and run
        // their callbacks during its own destruction; the checks follow without running the
        // message loop.
        window.reset();
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), before)
            << "every window it opened is gone";
        // The audio settings case passes no callback, so there is nothing that could set ended.
        if (std::string (c.name) != "audio settings")
        {
            EXPECT_TRUE (open.ended) << "the callback ran with the window's end";
        }
        // The look goes before the modal manager, the order in which the application shuts down. A
        // menu still held by the manager would then be deleted with a dangling look.
        open.look.reset();
        juce::ModalComponentManager::deleteInstance();
        open.chooser.reset();
    }
}
} // namespace
