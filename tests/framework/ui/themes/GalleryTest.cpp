// The dialog theme on a real display with its window manager: an alert, a popup menu, a combo
// box with its list open, a check box, a document window with the theme's own title bar, and
// the standalone window's audio settings dialog. The screenshots stay in the build folder
// (QM_SCREENSHOT_DIR) and are probed at chosen pixels.
#include "framework/plugin/PlatformFolders.h"
#include "framework/standalone/PluginStandaloneApplication.h"
#include "framework/standalone/PluginStandaloneWindow.h"
#include "framework/ui/themes/SnowWhitePalette.h"
#include "framework/ui/themes/SnowWhiteTheme.h"
#include "tests/fakes/standalone/FakeProduct.h"
#include "tests/support/Pixels.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ServerPositions.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
using P = zq::SnowWhitePalette;
using qmtest::isNear;

struct Content : juce::Component
{
    Content()
    {
        button.setButtonText ("OK");
        check.setButtonText ("Confirm overwriting presets");
        check.setToggleState (true, juce::dontSendNotification);
        combo.addItemList ({"44100 Hz", "48000 Hz", "96000 Hz"}, 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        for (auto* child : std::initializer_list<juce::Component*>{&button, &check, &combo})
            addAndMakeVisible (child);
        button.setBounds (20, 20, 100, 30);
        check.setBounds (20, 70, 260, 24);
        combo.setBounds (20, 120, 180, 28);
        setSize (300, 200);
    }
    juce::TextButton button;
    juce::ToggleButton check;
    juce::ComboBox combo;
};

// A document window drawn wholly by the theme, title bar included.
struct ThemedWindow : juce::DocumentWindow
{
    ThemedWindow()
        : juce::DocumentWindow ("Preferences", P::window, juce::DocumentWindow::allButtons, true)
    {
        setLookAndFeel (zq::SnowWhiteTheme::getInstance());
        setUsingNativeTitleBar (false);
        setTitleBarHeight (30);
    }
    ~ThemedWindow() override
    {
        clearContentComponent();
        setLookAndFeel (nullptr);
    }
    void closeButtonPressed() override {}
};

juce::Colour at (const juce::Image& shot, juce::Point<int> screen)
{
    return shot.getPixelAt (screen.x, screen.y);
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

TEST (SnowWhiteGallery, TheThemeOnScreenWithTheAudioSettings)
{
    ASSERT_TRUE (qmtest::ensureVirtualDisplayWithWindowManager()) << "openbox could not be started";
    juce::JUCEApplicationBase::createInstance = &zq::createStandaloneApplication;
    qmtest::TemporaryFolder userBase;
    setenv (zq::platform::userDataBaseVariable, userBase.get().getFullPathName().toRawUTF8(), 1);
    ASSERT_TRUE (zq::PluginStandaloneWindow::getSettingsFile().getParentDirectory().createDirectory());
    fakeproduct::useDefaultProcessor();
    const juce::File folder (QM_SCREENSHOT_DIR);
    auto* theme = zq::SnowWhiteTheme::getInstance();

    ThemedWindow window;
    auto* content = new Content();
    window.setContentOwned (content, true);
    window.setTopLeftPosition (40, 40);
    window.setVisible (true);

    std::unique_ptr<juce::AlertWindow> alert (
        theme->createAlertWindow ("Warning", "The preset library could not be opened.", "OK", {}, {},
                                  juce::MessageBoxIconType::WarningIcon, 1, &window));
    ASSERT_EQ (&alert->getLookAndFeel(), theme);
    alert->addToDesktop();
    alert->setTopLeftPosition (420, 40);
    alert->setVisible (true);

    // The audio settings as the toolbar opens them: the theme's background and the theme itself.
    auto standalone = std::make_unique<zq::PluginStandaloneWindow> ("Gallery", juce::Colours::black);
    standalone->setTopLeftPosition (700, 300);
    standalone->setVisible (true);
    standalone->setDialogColour (P::background);
    standalone->openAudioSettingsDialog (standalone.get(), theme);
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([] { return findDialog ("Audio Settings") != nullptr; }));
    auto* dialog = findDialog ("Audio Settings");
    juce::ComboBox* deviceBox = nullptr;
    for (auto* child : dialog->getContentComponent()->getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child);
            box != nullptr && deviceBox == nullptr && box->isShowing())
            deviceBox = box;
    ASSERT_NE (deviceBox, nullptr);
    EXPECT_EQ (&deviceBox->getLookAndFeel(), theme);

