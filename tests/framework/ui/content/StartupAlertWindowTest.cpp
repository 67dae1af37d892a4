// A start-up alert on a real (virtual) screen: the desktop's message box.
#include "framework/ui/content/PluginSimpleEditorContent.h"
#include "tests/fakes/FakeProduct.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Adds nothing of its own: the generic content needs a component beside it, and no presenter is
// set, so the real message box appears.
class ProductContent : public juce::Component, public zq::PluginSimpleEditorContent
{
public:
    explicit ProductContent (zq::PluginCore& core)
        : PluginSimpleEditorContent (core, false, false)
    {
    }
};

TEST (StartupAlertWindow, AStartupAlertIsAMessageBoxWithOneOkButton)
{
    ASSERT_TRUE (qmtest::ensureVirtualDisplayWithWindowManager());
    // Another test in the same process may already have used up the alert.
    zq::PluginSimpleEditorContent::forgetShownAlerts();
    fake::FakeCore core; // the fake installs no factory database
    ProductContent content (core);

    juce::AlertWindow* alert = nullptr;
    // The condition also stores the window it finds, so the pointer is set once the wait succeeds.
    ASSERT_TRUE (qmtest::runMessageLoopUntil (
        [&] { return (alert = qmtest::findWindow<juce::AlertWindow> ("Quib MORVIKET error")) != nullptr; },
        qmtest::windowTimeoutMs));
    EXPECT_TRUE (alert->isCurrentlyModal());
    const auto buttons = qmtest::buttonsOf (*alert);
    // Must stop the test on a mismatch, as the first button is used below.
    ASSERT_EQ (buttons.size(), 1u);
    EXPECT_EQ (buttons[0]->getButtonText(), "OK");

    // The click is delivered through the message loop, so the window closes only while the loop
    // below runs.
    buttons[0]->triggerClick();
    EXPECT_TRUE (qmtest::runMessageLoopUntil (
        [&] { return qmtest::findWindow<juce::AlertWindow> ("Quib MORVIKET error") == nullptr; },
        qmtest::windowTimeoutMs));
}

} // namespace
