/*
 * Runs the preset alerts, and the toolbar's own question and menu, as real windows on the virtual
 * display. Each test sets up a ModalHand first and then makes the call that opens the window; the
 * hand's steps run from a timer inside the modal loop, note what they see and press a key. Once
 * the call returns, the test compares the answer with the notes. The name prompt differs from the
 * others in staying open between runs, so it has to be closed with endNamePrompt.
 */
#include "family/QuibsAlertWindowLookAndFeel.h"
#include "family/QuibsPresetAlerts.h"
#include "family/QuibsToolbar.h"
#include "tests/family/EditorTestSupport.h"
#include "tests/family/display/DisplayTestSupport.h"
#include "tests/support/WindowTestSupport.h"

using familytest::describeAlert;
using familytest::DisplayFixture;
using familytest::ModalHand;
using familytest::press;

namespace
{
struct AlertsFixture : DisplayFixture
{
    void SetUp() override
    {
        DisplayFixture::SetUp();
        content.setSize (300, 200);
        content.addToDesktop (0);
        content.setVisible (true);
    }
    juce::Component content;
    // Holds on to content, so it is declared after it and destroyed before it.
    QuibsPresetAlerts alerts{content, nullptr};
};
} // namespace

TEST_F (AlertsFixture, QuestionAnswersYesOnReturnAndNoOnEscape)
{
    for (const auto key : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
    {
        juce::String seen;
        ModalHand hand ({[&] (juce::Component& modal)
                         {
                             // The texts are noted before the key press, which starts the closing
                             // of the window.
                             seen = describeAlert (modal);
                             press (modal, key);
                         }});
        // Blocks until the hand has answered, so seen is filled in by the time it returns.
        const bool answer = alerts.askYesNo ("Delete preset", "Sure?", "Yes", "No");
        EXPECT_TRUE (hand.finished());
        EXPECT_EQ (seen, "Delete preset|Sure?|Yes|No");
        EXPECT_EQ (answer, key == juce::KeyPress::returnKey);
    }
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "the window is gone";
}

TEST_F (AlertsFixture, MessageClosesOnReturnOrEscape)
{
    for (const auto key : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
    {
        juce::String seen;
        ModalHand hand ({[&] (juce::Component& modal)
                         {
                             seen = describeAlert (modal);
                             press (modal, key);
                         }});
        alerts.showMessage ("Load error", "Cannot load", "OK");
        EXPECT_TRUE (hand.finished());
        EXPECT_EQ (seen, "Load error|Cannot load|OK");
    }
}

TEST_F (AlertsFixture, NamePromptTakesAtMost63CharactersAndKeepsItsTextBetweenRuns)
{
    juce::String seen;
    // Two steps, one for each run of the prompt. The hand waits for the first modal state to end
    // before it takes the second, although the window is the same.
    ModalHand hand ({[&] (juce::Component& modal)
                     {
                         seen = describeAlert (modal);
                         auto* field = dynamic_cast<juce::AlertWindow&> (modal).getTextEditor ("name");
                         ASSERT_NE (field, nullptr);
                         // Without the selection the 8 letters of "Proposed" would stay and use up
                         // part of the limit.
                         field->selectAll();
                         field->insertTextAtCaret (juce::String::repeatedString ("x", 64));
                         press (modal, juce::KeyPress::returnKey);
                     },
                     [&] (juce::Component& modal) { press (modal, juce::KeyPress::escapeKey); }});
    juce::String text = "Proposed";
    ASSERT_TRUE (alerts.runNamePrompt (false, text));
    EXPECT_EQ (seen, "New preset|Enter the name for the new preset|OK|Cancel");
    // 64 characters were put in, one more than the field takes, and the last is dropped.
    EXPECT_EQ (text, juce::String::repeatedString ("x", 63));

    juce::String again = "ignored while the prompt is open";
    // Escape makes the second run return false but leaves the window to endNamePrompt, after which
    // no modal component may remain.
    EXPECT_FALSE (alerts.runNamePrompt (false, again));
    EXPECT_TRUE (hand.finished());
    alerts.endNamePrompt();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

namespace
{
// Every line JUCE logs while it lives, to find its assertion reports.
struct LogRecorder : juce::Logger
{
    LogRecorder() { juce::Logger::setCurrentLogger (this); }
    // JUCE keeps a plain pointer to the current logger and does not own it, so it has to be
    // cleared before this object goes.
    ~LogRecorder() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};
} // namespace

TEST_F (AlertsFixture, TheNamePromptTakesTheKeyboardAsSoonAsItShows)
{
    // Installed before the prompt opens, so that assertions raised while it is being shown are
    // caught as well.
    LogRecorder log;
    // The user types at once, without clicking into the field. The X focus comes to the new
    // window after it shows, as a window manager gives it; the keys go wherever that focus is.
    ModalHand hand ({[&] (juce::Component& modal)
                     {
                         auto* peer = modal.getPeer();
                         ASSERT_NE (peer, nullptr);
                         // On X11 the native handle is the window's id, which xdotool takes as a
                         // decimal number.
                         const auto id = juce::String ((juce::pointer_sized_uint)peer->getNativeHandle());
                         // X refuses the focus to a window that is not yet viewable, so showing
                         // has to come first.
                         ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return modal.isShowing(); },
                                                                   qmtest::windowTimeoutMs));
                         ASSERT_TRUE (qmtest::runXdotool ({"windowfocus", "--sync", id}));
                         // The X server has moved the focus by now, but JUCE learns of it from an
                         // event, which needs the message loop.
                         ASSERT_TRUE (qmtest::runMessageLoopUntil ([peer] { return peer->isFocused(); },
                                                                   qmtest::windowTimeoutMs));
                         // A window manager may give the focus only after the window asked for it
                         // for the field: the window then hands it on to the field itself.
                         juce::Component::unfocusAllComponents();
                         modal.grabKeyboardFocus();
                         auto* field = dynamic_cast<juce::AlertWindow&> (modal).getTextEditor ("name");
                         // With false, focus on a child of the field would not count: the field
                         // itself must have it.
                         EXPECT_TRUE (field->hasKeyboardFocus (false));
                         // Real key events through the X server, unlike press(), which calls the
                         // window directly and would work without any focus.
                         ASSERT_TRUE (qmtest::runXdotool ({"type", "--delay", "20", "Tape Warm"}));
                         ASSERT_TRUE (qmtest::runXdotool ({"key", "Return"}));
                     }});
    juce::String text = "Proposed";
    ASSERT_TRUE (alerts.runNamePrompt (true, text));
    EXPECT_TRUE (hand.finished());
    alerts.endNamePrompt();
    EXPECT_EQ (text, "Tape Warm") << "the proposed name is selected, so typing replaces it";
    EXPECT_FALSE (log.lines.joinIntoString ("\n").contains ("JUCE Assertion failure"))
        << log.lines.joinIntoString ("\n");
}

