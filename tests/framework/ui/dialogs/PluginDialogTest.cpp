/*
 * Opens dialogs through zq::showDialog on the test display and checks their look, scale, closing
 * and repositioning. Each case makes a Shown, which hands references to its own members to the
 * dialog's content and result callback, acts on the dialog, then pumps the message loop until the
 * dialog is deleted and its result has come. That wait has to end before Shown leaves scope, since
 * content and callback write into it. The cases run one after another, as the dialogs are modal.
 */
#include "framework/ui/dialogs/PluginDialog.h"

#include "framework/runtime/InterfaceUtilities.h"
#include "framework/ui/themes/SnowWhitePalette.h"
#include "framework/ui/themes/SnowWhiteTheme.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{
// Content that says when it goes.
struct Content : public juce::Component
{
    // Keeps a reference, so the flag has to outlive the component.
    explicit Content (bool& goneFlag)
        : gone (goneFlag)
    {
        setSize (200, 100);
    }
    ~Content() override { gone = true; }
    bool& gone;
};

struct Shown
{
    bool contentGone = false;
    // Empty until the callback runs, which tells "no answer yet" from the answer 0 of the close
    // button.
    std::optional<int> result;
    // Turns null by itself once the dialog is deleted; the tests never delete it.
    juce::Component::SafePointer<zq::PluginDialog> dialog;

    void show (juce::Component* parent = nullptr)
    {
        dialog = zq::showDialog ("Dialog", juce::DocumentWindow::closeButton,
                                 std::make_unique<Content> (contentGone), 7, parent,
                                 [this] (int r) { result = r; });
    }
    bool waitUntilClosed()
    {
        // Waits for both, so the order of deletion and callback does not matter. A result of 0
        // counts, because the optional is tested and not its value.
        return qmtest::runMessageLoopUntil ([this] { return dialog == nullptr && result; });
    }
};

