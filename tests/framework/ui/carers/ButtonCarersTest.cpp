/*
 * Checks how the carers tie buttons and a value menu to parameters of the core. The tests click,
 * press keys or choose items as a user would, then compare the recorder's trace with the expected
 * order: a gesture begins, the value is set, the gesture ends and a step is recorded. A dismissed
 * menu or a press cut short still closes its gesture but leaves no step. The recorder is cleared
 * after the setup, so the trace holds only what the input caused.
 */
#include "framework/ui/carers/ParameterRadioCarer.h"
#include "framework/ui/carers/ParameterSwitchCarer.h"
#include "framework/ui/carers/ParameterValueMenuCarer.h"
#include "framework/ui/widgets/RichTextButton.h"
#include "tests/framework/ui/carers/CarerFixture.h"
#include "tests/support/MessageLoop.h"

namespace
{
using Trace = std::vector<std::string>;
using juce::ModifierKeys;

zq::RichTextButton::Options switchOptions()
{
    zq::RichTextButton::Options options;
    options.clickingTogglesState = true;
    return options;
}

class ButtonCarerTest : public widgettest::CarerFixture
{
protected:
    // A switch button in the window, its carer made and updated as the editor does.
    template <typename Carer, typename... Args>
    std::unique_ptr<Carer> makeCarer (juce::Button& button, juce::Rectangle<int> bounds, Args&&... args)
    {
        button.setBounds (bounds);
        window.addAndMakeVisible (button);
        auto carer = std::make_unique<Carer> (*core, std::forward<Args> (args)..., button);
        carer->update();
        return carer;
    }

    static void pressFromKeyboard (juce::Button& button)
    {
        // The key goes to the window's peer, which passes it to the focused component, so the
        // focus must come first. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE (widgettest::DesktopHarness::focus (button));
        button.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        widgettest::DesktopHarness::runPostedMessages(); // Return clicks through a posted message
    }

    static void pressThroughAccessibility (juce::Button& button)
    {
        auto* handler = button.getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
        widgettest::DesktopHarness::runPostedMessages();
    }

