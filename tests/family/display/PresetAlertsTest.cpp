#include "family/QuibsAlertWindowLookAndFeel.h"
#include "family/QuibsPresetAlerts.h"
#include "family/QuibsToolbar.h"
#include "tests/family/EditorTestSupport.h"
#include "tests/family/display/DisplayTestSupport.h"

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
                             seen = describeAlert (modal);
                             press (modal, key);
                         }});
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
    ModalHand hand ({[&] (juce::Component& modal)
                     {
                         seen = describeAlert (modal);
                         auto* field = dynamic_cast<juce::AlertWindow&> (modal).getTextEditor ("name");
                         ASSERT_NE (field, nullptr);
                         field->selectAll();
                         field->insertTextAtCaret (juce::String::repeatedString ("x", 64));
                         press (modal, juce::KeyPress::returnKey);
                     },
                     [&] (juce::Component& modal) { press (modal, juce::KeyPress::escapeKey); }});
    juce::String text = "Proposed";
    ASSERT_TRUE (alerts.runNamePrompt (false, text));
    EXPECT_EQ (seen, "New preset|Enter the name for the new preset|OK|Cancel");
    EXPECT_EQ (text, juce::String::repeatedString ("x", 63));

    juce::String again = "ignored while the prompt is open";
    EXPECT_FALSE (alerts.runNamePrompt (false, again));
    EXPECT_TRUE (hand.finished());
    alerts.endNamePrompt();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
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
                         look = &modal.getLookAndFeel();
                         press (modal, juce::KeyPress::escapeKey);
                     }});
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
    core.setParameterNormalisedValue (zq::ParameterId ("rec_level"), 0.9f, true, nullptr);
    core.setSourcePreset ({}, "Elsewhere", {}, false);
    core.setDirty (false, false);

    // Rename, Delete (both off: "Elsewhere" is no preset), Save as Initial Preset, Initial Preset:
    // the keys pass over disabled items and separators.
    ModalHand hand ({[] (juce::Component& menu)
                     {
                         press (menu, juce::KeyPress::downKey);
                         press (menu, juce::KeyPress::downKey);
                         press (menu, juce::KeyPress::returnKey);
                     }});
    for (auto* child : toolbar.getChildren())
        if (child->getName() == "openMenuButton")
            dynamic_cast<juce::Button*> (child)->triggerClick();
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return hand.finished(); }));
    EXPECT_EQ (core.getSetup()->getSourcePresetName(), "Initial Preset");
    EXPECT_FALSE (core.isDirty());
    EXPECT_LT (core.getSetup()->getParameterNormalisedValue (zq::ParameterId ("rec_level")), 0.89f)
        << "the initial state was loaded";
}
