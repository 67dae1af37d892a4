// What the user sees the editor do: the console the model shows, radio groups and their LEDs,
// the linked tape levels, the preferences panel's stored values, the needles and the reels.
#include "framework/plugin/PluginSetup.h"
#include "product/engine/ProductPreferences.h"
#include "tests/product/editor/content/EditorFixture.h"

namespace
{
using editortest::DeskEditor;

// The set is reached through the plugin's shared instance and not through a DeskEditor, so a test
// that changes a value for its own purposes should put it back.
zq::PreferencesSet& preferences()
{
    return *zq::PluginResources::getInstance()->getPreferences();
}

// The position in the array is the console_model value: 0 for the S4000, 1 for the n80, 2 for the
// T88.
std::array<bool, 3> visibleConsoles (const Editor& editor)
{
    return {editor.getConsolePanel (0).panel->isVisible(), editor.getConsolePanel (1).panel->isVisible(),
            editor.getConsolePanel (2).panel->isVisible()};
}

TEST (EditorBehaviour, TheConsoleModelShowsExactlyOneConsoleWhateverSetsIt)
{
    DeskEditor desk;
    auto& editor = *desk.editor;
    EXPECT_EQ (visibleConsoles (editor), (std::array<bool, 3>{true, false, false})) << "S4000 by default";

    // With three models the normalised value is the index divided by 2, so 0.5 is index 1. The
    // S4000 comes last because it is shown at the start, and putting it first would change
    // nothing.
    const std::pair<float, std::array<bool, 3>> cases[] = {
        {0.5f, {false, true, false}}, // n80
        {1.0f, {false, false, true}}, // T88
        {0.0f, {true, false, false}}, // S4000
    };
    for (const auto& [normalised, expected] : cases)
    {
        desk.setIndexValue ("console_model", normalised); // as automation does
        EXPECT_EQ (visibleConsoles (editor), expected) << normalised;
    }

    // An undo step brings the panel back with the value.
    desk.setIndexValue ("console_model", 1.0f);
    // Each step is added after its change, so it records the new state. The single undo below
    // leaves "n80" and lands on "T88", which is index 2.
    desk.core->addUndoStep ("T88");
    desk.setIndexValue ("console_model", 0.5f);
    desk.core->addUndoStep ("n80");
    ASSERT_TRUE (desk.core->undo());
    EXPECT_EQ (desk.index ("console_model"), 2);
    EXPECT_EQ (visibleConsoles (editor), (std::array<bool, 3>{false, false, true}));
}

// Goes both ways: first the parameter drives the buttons and LEDs, then a click on a button drives
// the parameter.
TEST (EditorBehaviour, RadioGroupsAndTheN80Leds)
{
    DeskEditor desk;
    const auto& n80 = desk.editor->getConsolePanel (1);
    desk.setIndexValue ("meter_input_mode", 1.0f); // PPM
    EXPECT_FALSE (n80.inputVu.widget->getToggleState());
    EXPECT_TRUE (n80.inputPpm.widget->getToggleState());
    // The VU LED is inverted over two frames, so value 1 gives frame 0, unlit, while the PPM LED
    // shows frame 1 for the same value.
    EXPECT_EQ (n80.inputVuLed.widget->getCurrentFrame(), 0);
    EXPECT_EQ (n80.inputPpmLed.widget->getCurrentFrame(), 1);

    // triggerClick only posts a message. Without the short run of the message loop the checks
    // below would read the state from before the click.
    n80.inputVu.widget->triggerClick(); // the user picks VU
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (desk.index ("meter_input_mode"), 0);
    EXPECT_TRUE (n80.inputVu.widget->getToggleState());
    EXPECT_FALSE (n80.inputPpm.widget->getToggleState()) << "one radio group per parameter";
    EXPECT_EQ (n80.inputVuLed.widget->getCurrentFrame(), 1) << "the VU LED lights while VU is chosen";
    EXPECT_EQ (n80.inputPpmLed.widget->getCurrentFrame(), 0);
    EXPECT_EQ (desk.index ("meter_output_mode"), 0) << "the other meter is left alone";
}

TEST (EditorBehaviour, LinkedTapeLevelsMoveOppositeAndClampWhileTheLinkIsOn)
{
    DeskEditor desk;
    const auto& tape = desk.editor->getTapePanel();
    auto value = [&] (const char* id) { return desk.setup().getParameter ({0, id})->getNormalisedValue(); };

    // The link is on before the levels are set, so the test also relies on values set through the
    // core not moving the partner. Only the knobs do that.
    desk.core->setParameterNormalisedValue ({0, "link_tape_levels"}, 1.0f, true, nullptr);
    desk.core->setParameterNormalisedValue ({0, "rec_level"}, 0.5f, true, nullptr);
    desk.core->setParameterNormalisedValue ({0, "play_level"}, 0.5f, true, nullptr);
    auto& rec = *tape.recLevel.widget;
    // The start and stop calls enclose the change as a real mouse drag would. The knob rises from
    // 0.5 to 0.6, so play level falls by the same 0.1 to 0.4.
    rec.startedDragging();
    rec.setValue (0.6, juce::sendNotificationSync);
    rec.stoppedDragging();
    EXPECT_NEAR (value ("rec_level"), 0.6f, 1e-5f);
    EXPECT_NEAR (value ("play_level"), 0.4f, 1e-5f) << "opposite change";

    // Rec level is still 0.6 here. Raising it by 0.2 would take play level to 0.05 - 0.2 = -0.15,
    // which has to stop at 0.
    desk.core->setParameterNormalisedValue ({0, "play_level"}, 0.05f, true, nullptr);
    rec.startedDragging();
    rec.setValue (0.8, juce::sendNotificationSync);
    rec.stoppedDragging();
    EXPECT_NEAR (value ("play_level"), 0.0f, 1e-5f) << "clamped at the end of its range";

    // The clamp has broken the balance between the two levels, so both start again from the
    // middle. Play level then falls by 0.2 and rec level rises to 0.7.
    desk.core->setParameterNormalisedValue ({0, "rec_level"}, 0.5f, true, nullptr);
    desk.core->setParameterNormalisedValue ({0, "play_level"}, 0.5f, true, nullptr);
    auto& play = *tape.playLevel.widget;
    play.startedDragging();
    play.setValue (0.3, juce::sendNotificationSync);
    play.stoppedDragging();
    EXPECT_NEAR (value ("play_level"), 0.3f, 1e-5f);
    EXPECT_NEAR (value ("rec_level"), 0.7f, 1e-5f) << "play level leads the other way just as well";

    // Rec level starts from 0.7 and drops by 0.4. With the link on, that would push play level
    // from 0.5 to 0.9, so the unchanged 0.5 is a clear result.
    desk.core->setParameterNormalisedValue ({0, "link_tape_levels"}, 0.0f, true, nullptr);
    desk.core->setParameterNormalisedValue ({0, "play_level"}, 0.5f, true, nullptr);
    rec.startedDragging();
    rec.setValue (0.3, juce::sendNotificationSync);
    rec.stoppedDragging();
    EXPECT_NEAR (value ("rec_level"), 0.3f, 1e-5f);
    EXPECT_NEAR (value ("play_level"), 0.5f, 1e-5f) << "with the link off play level stays";
}

TEST (EditorBehaviour, PreferencesPanelStoresWhatTheUserPicks)
{
    DeskEditor desk;
    auto* panel =
        dynamic_cast<juce::DocumentWindow*> (desk.editor->getPreferencesComponent())->getContentComponent();
    // Looks at direct children only. The cast on the null return gives both returns the same type,
    // which a lambda without a declared return type requires.
    auto find = [&] (const char* name)
    {
        for (auto* child : panel->getChildren())
            if (child->getName() == name)
                return child;
        return static_cast<juce::Component*> (nullptr);
    };
    auto* calibration = dynamic_cast<juce::ComboBox*> (find ("meterCalibrationComboBox"));
    auto* zoom = dynamic_cast<juce::ComboBox*> (find ("Choose scale percent"));
    auto* wheels = dynamic_cast<juce::Button*> (find ("Animate wheels when processing"));
    ASSERT_TRUE (calibration != nullptr && zoom != nullptr && wheels != nullptr);

    // The item is found by its text, so its position does not matter. The stored number is 1000000
    // plus the level times 1000: -18 gives 982000, -14 gives 986000 and -9.5 gives 990500.
    EXPECT_EQ (calibration->getNumItems(), 5);
    for (int i = 0; i < calibration->getNumItems(); ++i)
        if (calibration->getItemText (i) == "-18 dBFS")
            calibration->setSelectedItemIndex (i, juce::sendNotificationSync);
    EXPECT_EQ ((int)preferences().getValue (productPreferences::meterCalibration), 982000);
    // The opposite direction: the preference is written and the open box has to follow.
    preferences().setValue (productPreferences::meterCalibration, 986000, true, true);
    EXPECT_EQ (calibration->getText(), "-14 dBFS");

    // A level the box does not offer (-9.5 dB, from a file edited by hand) stays stored; the box
    // shows the default, and choosing the default then stores it.
    preferences().setValue (productPreferences::meterCalibration, 990500, true, true);
    // Id 0 is how a JUCE combo box reports that nothing is selected.
    EXPECT_EQ (calibration->getSelectedId(), 0);
    EXPECT_EQ (calibration->getTextWhenNothingSelected(), "-14 dBFS");
    EXPECT_EQ ((int)preferences().getValue (productPreferences::meterCalibration), 990500) << "not rewritten";
    // The text getter only tells what is stored in the box, not that its look paints it. Two
    // snapshots, with and without the text, are compared pixel by pixel, and the text is put back
    // before returning.
    const auto drawnTextPixels = [calibration]
    {
        const auto shown = calibration->createComponentSnapshot (calibration->getLocalBounds());
        const auto text = calibration->getTextWhenNothingSelected();
        calibration->setTextWhenNothingSelected ({});
        const auto blank = calibration->createComponentSnapshot (calibration->getLocalBounds());
        calibration->setTextWhenNothingSelected (text);
        int differing = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                differing += shown.getPixelAt (x, y) != blank.getPixelAt (x, y) ? 1 : 0;
        return differing;
    };
    EXPECT_GT (drawnTextPixels(), 20) << "the default's text is drawn in the box";
    // The item ids are the stored values themselves. Since nothing was selected, this counts as a
    // change and notifies, although the default was already displayed.
    calibration->setSelectedId (986000, juce::sendNotificationSync);
    EXPECT_EQ ((int)preferences().getValue (productPreferences::meterCalibration), 986000);

    const int zoomIds[] = {50, 75, 100, 125, 150, 175, 200};
    ASSERT_EQ (zoom->getNumItems(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (zoom->getItemId (i), zoomIds[i]);
        EXPECT_EQ (zoom->getItemText (i), juce::String (zoomIds[i]) + "%");
    }

    wheels->setToggleState (false, juce::sendNotificationSync);
    const auto& off = preferences().getValue (productPreferences::wheelsAnimationMode);
    // A juce::var keeps bool and int apart, yet both convert to 0 or 1, so checking the number
    // alone would not reveal a stored bool.
    EXPECT_TRUE (off.isInt() || off.isInt64()) << "stored as an integer, not a bool";
    EXPECT_EQ ((int)off, 0);
    wheels->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (preferences().getValue (productPreferences::wheelsAnimationMode).isInt());
    EXPECT_EQ ((int)preferences().getValue (productPreferences::wheelsAnimationMode), 1);
}

// The core stays while its editor is replaced. Equal addresses show that the looks outlive an
// editor and are not built again for the next one.
TEST (EditorBehaviour, ASecondEditorReusesTheLooks)
{
    DeskEditor first;
    auto* knobLook = &first.editor->getTapePanel().recLevel.widget->getLookAndFeel();
    auto* switchLook = &first.editor->getTapePanel().tapePower.widget->getLookAndFeel();
    first.editor.reset();
    first.editor = std::make_unique<Editor> (first.core.get());
    EXPECT_EQ (&first.editor->getTapePanel().recLevel.widget->getLookAndFeel(), knobLook);
    EXPECT_EQ (&first.editor->getTapePanel().tapePower.widget->getLookAndFeel(), switchLook);
}

// Frame 36 is the lowest reading, not frame 0. The hidden consoles are checked too, because one
// tick has to set the needles of all three.
TEST (EditorBehaviour, ASilentEngineRestsEveryNeedleOnItsLowestFrame)
{
    DeskEditor desk;
    auto& editor = *desk.editor;
    editor.tickMetersAndReels (1000, 1000);
    EXPECT_EQ (editor.getTapePanel().tapeMeter.needle->getCurrentFrame(), 36);
    for (int model = 0; model < 3; ++model)
    {
        EXPECT_EQ (editor.getConsolePanel (model).inputMeter.needle->getCurrentFrame(), 36) << model;
        EXPECT_EQ (editor.getConsolePanel (model).outputMeter.needle->getCurrentFrame(), 36) << model;
    }
}

TEST (EditorBehaviour, ReelsStandStillWithoutProcessedAudio)
{
    DeskEditor desk;
    preferences().setValue (productPreferences::wheelsAnimationMode, 2, true, true);
    auto& editor = *desk.editor;
    const auto& tape = editor.getTapePanel();
    // With a single frame the check for frame 0 at the end would pass whether or not the reels
    // turned.
    ASSERT_GT (tape.leftReel->getNumFrames(), 1);
    // Makes 25 ticks, from 5000 to 5480 in steps of 20, so the reels have many chances to start.
    for (uint32_t t = 0; t < 500; t += 20)
        editor.tickMetersAndReels (5000 + t, 5000 + t);
    EXPECT_FALSE (tape.reels.isRunning()) << "nothing processed within 500 ms";
    EXPECT_EQ (tape.leftReel->getCurrentFrame(), 0);
    // Puts the shared preference back to 1 so that mode 2 does not carry over into later tests.
    preferences().setValue (productPreferences::wheelsAnimationMode, 1, true, true);
}

TEST (EditorContent, TheCoreShowsTheEditorWhenTheBoxesAreThere)
{
    editortest::InstalledData::get();
    Core core;
    auto content = core.createEditorContent();
    // The cast gives null both for empty content and for a component other than the editor, so one
    // check covers both.
    EXPECT_NE (dynamic_cast<Editor*> (content.get()), nullptr);
}
} // namespace