    const juce::Point<float> switchCentre{30.0f, 20.0f};
};

// One way of pressing the switch. work gets the desktop and the button, so it can act by mouse,
// key or accessibility. An empty expected trace means that not even a gesture may begin.
struct SwitchCase
{
    const char* name;
    std::function<void (widgettest::DesktopHarness&, juce::Button&)> work;
    bool enabled;
    Trace expected;
};

TEST_F (ButtonCarerTest, ASwitchChangesItsParameterOnlyInsideAGestureWithOneStep)
{
    // The switch starts on, so toggling sets 0. The value must be set between begin and end, and
    // the step comes after the end.
    const Trace toggled{"begin power", "set power 0", "end power", "step Power"};
    const auto click = [this] (widgettest::DesktopHarness& d, juce::Button&) { d.click (switchCentre); };
    const SwitchCase cases[] = {
        {"left click", click, true, toggled},
        {"Return on the focused button",
         [] (widgettest::DesktopHarness&, juce::Button& b) { pressFromKeyboard (b); }, true, toggled},
        {"accessibility press",
         [] (widgettest::DesktopHarness&, juce::Button& b) { pressThroughAccessibility (b); }, true, toggled},
        {"right click",
         [this] (widgettest::DesktopHarness& d, juce::Button&)
         { d.click (switchCentre, ModifierKeys::rightButtonModifier); },
         true,
         {}},
        {"middle click",
         [this] (widgettest::DesktopHarness& d, juce::Button&)
         { d.click (switchCentre, ModifierKeys::middleButtonModifier); },
         true,
         {}},
        {"click on a disabled button", click, false, {}},
    };
    zq::RichTextButton button ("power", switchOptions());
    auto carer = makeCarer<zq::ParameterSwitchCarer> (button, {10, 10, 40, 20}, zq::ParameterId ("power"));
    showWindow();
    for (const auto& c : cases)
    {
        // Turns the switch back on after the case before. The recorder is cleared afterwards, so
        // this reset stays out of the trace.
        core->setParameterBoolValue ("power", true, false, nullptr);
        carer->update();
        recorder->clear();
        button.setEnabled (c.enabled);
        c.work (*desktop, button);
        EXPECT_EQ (recorder->trace, c.expected) << c.name;
        EXPECT_EQ (button.getToggleState(), core->getSetup()->getParameterBoolValue ("power")) << c.name;
        // A key or accessibility press shows the button down for a moment. Waiting keeps that
        // state from running into the next case.
        EXPECT_TRUE (qmtest::runMessageLoopUntil ([&button] { return !button.isDown(); })) << c.name;
    }
}

TEST_F (ButtonCarerTest, AButtonThatClicksOnAnyMouseButtonStillChangesNothingOnARightClick)
{
    // A JUCE toggle button flips on any mouse button. The carer has to turn it back after a right
    // click, or it would show off while the parameter is still on.
    juce::ToggleButton button ("power");
    auto carer = makeCarer<zq::ParameterSwitchCarer> (button, {10, 10, 40, 20}, zq::ParameterId ("power"));
    showWindow();
    recorder->clear();
    desktop->click (switchCentre, ModifierKeys::rightButtonModifier);
    EXPECT_EQ (recorder->trace, Trace{});
    EXPECT_TRUE (button.getToggleState()) << "shown as the parameter stands";
    desktop->click (switchCentre);
    EXPECT_EQ (recorder->trace, (Trace{"begin power", "set power 0", "end power", "step Power"}));
}

TEST_F (ButtonCarerTest, SwitchKindsByParameter)
{
    struct Case
    {
        const char* id;
        Trace expected;
        bool shownAfter;
    } cases[] = {
        {"toggle", {"begin toggle", "set toggle 1", "end toggle", "step Toggle"}, true},
        // Three values are no switch: the press still makes its step, but nothing is set or shown.
        {"model", {"begin model", "end model", "step Model"}, false},
    };
    for (const auto& c : cases)
    {
        zq::RichTextButton button (c.id, switchOptions());
        auto carer = makeCarer<zq::ParameterSwitchCarer> (button, {10, 10, 40, 20}, zq::ParameterId (c.id));
        showWindow();
        recorder->clear();
        EXPECT_FALSE (button.getToggleState()) << c.id;
        desktop->click (switchCentre);
        EXPECT_EQ (recorder->trace, c.expected) << c.id;
        EXPECT_EQ (index (c.id), c.shownAfter ? 1 : 0) << c.id;
        // The next case shows the window again, so this one is taken down first. The carer goes
        // while its button lives, and the button leaves the window before the loop destroys it.
        carer.reset();
        desktop.reset();
        window.removeAllChildren();
    }
}

TEST_F (ButtonCarerTest, ARadioGroupShowsItsIndexAndAClickSetsItWithOneStep)
{
    std::vector<std::unique_ptr<zq::RichTextButton>> buttons;
    std::vector<std::unique_ptr<zq::ParameterRadioCarer>> carers;
    for (int value = 0; value < 3; ++value)
    {
        auto options = switchOptions();
        options.radioGroupId = 1;
        buttons.push_back (std::make_unique<zq::RichTextButton> ("model" + juce::String (value), options));
        carers.push_back (makeCarer<zq::ParameterRadioCarer> (*buttons.back(), {10 + 50 * value, 10, 40, 20},
                                                              zq::ParameterId ("model"), value));
    }
    const auto shown = [&buttons]
    {
        std::vector<bool> states;
        for (auto& b : buttons)
            states.push_back (b->getToggleState());
        return states;
    };
    EXPECT_EQ (shown(), (std::vector<bool>{true, false, false}));
    edit ("model", 0.5f);
    EXPECT_EQ (shown(), (std::vector<bool>{false, true, false}));

    showWindow();
    recorder->clear();
    desktop->click ({130.0f, 20.0f});
    // One click changes two buttons, the chosen one and the one that goes off, yet only one
    // gesture and one step may come of it. Index 2 of three values is 2 / 2, hence the 1.
    EXPECT_EQ (recorder->trace, (Trace{"begin model", "set model 1", "end model", "step Model"}));
    EXPECT_EQ (shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ (index ("model"), 2);

    // Another effect's parameter of the same id is someone else's.
    carers[0]->parameterChanged (*core, zq::ParameterId (1, "model"));
    EXPECT_EQ (shown(), (std::vector<bool>{false, false, true}));
    carers.clear();
}

TEST_F (ButtonCarerTest, ACarerDestroyedMidPressEndsItsGesture)
{
    zq::RichTextButton button ("power", switchOptions());
    auto carer = makeCarer<zq::ParameterSwitchCarer> (button, {10, 10, 40, 20}, zq::ParameterId ("power"));
    showWindow();
    recorder->clear();
    // The press alone begins the gesture. With the carer gone before the release, its destruction
    // has to end the gesture, and the late release sets nothing and records no step.
    desktop->press (switchCentre);
    carer.reset();
    desktop->release (switchCentre);
    EXPECT_EQ (recorder->trace, (Trace{"begin power", "end power"}));
}

//==============================================================================
class ValueMenuTest : public ButtonCarerTest
{
protected:
    void SetUp() override
    {
        ButtonCarerTest::SetUp();
        // Away from where menus open: a pointer over a menu would highlight its items.
        juce::Desktop::setMousePosition ({1270, 1010});
        carer = makeCarer<zq::ParameterValueMenuCarer> (button, {10, 10, 60, 20}, zq::ParameterId ("speed"));
        carer->setMenuTargetComponent (&button);
        showWindow();
        // As the editor's window has it: a menu closes itself when nothing of the program has the
        // focus, and a loaded machine lets that check run before the menu's own focus arrives.
        ASSERT_TRUE (desktop->focus (button));
        recorder->clear();
    }

    void TearDown() override
    {
        // Menus are closed and their messages run while the carer and the base fixture still
        // exist, so no late result arrives during the teardown. If a test has already destroyed
        // the carer, the reset does nothing.
        juce::PopupMenu::dismissAllActiveMenus();
        widgettest::DesktopHarness::runPostedMessages();
        carer.reset();
        ButtonCarerTest::TearDown();
    }

    // The menu window on top, once that many menus show.
    static juce::Component* topMenuWindow (int menus = 1)
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        // Menus open asynchronously, so messages run until enough of them are modal. If the wait
        // fails, the result can be null or an older menu, which is why the tests check it. Index 0
        // is the topmost.
        qmtest::runMessageLoopUntil ([&] { return modal.getNumModalComponents() >= menus; });
        return modal.getModalComponent (0);
    }

    static void chooseItem (juce::Component& menu, int itemNumber)
    {
        // Nothing is highlighted in a fresh menu, so the first Down key lands on item 1 and
        // itemNumber counts from 1.
        for (int i = 0; i < itemNumber; ++i)
            menu.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        menu.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    }

    bool waitForMenuToClose() const
    {
        return qmtest::runMessageLoopUntil ([this] { return !carer->isShowingMenu(); });
    }

    zq::RichTextButton button{"speed", {}};
    std::unique_ptr<zq::ParameterValueMenuCarer> carer;
    const juce::Point<float> buttonCentre{40.0f, 20.0f};
};

TEST_F (ValueMenuTest, ListsTheValueTextsWithTheCurrentOneTicked)
{
    juce::PopupMenu menu;
    // The menu is filled without being opened. Item IDs are the value's index plus 1, because a
    // JUCE menu returns 0 when dismissed; 15 has index 1 and so ID 2.
    carer->fillMenu (menu);
    std::vector<std::tuple<int, std::string, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.emplace_back (it.getItem().itemID, it.getItem().text.toStdString(), it.getItem().isTicked);
    EXPECT_EQ (items, (std::vector<std::tuple<int, std::string, bool>>{
                          {1, "7.5", false}, {2, "15", true}, {3, "30", false}, {4, "60", false}}));
}

TEST_F (ValueMenuTest, AChosenValueIsSetInsideTheMenusGestureWithOneStep)
{
    desktop->click (buttonCentre);
    auto* menu = topMenuWindow();
    ASSERT_NE (menu, nullptr);
    // The third item is index 2 of four values, 2 / 3, which the trace shows as 0.667. The gesture
    // began when the menu opened and must still be open when the value is set.
    chooseItem (*menu, 3);
    ASSERT_TRUE (waitForMenuToClose());
    EXPECT_EQ (index ("speed"), 2);
    EXPECT_EQ (recorder->trace, (Trace{"begin speed", "set speed 0.667", "end speed", "step Speed"}));
}

TEST_F (ValueMenuTest, ADismissedMenuEndsItsGestureAndRecordsNothing)
{
    desktop->click (buttonCentre);
    auto* menu = topMenuWindow();
    ASSERT_NE (menu, nullptr);
    menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (waitForMenuToClose());
    EXPECT_EQ (index ("speed"), 1);
    EXPECT_EQ (recorder->trace, (Trace{"begin speed", "end speed"}));
}

TEST_F (ValueMenuTest, AMenuOpenedOverAPendingOneNeverAppliesTheOldResult)
{
    button.triggerClick();
    auto* first = topMenuWindow();
    ASSERT_NE (first, nullptr);
    carer->buttonClicked (&button); // Return again while the first menu is up
    auto* second = topMenuWindow (2);
    ASSERT_NE (second, nullptr);
    ASSERT_NE (first, second);
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getModalComponent (1), first);

