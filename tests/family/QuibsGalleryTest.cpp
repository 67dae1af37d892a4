// The family looks on a real display with its window manager: an alert, a popup menu, a combo
// box with its list open, a check box and the preferences-style window. The screenshots stay in
// the build folder (QM_SCREENSHOT_DIR) and are probed at chosen pixels.
#include "family/QuibsAlertWindowLookAndFeel.h"
#include "family/QuibsButtonLookAndFeel.h"
#include "family/QuibsCheckBoxLookAndFeel.h"
#include "family/QuibsDocumentWindowLookAndFeel.h"
#include "family/QuibsPalette.h"
#include "family/QuibsPopupMenuLookAndFeel.h"
#include "framework/plugin/PluginResources.h"
#include "tests/support/InstalledProduct.h"
#include "tests/support/Pixels.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ServerPositions.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using P = QuibsPalette;
using qmtest::isNear;

struct PreferencesStyleWindow : juce::DocumentWindow
{
    PreferencesStyleWindow()
        : juce::DocumentWindow ("Preferences", P::background, juce::DocumentWindow::closeButton, true)
    {
        setLookAndFeel (QuibsDocumentWindowLookAndFeel::getInstance());
        setUsingNativeTitleBar (false);
        setTitleBarHeight (26);
    }
    ~PreferencesStyleWindow() override
    {
        clearContentComponent();
        setLookAndFeel (nullptr);
    }
    juce::BorderSize<int> getBorderThickness() override { return {2, 2, 2, 2}; }
    void closeButtonPressed() override {}
};

struct Content : juce::Component
{
    Content()
    {
        button.setButtonText ("SAVE");
        button.setLookAndFeel (&buttonLook);
        check.setButtonText ("Show scribbles");
        check.setToggleState (true, juce::dontSendNotification);
        check.setLookAndFeel (QuibsCheckBoxLookAndFeel::getInstance());
        combo.addItemList ({"50 %", "100 %", "150 %"}, 1);
        combo.setSelectedId (2, juce::dontSendNotification);
        combo.setLookAndFeel (QuibsComboBoxLookAndFeel::getInstance());
        for (auto* child : std::initializer_list<juce::Component*>{&button, &check, &combo})
            addAndMakeVisible (child);
        button.setBounds (20, 20, 100, 30);
        check.setBounds (20, 70, 200, 26);
        combo.setBounds (20, 120, 160, 28);
        setSize (300, 200);
    }
    ~Content() override
    {
        for (auto* child : std::initializer_list<juce::Component*>{&button, &check, &combo})
            child->setLookAndFeel (nullptr);
    }
    QuibsButtonLookAndFeel buttonLook;
    juce::TextButton button;
    juce::ToggleButton check;
    juce::ComboBox combo;
};

juce::Colour at (const juce::Image& shot, juce::Point<int> screen)
{
    return shot.getPixelAt (screen.x, screen.y);
}