    // Where things are is asked when the screenshot is probed: the window manager places and
    // frames the windows after they are shown.
    const qmtest::ServerPositions onScreen;
    const auto titleBar = [&] { return onScreen (window, {60, 3}); };
    const auto well = [&] { return onScreen (content->check, {12, 12}); };
    const auto alertInside = [&] { return onScreen (*alert, {4, alert->getHeight() - 4}); };
    const auto dialogBack = [&] { return onScreen (*dialog->getContentComponent(), {3, 3}); };
    const auto deviceWell = [&] { return onScreen (*deviceBox, {4, deviceBox->getHeight() / 2}); };
    // The check box's tick: red pixels inside its well.
    const auto tickPixels = [&] (const juce::Image& shot)
    {
        int red = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                red += isNear (at (shot, onScreen (content->check, {x, y})), P::accent, 12);
        return red;
    };
    // Every window in it drawn: on a loaded machine the main window may come last. The well is
    // found where it was when the accepted shot was probed: the window manager may still move it.
    juce::Point<int> wellInShot;
    const auto first = qmtest::screenshotWhen (
        folder.getChildFile ("theme-gallery.png"),
        [&] (const juce::Image& shot)
        {
            wellInShot = well();
            return at (shot, alertInside()) == P::background.colour() &&
                   isNear (at (shot, deviceWell()), juce::Colours::white, 12) &&
                   isNear (at (shot, dialogBack()), P::background, 2) &&
                   isNear (at (shot, titleBar()), zq::SnowWhiteTheme::raisedTop(), 6) &&
                   tickPixels (shot) > 10;
        });
    ASSERT_TRUE (first.isValid()) << "ImageMagick's import could not take a screenshot";
    EXPECT_TRUE (isNear (at (first, titleBar()), zq::SnowWhiteTheme::raisedTop(), 6))
        << at (first, titleBar()).toDisplayString (true);
    EXPECT_TRUE (isNear (at (first, wellInShot), P::accent, 12) ||
                 isNear (at (first, wellInShot), juce::Colours::white, 12));
    EXPECT_EQ (at (first, alertInside()), P::background.colour());
    EXPECT_TRUE (isNear (at (first, dialogBack()), P::background, 2))
        << at (first, dialogBack()).toDisplayString (true);
    EXPECT_TRUE (isNear (at (first, deviceWell()), juce::Colours::white, 12))
        << at (first, deviceWell()).toDisplayString (true);
    EXPECT_GT (tickPixels (first), 10);

    dialog->exitModalState (0);
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([] { return findDialog ("Audio Settings") == nullptr; }));
    alert.reset();
    standalone.reset(); // its window would take the focus back from the menus below

    // A popup menu in the theme, then the combo box's list. Menus stay open only while the
    // program is in front.
    // Brought to the front as a user does, through the window manager: the program's own request
    // can lose to the focus openbox hands on while it lets go of the closed windows.
    ASSERT_TRUE (
        qmtest::runXdotool ({"windowactivate", "--sync",
                             juce::String ((juce::pointer_sized_uint)window.getPeer()->getNativeHandle())}));
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return window.isActiveWindow(); }));
    juce::PopupMenu menu;
    menu.setLookAndFeel (theme);
    menu.addItem (1, "Copy current state");
    menu.addItem (2, "Paste current state", false);
    menu.addSeparator();
    menu.addItem (3, "Audio settings", true, true);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&content->button));
    const auto target = content->button.getScreenBounds();
    const juce::Point<int> menuEdge (target.getX() + 4, target.getBottom() + 8);
    // Where the window showed its plain background, the menu's raised gradient now starts.
    EXPECT_TRUE (isNear (at (first, menuEdge), P::background, 2));
    const auto second =
        qmtest::screenshotWhen (folder.getChildFile ("theme-gallery-menu.png"), [&] (const juce::Image& shot)
                                { return isNear (at (shot, menuEdge), zq::SnowWhiteTheme::raisedTop(), 4); });
    EXPECT_TRUE (isNear (at (second, menuEdge), zq::SnowWhiteTheme::raisedTop(), 4))
        << at (second, menuEdge).toDisplayString (true);
    juce::PopupMenu::dismissAllActiveMenus();
    qmtest::runMessageLoopFor (50);

    content->combo.showPopup();
    const auto box = content->combo.getScreenBounds();
    // The selected first item is highlighted in the theme's accent.
    const juce::Point<int> inList (box.getX() + 4, box.getBottom() + 12);
    const auto third =
        qmtest::screenshotWhen (folder.getChildFile ("theme-gallery-combo.png"), [&] (const juce::Image& shot)
                                { return at (shot, inList) == P::accent.colour(); });
    EXPECT_EQ (at (third, inList), P::accent.colour());
    content->combo.hidePopup();
    juce::PopupMenu::dismissAllActiveMenus();
    qmtest::runMessageLoopFor (50);

    unsetenv (zq::platform::userDataBaseVariable);
}
} // namespace
