/*
 * Checks the widgets that show the core's state: the undo and redo buttons, the dot for unsaved
 * changes and the preset name. The carers are updated once in SetUp and from then on have to
 * follow the core's notifications. Undo is tried both through real button clicks, which need the
 * message loop, and through direct calls to buttonClicked, which act at once.
 */
#include "framework/plugin/PluginSetup.h"
#include "framework/ui/carers/CurrentPresetDirtyIndicatorCarer.h"
#include "framework/ui/carers/CurrentPresetNameDisplayCarer.h"
#include "framework/ui/carers/UndoRedoButtonCarer.h"
#include "framework/ui/widgets/PresetDirtyIndicator.h"
#include "tests/framework/ui/carers/CarerFixture.h"
#include "tests/support/MessageLoop.h"

namespace
{
class StateCarerTest : public widgettest::CarerFixture
{
protected:
    void SetUp() override
    {
        CarerFixture::SetUp();
        // The last argument picks the direction: 0 for undo, 1 for redo.
        undo = std::make_unique<zq::UndoRedoButtonCarer> (*core, undoButton, 0);
        redo = std::make_unique<zq::UndoRedoButtonCarer> (*core, redoButton, 1);
        dirty = std::make_unique<zq::CurrentPresetDirtyIndicatorCarer> (*core, dot);
        for (auto* carer : std::initializer_list<zq::PluginWidgetCarer*>{undo.get(), redo.get(), dirty.get()})
            carer->update();
    }

    void TearDown() override
    {
        // The carers were given the core, so they go before the base class destroys it.
        undo.reset();
        redo.reset();
        dirty.reset();
        CarerFixture::TearDown();
    }

    std::pair<bool, bool> enabled() const { return {undoButton.isEnabled(), redoButton.isEnabled()}; }

    juce::TextButton undoButton{"undo"}, redoButton{"redo"};
    zq::PresetDirtyIndicator dot{"presetDirtyIndicator"};
    std::unique_ptr<zq::UndoRedoButtonCarer> undo, redo;
    std::unique_ptr<zq::CurrentPresetDirtyIndicatorCarer> dirty;
};

TEST_F (StateCarerTest, UndoAndRedoAreEnabledOnlyWhereAStepExists)
{
    using Enabled = std::pair<bool, bool>;
    EXPECT_EQ (enabled(), Enabled (false, false)) << "only the first step";

    edit ("gain", 0.8f);
    EXPECT_EQ (enabled(), Enabled (true, false));

    // Clears the flag that the edit may have set, so the visible dot further down must come from
    // the undo.
    core->setDirty (false, true);
    // JUCE delivers a triggered click later as a message, so the loop has to run before the result
    // can be checked.
    undoButton.triggerClick();
    qmtest::runMessageLoopUntil ([this] { return normalised ("gain") != 0.8f; });
    EXPECT_NEAR (normalised ("gain"), 0.5f, 1e-6);
    EXPECT_EQ (enabled(), Enabled (false, true));
    EXPECT_TRUE (dot.isVisible()) << "an undone state is a changed one";

    redoButton.triggerClick();
    qmtest::runMessageLoopUntil ([this] { return normalised ("gain") == 0.8f; });
    EXPECT_NEAR (normalised ("gain"), 0.8f, 1e-6);
    EXPECT_EQ (enabled(), Enabled (true, false));

    undoButton.triggerClick();
    qmtest::runMessageLoopUntil ([this] { return undoButton.isEnabled() == false; });
    // The undo went back to the first step, so this edit takes the place of the gain step and the
    // history still holds two.
    edit ("trim", 0.1f);
    EXPECT_EQ (enabled(), Enabled (true, false)) << "an edit after an undo drops the redo step";
    EXPECT_EQ (core->getUndoHistory().getNumSteps(), 2);
}

TEST_F (StateCarerTest, AStepThatFailsToLoadLeavesTheHistoryWhereItWas)
{
    // With the first step at 0, the two edits become steps 1 and 2. Damaging step 1 blocks both
    // the undo from 2 and the redo from 0.
    edit ("gain", 0.8f);
    edit ("gain", 0.9f);
    // The middle step can no longer be read.
    const_cast<juce::XmlElement*> (core->getUndoHistory().getStep (1))->setTagName ("damaged");

    undo->buttonClicked (&undoButton);
    EXPECT_EQ (core->getUndoHistory().getPosition(), 2);
    EXPECT_NEAR (normalised ("gain"), 0.9f, 1e-6);
    EXPECT_TRUE (undoButton.isEnabled());
    EXPECT_FALSE (redoButton.isEnabled());

    // A redo onto the damaged step, from the first one, stays put too.
    const_cast<zq::UndoHistory&> (core->getUndoHistory()).setPosition (0);
    redo->buttonClicked (&redoButton);
    EXPECT_EQ (core->getUndoHistory().getPosition(), 0);
}

TEST_F (StateCarerTest, TheDirtyDotFollowsTheDirtyFlag)
{
    // The second true shows that the dot comes back after it has been hidden.
    for (bool flag : {true, false, true})
    {
        core->setDirty (flag, true);
        EXPECT_EQ (dot.isVisible(), flag);
    }
}

TEST_F (StateCarerTest, ThePresetNameShowsTheBankOnlyWhenAskedAndNamed)
{
    juce::Label label;
    zq::CurrentPresetNameDisplayCarer name (*core, label);
    struct Case
    {
        bool showBank;
        const char* bank;
        const char* expected;
    } cases[] = {
        {true, "Factory", "Factory - Warm"},
        {true, "", "Warm"},
        {false, "Factory", "Warm"},
    };
    for (const auto& c : cases)
    {
        name.setShowBank (c.showBank);
        name.update();
        // The label has to change through the notification alone, as update() ran before the
        // preset was set. An empty bank drops the separator too.
        core->setSourcePreset (c.bank, "Warm", "7", true);
        EXPECT_EQ (label.getText(), juce::String (c.expected)) << c.showBank << " " << c.bank;
    }
    name.setSeparator (" / ");
    // Needed because the last case switched the bank off.
    name.setShowBank (true);
    core->setSourcePreset ("User", "Bright", "8", true);
    EXPECT_EQ (label.getText(), "User / Bright");
}
} // namespace
