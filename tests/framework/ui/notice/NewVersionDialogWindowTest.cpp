// The new-version notice on a real (virtual) screen, in its dialog window,
// answered with the keyboard.
#include "framework/runtime/LambdaThreadLauncher.h"
#include "framework/ui/notice/NewVersionAvailableComponent.h"
#include "framework/ui/notice/VersionReminder.h"
#include "tests/framework/ui/notice/LocalHttpServer.h"
#include "tests/support/FakeDesktopOpener.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Runs the check twice against the same settings file, first answered with Return and then with
// Escape. The order matters: Yes writes nothing, so the second check still shows the notice, while
// Not now stores a postponement.
TEST (NewVersionDialogWindow, TheNoticeAnswersReturnWithYesAndEscapeWithNotNow)
{
    ASSERT_TRUE (qmtest::ensureVirtualDisplayWithWindowManager());
    qmtest::FakeDesktopOpener opener;
    qmtest::TemporaryFolder folder;
    qmtest::LocalHttpServer server;
    server.answer ("/check", {200, R"({"latestVersion":"1.3.0","downloadUrl":"https://example.com/get"})"});
    const juce::int64 now = 1700000000000;

    // Starts a check and pumps the message loop until the dialog is found by its title; answers
    // null after the time-out. The launcher is local and goes on return, by which time the window
    // is up.
    const auto showNotice = [&]
    {
        zq::LambdaThreadLauncher launcher;
        zq::NewVersionAvailableComponent::EnterModalArgs args;
        args.productNumber = 3002;
        args.settingsFile = folder.file ("versioncheck.xml");
        args.launcher = &launcher;
        args.serviceBaseUrl = server.url ("/check");
        args.clock = [now] { return now; };
        zq::NewVersionAvailableComponent::enterModalWindowIfNeeded (args);
        juce::DocumentWindow* window = nullptr;
        EXPECT_TRUE (qmtest::runMessageLoopUntil (
            [&] {
                // Assigns and tests in one, so the pointer is kept for the return.
                return (window = qmtest::findWindow<juce::DocumentWindow> ("New version available")) !=
                       nullptr;
            },
            qmtest::windowTimeoutMs));
        return window;
    };
    // Looks the window up by title again, since the pointer from showNotice() may dangle by then.
    const auto waitUntilClosed = []
    {
        return qmtest::runMessageLoopUntil (
            [] { return qmtest::findWindow<juce::DocumentWindow> ("New version available") == nullptr; },
            qmtest::windowTimeoutMs);
    };

    auto* window = showNotice();
    ASSERT_NE (window, nullptr);
    EXPECT_NE (dynamic_cast<zq::NewVersionAvailableComponent*> (window->getContentComponent()), nullptr);
    // Buttons at 100, 30 high, with a margin of 20 below.
    EXPECT_EQ (window->getContentComponent()->getHeight(), 150) << "no change log";
    qmtest::pressKey (*window, "Return");
    ASSERT_TRUE (waitUntilClosed());
    EXPECT_EQ (opener.waitForLog(), opener.logOf ("https://example.com/get"));
    EXPECT_FALSE (folder.file ("versioncheck.xml").exists());

    window = showNotice();
    ASSERT_NE (window, nullptr);
    qmtest::pressKey (*window, "Escape");
    ASSERT_TRUE (waitUntilClosed());
    // The clock is fixed at `now`, so the stored time can be compared exactly.
    EXPECT_EQ (zq::VersionReminder::open (folder.file ("versioncheck.xml"))
                   ->getValue (zq::VersionReminder::keyFor ("1.3.0")),
               juce::String (now + zq::VersionReminder::postponeMs));
}
} // namespace
