// The notice's layout, texts and keys, on the component itself.
#include "framework/ui/notice/NewVersionAvailableComponent.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using zq::NewVersionAvailableComponent;

// Fills the reply by hand, so no server is needed. An empty version or change log stands for a
// reply without one.
std::unique_ptr<NewVersionAvailableComponent>
makeNotice (const juce::String& version, const juce::String& changeLog, const juce::File& settings)
{
    zq::UpdateReply reply;
    reply.newVersionAvailable = true;
    reply.latestVersion = version;
    reply.downloadUrl = juce::URL ("https://example.com/get");
    reply.changeLogText = changeLog;
    return std::make_unique<NewVersionAvailableComponent> ("newVersionAvailableComponent", reply, settings);
}

TEST (NewVersionNotice, LaysOutWithAndWithoutTheChangeLog)
{
    const struct
    {
        const char* changeLog;
        // With the log, 260 is its bottom at 240 plus a gap of 20; without it, 100 is the label's
        // bottom at 80 plus the same gap. The notice ends 50 below that, 30 for the button and 20
        // for the margin: 310 or 150 high.
        int buttonTop;
    } cases[] = {{"Faster tape.\nNew console.", 260}, {"", 100}};
    qmtest::TemporaryFolder folder;
    for (const auto& c : cases)
    {
        const auto notice = makeNotice ("1.3.0", c.changeLog, folder.file ("versioncheck.xml"));
        const bool withLog = *c.changeLog != 0;
        SCOPED_TRACE (withLog ? "with change log" : "without change log");
        EXPECT_EQ (notice->getBounds(), juce::Rectangle<int> (0, 0, 500, c.buttonTop + 50));

        // dynamic_cast gives null for a child of another type too, so the next check covers a
        // wrong type as well as a missing child.
        auto* label = dynamic_cast<juce::Label*> (notice->findComponent ("textLabel"));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(),
                   "A new version of Quib MORVIKET is available (1.3.0).\n\nDo you want to download it?");
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (20, 20, 460, 60));
        EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centredTop));
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 18.0f);

        auto* log = dynamic_cast<juce::TextEditor*> (notice->findComponent ("changelogText"));
        ASSERT_NE (log, nullptr);
        // The editor exists in both cases and keeps its bounds; without a change log it is merely
        // hidden.
        EXPECT_EQ (log->isVisible(), withLog);
        EXPECT_EQ (log->getText(), c.changeLog);
        EXPECT_EQ (log->getBounds(), juce::Rectangle<int> (20, 100, 460, 140));
        EXPECT_TRUE (log->isReadOnly());
        EXPECT_TRUE (log->isMultiLine());
        // White at an alpha of 26 out of 255, about a tenth.
        EXPECT_EQ (log->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0x1AFFFFFFu));
        EXPECT_EQ (log->findColour (juce::TextEditor::textColourId), juce::Colour (0xFF413B33u));

        const struct
        {
            const char* name;
            const char* text;
            // Three buttons of 140 with gaps of 20 fill the width: 20, 180 and 340, ending at 480,
            // 20 short of the notice's 500.
            int left;
        } buttons[] = {{"yesButton", "Yes", 20},
                       {"notNowButton", "Not now", 180},
                       {"skipVersionButton", "Skip this version", 340}};
        for (const auto& b : buttons)
        {
            auto* button = dynamic_cast<juce::TextButton*> (notice->findComponent (b.name));
            ASSERT_NE (button, nullptr) << b.name;
            EXPECT_EQ (button->getButtonText(), b.text);
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (b.left, c.buttonTop, 140, 30)) << b.name;
            EXPECT_TRUE (button->isVisible()) << b.name;
        }
        // These start as the opposite of what is expected, so a call that wrote nothing would
        // fail. The notice itself lets clicks through while its children take them.
        bool self = true, children = false;
        notice->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_TRUE (children);
    }
}

TEST (NewVersionNotice, ReturnMeansYesAndEscapeMeansNotNow)
{
    qmtest::TemporaryFolder folder;
    const auto notice = makeNotice ("1.3.0", {}, folder.file ("versioncheck.xml"));
    const struct
    {
        const char* name;
        int key; // 0: none
    } buttons[] = {{"yesButton", juce::KeyPress::returnKey},
                   {"notNowButton", juce::KeyPress::escapeKey},
                   {"skipVersionButton", 0}};
    for (const auto& b : buttons)
    {
        auto* button = dynamic_cast<juce::Button*> (notice->findComponent (b.name));
        ASSERT_NE (button, nullptr);
        // Both keys are tried on each button, which also proves that no button has the other's key
        // and that "skipVersionButton" has neither.
        for (const int key : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
            EXPECT_EQ (button->isRegisteredForShortcut (juce::KeyPress (key)), key == b.key)
                << b.name << " " << key;
        EXPECT_FALSE (button->getWantsKeyboardFocus())
            << b.name << ": focused, it would take Return for itself";
    }
}

TEST (NewVersionNotice, AnEmptyVersionLeavesOutTheBracket)
{
    qmtest::TemporaryFolder folder;
    // Without a version the text loses the space and the parentheses together, so "available" is
    // followed directly by the full stop.
    const auto notice = makeNotice ({}, {}, folder.file ("versioncheck.xml"));
    auto* label = dynamic_cast<juce::Label*> (notice->findComponent ("textLabel"));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(),
               "A new version of Quib MORVIKET is available.\n\nDo you want to download it?");
}
} // namespace