TEST_F (AlertsFixture, TheToolbarsQuestionsWearTheFamilyAlertLook)
{
    producttest::InstalledProduct installed;
    Core core;
    familytest::TestEditor editor (core, nullptr);
    QuibsToolbar toolbar (editor);
    const juce::LookAndFeel* look = nullptr;
    ModalHand hand ({[&] (juce::Component& modal)
                     {
                         // Only the address is kept and compared later, as the window is gone by
                         // then. It starts as null, so a window that never came would not pass for
                         // the family look.
                         look = &modal.getLookAndFeel();
                         press (modal, juce::KeyPress::escapeKey);
                     }});
    // This toolbar is given no fake desktop, so the question opens as a real window.
    EXPECT_FALSE (toolbar.askYesNo ("Delete preset", "Sure?", "Yes", "No"));
    EXPECT_EQ (look, QuibsAlertWindowLookAndFeel::getInstance());
}

TEST_F (AlertsFixture, ThePresetButtonOpensTheMenuWhoseChoiceRuns)
{
    producttest::InstalledProduct installed;
    Core core;
    familytest::TestEditor editor (core, nullptr);
    QuibsToolbar toolbar (editor);
    editor.addAndMakeVisible (toolbar);
    toolbar.setBounds (0, 0, 900, 40);
    editor.addToDesktop (0);
    editor.setVisible (true);
    // A value away from the initial one, so that loading the initial preset has something to
    // change.
    core.setParameterNormalisedValue (zq::ParameterId ("rec_level"), 0.9f, true, nullptr);
    core.setSourcePreset ({}, "Elsewhere", {}, false);
    core.setDirty (false, false);

    // Rename, Delete (both off: "Elsewhere" is no preset), Save as Initial Preset, Initial Preset:
    // the keys pass over disabled items and separators.
    ModalHand hand ({[] (juce::Component& menu)
                     {
                         press (menu, juce::KeyPress::downKey);
                         // The first press lands on Save as Initial Preset, the first enabled
                         // item, and the second on Initial Preset.
                         press (menu, juce::KeyPress::downKey);
                         press (menu, juce::KeyPress::returnKey);
                     }});
    for (auto* child : toolbar.getChildren())
        if (child->getName() == "openMenuButton")
            dynamic_cast<juce::Button*> (child)->triggerClick();
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return hand.finished(); }));
    EXPECT_EQ (core.getSetup()->getSourcePresetName(), "Initial Preset");
    EXPECT_FALSE (core.isDirty());
    // The bound lies just under the 0.9 set above, so it shows that the value moved without fixing
    // what the initial one is.
    EXPECT_LT (core.getSetup()->getParameterNormalisedValue (zq::ParameterId ("rec_level")), 0.89f)
        << "the initial state was loaded";
}