TEST (QuibsGallery, TheFamilyLooksOnScreen)
{
    ASSERT_TRUE (qmtest::ensureVirtualDisplayWithWindowManager()) << "openbox could not be started";
    producttest::InstalledProduct installed;
    auto resources = zq::createPluginResources();
    ASSERT_NE (resources, nullptr);
    const juce::File folder (QM_SCREENSHOT_DIR);

    PreferencesStyleWindow window;
    auto* content = new Content();
    window.setContentOwned (content, true);
    window.setTopLeftPosition (60, 60);
    window.setVisible (true);

    std::unique_ptr<juce::AlertWindow> alert (QuibsAlertWindowLookAndFeel::getInstance()->createAlertWindow (
        "Save error", "The preset could not be stored.", "OK", {}, {}, juce::MessageBoxIconType::WarningIcon,
        1, nullptr));
    alert->addToDesktop();
    alert->setTopLeftPosition (500, 60);
    alert->setVisible (true);

    // Where things are is asked when the screenshot is probed: the window manager places and
    // frames the windows after they are shown.
    const qmtest::ServerPositions onScreen;
    const auto border = [&] { return onScreen (window, {1, 120}); };
    const auto buttonFace = [&] { return onScreen (content->button, {2, 2}); };
    const auto square = [&] { return onScreen (content->check, {1, 4}); };
    const auto comboFace = [&] { return onScreen (content->combo, {3, 3}); };
    const auto alertCorner = [&] { return onScreen (*alert, {4, alert->getHeight() - 4}); };
    const auto first =
        qmtest::screenshotWhen (folder.getChildFile ("family-gallery.png"),
                                [&] (const juce::Image& shot)
                                {
                                    // Every face it is checked for drawn, not only some.
                                    return at (shot, border()) == P::buttonFill.colour() &&
                                           at (shot, alertCorner()) == P::background.colour() &&
                                           at (shot, comboFace()) == P::buttonFill.colour() &&
                                           at (shot, buttonFace()) == P::buttonFill.colour() &&
                                           at (shot, square()) == P::buttonFill.colour();
                                });
    ASSERT_TRUE (first.isValid()) << "ImageMagick's import could not take a screenshot";
    EXPECT_EQ (at (first, border()), P::buttonFill.colour());
    EXPECT_EQ (at (first, buttonFace()), P::buttonFill.colour());
    EXPECT_EQ (at (first, square()), P::buttonFill.colour());
    EXPECT_EQ (at (first, comboFace()), P::buttonFill.colour());
    EXPECT_EQ (at (first, alertCorner()), P::background.colour());
    EXPECT_EQ (at (first, onScreen (content->combo, {5, 14})), P::buttonFill.colour());
    alert.reset();

    // A popup menu in the family look, then the combo box's list in the same look. Menus stay
    // open only while the program is in front.
    // Brought to the front as a user does, through the window manager: the program's own request
    // can lose to the focus openbox hands on while it lets go of the closed windows.
    ASSERT_TRUE (
        qmtest::runXdotool ({"windowactivate", "--sync",
                             juce::String ((juce::pointer_sized_uint)window.getPeer()->getNativeHandle())}));
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return window.isActiveWindow(); }));
    juce::PopupMenu menu;
    menu.setLookAndFeel (QuibsPopupMenuLookAndFeel::getInstance());
    menu.addItem (1, "Load preset");
    menu.addItem (2, "Save as", true, true);
    menu.addSeparator();
    menu.addItem (3, "Audio settings");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&content->button));
    const auto target = content->button.getScreenBounds();
    // The menu opens below the button, over the check box: its square turns into the menu's
    // black, and the ticked second item shows a dot, centred in its icon column.
    const juce::Point<int> tickDot (target.getX() + 14, target.getBottom() + 36);
    const auto second =
        qmtest::screenshotWhen (folder.getChildFile ("family-gallery-menu.png"), [&] (const juce::Image& shot)
                                { return at (shot, square()) == P::background.colour(); });
    EXPECT_EQ (at (second, square()), P::background.colour());
    EXPECT_TRUE (isNear (at (second, tickDot), P::text, 6)) << at (second, tickDot).toDisplayString (true);
    juce::PopupMenu::dismissAllActiveMenus();
    qmtest::runMessageLoopFor (50);

    content->combo.showPopup();
    const auto list = content->combo.getScreenBounds();
    // The selected second item is highlighted in the accent.
    const juce::Point<int> selected (list.getX() + 4, list.getBottom() + 36);
    const auto third = qmtest::screenshotWhen (folder.getChildFile ("family-gallery-combo.png"),
                                               [&] (const juce::Image& shot)
                                               { return at (shot, selected) == P::accent.colour(); });
    EXPECT_EQ (at (third, selected), P::accent.colour());
    content->combo.hidePopup();
    juce::PopupMenu::dismissAllActiveMenus();
    qmtest::runMessageLoopFor (50);
}
} // namespace