TEST (PluginDialog, WearsTheThemeAndGoesWithItsContentWhenItsModalStateEnds)
{
    struct Case
    {
        const char* name;
        std::function<void (zq::PluginDialog&)> close;
        int expected;
    };
    const Case cases[] = {
        {"close button", [] (zq::PluginDialog& d) { d.closeButtonPressed(); }, 0},
        {"content ends it", [] (zq::PluginDialog&) { zq::exitCurrentModalState (1); }, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Shown shown;
        shown.show();
        ASSERT_NE (shown.dialog, nullptr);
        auto& dialog = *shown.dialog;
        EXPECT_EQ (&dialog.getLookAndFeel(), zq::SnowWhiteTheme::getInstance());
        EXPECT_TRUE (dialog.isUsingNativeTitleBar());
        EXPECT_EQ (dialog.getBackgroundColour(), zq::SnowWhitePalette::window.colour());
        EXPECT_FALSE (dialog.isResizable());
        EXPECT_TRUE (dialog.isCurrentlyModal());
        EXPECT_EQ ((int)dialog.getProperties()["zq_modalId"], 7);
        EXPECT_GT (dialog.getShowTime(), 0);
        EXPECT_EQ (dialog.getContentComponent()->getBounds().getWidth(), 200);

        // The dialog may be gone once the loop below has run, so nothing after it uses the
        // reference.
        c.close (dialog);
        ASSERT_TRUE (shown.waitUntilClosed());
        EXPECT_TRUE (shown.contentGone);
        EXPECT_EQ (*shown.result, c.expected);
    }
}

TEST (PluginDialog, TakesTheScaleOfItsParent)
{
    juce::Component window;
    window.setBounds (100, 100, 400, 300);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    juce::Component zoomed;
    window.addAndMakeVisible (zoomed);
    zoomed.setBounds (0, 0, 200, 150);
    zoomed.setTransform (juce::AffineTransform::scale (1.5f));
    window.setVisible (true);

    struct Case
    {
        const char* name;
        juce::Component* parent;
        float scale;
    };
    const Case cases[] = {{"zoomed editor", &zoomed, 1.5f}, {"no parent", nullptr, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Shown shown;
        shown.show (c.parent);
        ASSERT_NE (shown.dialog, nullptr);
        EXPECT_FLOAT_EQ (shown.dialog->getDesktopScaleFactor(), c.scale);
        // The native window is the content's size at that scale.
        auto* peer = shown.dialog->getPeer();
        ASSERT_NE (peer, nullptr);
        // Content 200 wide gives 300 pixels under the zoomed parent and 200 without one; one pixel
        // is left for rounding.
        EXPECT_NEAR (peer->getBounds().getWidth(), 200 * c.scale, 1.0);
        shown.dialog->closeButtonPressed();
        ASSERT_TRUE (shown.waitUntilClosed());
    }
}

TEST (PluginDialog, ComesToTheWindowUnderTheMouseOnlyAfterASecondAndWhenApart)
{
    // An undecorated window the window manager leaves where it is, with a part zoomed to 150 %
    // for dialogs that belong to a zoomed editor. Its centre (300, 249) keeps the expected
    // positions whole at both scales.
    juce::Component window;
    window.setBounds (99, 99, 402, 300);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    juce::Component zoomed;
    window.addAndMakeVisible (zoomed);
    zoomed.setBounds (0, 0, 200, 150);
    zoomed.setTransform (juce::AffineTransform::scale (1.5f));
    window.setVisible (true);
    juce::Desktop::setMousePosition ({300, 250});
    // The dialog's move depends on where JUCE believes the pointer is, so the cases start only
    // once it reports the new position.
    ASSERT_TRUE (qmtest::runMessageLoopUntil (
        []
        {
            return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() ==
                   juce::Point<int> (300, 250);
        }));

    struct Case
    {
        const char* name;
        juce::Component* parent;
        // The window spans x 99 to 501 and y 99 to 399, so (801, 600) is apart from it and (450,
        // 351) overlaps its corner. Both divide evenly by 1.5, giving (534, 400) and (300, 234).
        juce::Point<int> dialogAt; // on the screen
        juce::int64 shownAgo;
        bool moves;
    };
    const Case cases[] = {
        {"apart, shown just now: stays", nullptr, {801, 600}, 0, false},
        {"apart, shown 2 s ago: centred on the window", nullptr, {801, 600}, 2000, true},
        {"overlapping, shown 2 s ago: stays", nullptr, {450, 351}, 2000, false},
        {"at 150 %, apart, shown 2 s ago: centred on the window", &zoomed, {801, 600}, 2000, true},
        {"at 150 %, overlapping, shown 2 s ago: stays", &zoomed, {450, 351}, 2000, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Shown shown;
        shown.show (c.parent);
        ASSERT_NE (shown.dialog, nullptr);
        auto& dialog = *shown.dialog;
        const auto scale = dialog.getDesktopScaleFactor();
        // The dialog's position is in its own scaled units, hence the division; the next check
        // makes sure no rounding shifted it.
        dialog.setTopLeftPosition ((c.dialogAt.toFloat() / scale).roundToInt());
        ASSERT_EQ (dialog.getScreenBounds().getTopLeft(), c.dialogAt);
        // Backdating the show time stands in for really waiting two seconds.
        dialog.setShowTime (juce::Time::currentTimeMillis() - c.shownAgo);
        const auto size = dialog.getScreenBounds().getBottomRight() - dialog.getScreenBounds().getTopLeft();
        EXPECT_EQ (size.x, juce::roundToInt (200 * scale)) << "the content's width at the dialog's scale";
        dialog.inputAttemptWhenModal();
        // At scale 1 the size is 200 x 100, so a moved dialog lands at (200, 199); at 1.5 it is
        // 300 x 150 and lands at (150, 174).
        const auto expected = c.moves ? juce::Point<int> (300 - size.x / 2, 249 - size.y / 2) : c.dialogAt;
        EXPECT_EQ (dialog.getScreenBounds().getTopLeft(), expected);
        dialog.closeButtonPressed();
        ASSERT_TRUE (shown.waitUntilClosed());
    }
}
} // namespace
