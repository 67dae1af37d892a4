#include "framework/standalone/PluginStandaloneWindow.h"

#include "framework/plugin/PlatformFolders.h"
#include "framework/standalone/PluginStandaloneApplication.h"
#include "framework/standalone/SmartAudioDeviceSelector.h"
#include "tests/framework/standalone/VirtualDisplay.h"
#include "tests/framework/standalone/fake/FakeProduct.h"
#include "tests/support/MessageLoop.h"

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
        ASSERT_TRUE (qmtest::ensureVirtualDisplay()) << "Xvfb could not be started";
        // Run as the application does: JUCE then handles X errors instead of Xlib exiting on them.
        juce::JUCEApplicationBase::createInstance = &zq::createStandaloneApplication;
        userBase = juce::File::createTempFile ("standalone-user");
        ASSERT_TRUE (userBase.createDirectory());
        setenv (zq::platform::userDataBaseVariable, userBase.getFullPathName().toRawUTF8(), 1);
        ASSERT_TRUE (zq::PluginStandaloneWindow::getSettingsFile().getParentDirectory().createDirectory());
        fakeproduct::useDefaultProcessor();
    }

    void TearDown() override
    {
        unsetenv (zq::platform::userDataBaseVariable);
        userBase.deleteRecursively();
    }

    static std::unique_ptr<juce::PropertiesFile> openSettings()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;
        return std::make_unique<juce::PropertiesFile> (zq::PluginStandaloneWindow::getSettingsFile(),
                                                       options);
    }

    static void storeSettings (const std::function<void (juce::PropertiesFile&)>& fill)
    {
        auto settings = openSettings();
        fill (*settings);
        ASSERT_TRUE (settings->save());
    }

    static std::unique_ptr<zq::PluginStandaloneWindow> openWindow()
    {
        auto window =
            std::make_unique<zq::PluginStandaloneWindow> ("Standalone test", juce::Colours::lightblue);
        window->setVisible (true);
        qmtest::runMessageLoopFor (50);
        return window;
    }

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

    const auto centred =
        Rect (window->getWidth(), window->getHeight()).withCentre (primaryUserArea().getCentre());
    EXPECT_EQ (window->getPosition(), centred.getPosition());
    const auto position = window->getPosition();
    window.reset();

    ASSERT_TRUE (zq::PluginStandaloneWindow::getSettingsFile().existsAsFile());
    auto settings = openSettings();
    EXPECT_TRUE (settings->containsKey ("windowMaximised"));
    EXPECT_FALSE (settings->getBoolValue ("windowMaximised", true));
    EXPECT_EQ (settings->getIntValue ("windowX"), position.x);
    EXPECT_EQ (settings->getIntValue ("windowY"), position.y);
    EXPECT_TRUE (settings->containsKey ("audioSetup"));
    EXPECT_EQ (settings->getValue ("filterState"), encodedFakeState (0.5f));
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
    EXPECT_EQ (processor->setStateCalls, 1);
    EXPECT_FLOAT_EQ (processor->gain().get(), 0.25f);
    EXPECT_EQ (window->getPosition(), juce::Point<int> (120, 90));

    // The file is replaced, not rewritten in place: a second name for the old file keeps
    // the old content whole, so a save that fails half-way cannot have damaged it.
    const auto file = zq::PluginStandaloneWindow::getSettingsFile();
    const auto before = file.loadFileAsString();
    const auto oldName = file.getSiblingFile ("old-standalone.xml");
    ASSERT_EQ (link (file.getFullPathName().toRawUTF8(), oldName.getFullPathName().toRawUTF8()), 0);

    processor->gain() = 0.75f;
    window.reset();
    EXPECT_EQ (openSettings()->getValue ("filterState"), encodedFakeState (0.75f));
    EXPECT_EQ (oldName.loadFileAsString(), before);
    EXPECT_NE (file.loadFileAsString(), before);
}

TEST_F (StandaloneWindowTest, MissingOrUndecodableStateLeavesTheProcessorAlone)
{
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

TEST_F (StandaloneWindowTest, AStoredPositionOutsideTheDisplaysIsPulledBackIn)
{
    const auto area = primaryUserArea();
    struct Case
    {
        juce::Point<int> stored;
        juce::Point<int> expected;
    };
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
    fakeproduct::nextProcessor = [] { return std::make_unique<fakeproduct::StatelessProcessor>(); };

    openWindow().reset();

    EXPECT_EQ (openSettings()->getValue ("filterState"), saved);
}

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
            for (int i = 0; i < 30000; ++i)
                deep << "<VALUE>";
            ASSERT_TRUE (file.replaceWithText (deep));
        }
        {
            auto window = openWindow();
            EXPECT_TRUE (setAside.exists());
        }
        EXPECT_EQ (folder, setAside.isDirectory());
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_TRUE (openSettings()->containsKey ("filterState")) << "written anew";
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

// JUCE's own layout has the last word on the height (the last control plus one row); what
// matters is that nothing is cut off and no wide empty band is left below.
TEST_F (StandaloneWindowTest, SelectorHeightFollowsItsChildren)
{
    juce::AudioDeviceManager manager;
    zq::SmartAudioDeviceSelector selector (manager, 1, 2, 1, 2, true, false, false, false);
    selector.setSize (500, 450);
    selector.fitHeightToChildren();

    int bottom = 0;
    for (auto* child : selector.getChildren())
        bottom = juce::jmax (bottom, child->getBottom());
    EXPECT_EQ (selector.getWidth(), 500);
    EXPECT_GE (selector.getHeight(), bottom);
    EXPECT_LE (selector.getHeight(), bottom + 100);
}

TEST (StandaloneWindowPlacement, PositionsAreKeptOrMovedIntoTheDisplaysBoundingBox)
{
    juce::Array<Rect> twoDisplays;
    twoDisplays.add (Rect (0, 0, 1000, 800), Rect (1000, 0, 1000, 1200));
    struct Case
    {
        const char* name;
        Rect wanted;
        Rect expected;
    };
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
// Last in the program: asking the application to quit stops the message loop for good.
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
    EXPECT_FALSE (zq::PluginStandaloneWindow::getSettingsFile().exists());
}
} // namespace