    first->exitModalState (4); // as if the old menu answered "60" late
    widgettest::DesktopHarness::runPostedMessages();
    EXPECT_EQ (index ("speed"), 1);
    // The second gesture begins before the first ends, and its own end is still to come because
    // the second menu is open. The index stays 1, so the old answer of item 4 was dropped.
    EXPECT_EQ (recorder->trace, (Trace{"begin speed", "begin speed", "end speed"}));

    chooseItem (*second, 1);
    ASSERT_TRUE (waitForMenuToClose());
    EXPECT_EQ (index ("speed"), 0);
    EXPECT_EQ (recorder->steps(), 1);
}

TEST_F (ValueMenuTest, ACarerDestroyedWithItsMenuOpenEndsTheGestureAndIgnoresTheLateResult)
{
    desktop->click (buttonCentre);
    auto* menu = topMenuWindow();
    ASSERT_NE (menu, nullptr);
    carer.reset();
    EXPECT_EQ (recorder->trace, (Trace{"begin speed", "end speed"}));
    // The menu window outlives the carer, so its answer comes when the carer is gone. A callback
    // that didn't check for this would use a destroyed object.
    chooseItem (*menu, 2);
    widgettest::DesktopHarness::runPostedMessages();
    EXPECT_EQ (index ("speed"), 1) << "the late result reached nobody";
    EXPECT_EQ (recorder->trace, (Trace{"begin speed", "end speed"}));
}
} // namespace
