// The new-version check end to end against a server on 127.0.0.1: whether the notice shows, and
// what each of its answers writes into "versioncheck.xml". The test answers the notice itself.
#include "framework/runtime/LambdaThreadLauncher.h"
#include "framework/ui/notice/NewVersionAvailableComponent.h"
#include "framework/ui/notice/VersionReminder.h"
#include "tests/framework/ui/notice/LocalHttpServer.h"
#include "tests/support/FakeDesktopOpener.h"
#include "tests/support/MessageLoop.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
using zq::NewVersionAvailableComponent;

// In milliseconds, like the clock: 24 x 60 x 60 x 1000.
constexpr juce::int64 day = 86400000;
// Where the test's clock starts. The tests move it by hand, so a day passes without any waiting.
constexpr juce::int64 start = 1700000000000;

// The values go into the JSON unescaped, so neither argument may hold a double quote or a
// backslash.
std::string replyFor (const juce::String& version,
                      const juce::String& downloadUrl = "https://example.com/get")
{
    return ("{\"latestVersion\":\"" + version + "\",\"downloadUrl\":\"" + downloadUrl + "\"}").toStdString();
}

// One server, settings file and clock for a series of checks. Its presenter is set for the whole
// component class and captures `this`, so only one Check may exist at a time, and the destructor
// takes the presenter out before the members go. Notices are kept here in place of being put in a
// window.
struct Check
{
    qmtest::LocalHttpServer server;
    qmtest::TemporaryFolder folder;
    std::atomic<juce::int64> now{start};
    std::vector<std::unique_ptr<NewVersionAvailableComponent>> shown;
    // Grows with each showing and, unlike `shown`, is not shortened by answer(), so back() is the
    // parent of the latest notice.
    std::vector<juce::Component*> parents;

    Check()
    {
        NewVersionAvailableComponent::setDialogPresenter (
            [this] (auto notice, juce::Component* parent)
            {
                shown.push_back (std::move (notice));
                parents.push_back (parent);
            });
    }
    ~Check() { NewVersionAvailableComponent::setDialogPresenter ({}); }

    juce::File settings() const { return folder.file ("versioncheck.xml"); }

    NewVersionAvailableComponent::EnterModalArgs args (juce::Component* parent,
                                                       zq::LambdaThreadLauncher& launcher)
    {
        NewVersionAvailableComponent::EnterModalArgs a;
        a.productNumber = 3002;
        a.settingsFile = settings();
        a.parent = parent;
        a.launcher = &launcher;
        a.serviceBaseUrl = server.url ("/check");
        // Keeps the case of a server that hangs short.
        a.serviceTimeoutMs = 1000;
        a.clock = [this] { return now.load(); };
        return a;
    }

    // Runs one check to its end; answers whether it showed the notice.
    bool run (juce::Component* parent = nullptr)
    {
        // Earlier notices may still be held, so a new one shows as growth and not as a non-empty
        // list.
        const auto before = shown.size();
        // A launcher of its own: no threads left then means that this very check has ended.
        zq::LambdaThreadLauncher launcher;
        NewVersionAvailableComponent::enterModalWindowIfNeeded (args (parent, launcher));
        // The showing is posted before the thread's removal, so it has run once the list is empty.
        EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return launcher.getNumThreads() == 0; }, 20000));
        return shown.size() > before;
    }

    // Answers the last notice with one of its buttons ("" for the title bar's close button)
    // and closes it, which writes its settings.
    void answer (const juce::String& buttonName)
    {
        ASSERT_FALSE (shown.empty());
        if (buttonName.isNotEmpty())
        {
            auto* button = dynamic_cast<juce::Button*> (shown.back()->findComponent (buttonName));
            ASSERT_NE (button, nullptr) << buttonName;
            button->triggerClick(); // posted: runs before the marker below
            bool clicked = false;
            // Messages run in the order posted, so once the marker has run, the click has been
            // handled and the notice can be destroyed.
            juce::MessageManager::callAsync ([&] { clicked = true; });
            ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return clicked; }));
        }
        shown.pop_back();
    }

    juce::String stored (const juce::String& version) const
    {
        // The key names the running version and the offered one, as in
        // "nextUpdateFrom_1.2.5_To_1.3.0". Being spelled out here, it also catches a changed key
        // format.
        return zq::VersionReminder::open (settings())->getValue ("nextUpdateFrom_1.2.5_To_" + version);
    }
};

TEST (NewVersionCheck, NotNowPostponesByOneDayOfTheClock)
{
    Check c;
    c.server.answer ("/check", {200, replyFor ("1.3.0")});
    ASSERT_TRUE (c.run()) << "no key: shown";
    c.answer ("notNowButton");
    // The stored value is the time from which the notice may show again: 1700000000000 + 86400000
    // = 1700086400000.
    EXPECT_EQ (c.stored ("1.3.0"), juce::String (start + day));

    // One millisecond early hides it, the exact time shows it.
    c.now = start + day - 1;
    EXPECT_FALSE (c.run()) << "within the day";
    c.now = start + day;
    EXPECT_TRUE (c.run()) << "a day later";
}

TEST (NewVersionCheck, SkipHidesThatVersionForGoodButNotTheNext)
{
    Check c;
    c.server.answer ("/check", {200, replyFor ("1.3.0")});
    ASSERT_TRUE (c.run());
    c.answer ("skipVersionButton");
    // -1 stands for no end, where a time would be.
    EXPECT_EQ (c.stored ("1.3.0"), "-1");

    c.now = start + 1000 * day;
    EXPECT_FALSE (c.run());
    // 1.3.1 has a key of its own, untouched by the -1 stored for 1.3.0.
    c.server.answer ("/check", {200, replyFor ("1.3.1")});
    EXPECT_TRUE (c.run());
}

TEST (NewVersionCheck, YesOpensTheDownloadAndWritesNothing)
{
    qmtest::FakeDesktopOpener opener;
    Check c;
    c.server.answer ("/check", {200, replyFor ("1.3.0", "https://example.com/get?os=linux&v=1.3.0")});
    ASSERT_TRUE (c.run());
    c.answer ("yesButton");
    // The whole address, query and `&` included, has to reach the opener.
    EXPECT_EQ (opener.waitForLog(), opener.logOf ("https://example.com/get?os=linux&v=1.3.0"));
    EXPECT_FALSE (c.settings().exists());
    EXPECT_TRUE (c.run()) << "shown again at the next start";
}

TEST (NewVersionCheck, TheCloseButtonWritesNothing)
{
    Check c;
    c.server.answer ("/check", {200, replyFor ("1.3.0")});
    ASSERT_TRUE (c.run());
    c.answer ({});
    EXPECT_FALSE (c.settings().exists());
    EXPECT_TRUE (c.run());
}

TEST (NewVersionCheck, BadRepliesShowAndWriteNothing)
{
    // Several replies are wrong in a single respect, so that only the check meant can refuse them:
    // the server error carries a good body, and the oversized one is valid JSON followed by enough
    // spaces to pass the limit.
    const struct
    {
        const char* name;
        qmtest::LocalHttpServer::Response response;
    } cases[] = {
        {"malformed", {200, "{\"latestVersion\":\"1.3.0\""}},
        {"oversized", {200, replyFor ("1.3.0") + std::string (zq::UpdateService::maxReplyBytes, ' ')}},
        {"too slow", {200, "", true, true}},
        {"older version", {200, replyFor ("1.2.4")}},
        {"same version", {200, replyFor ("1.2.5")}},
        {"hostile download URL", {200, replyFor ("1.3.0", "https://example.com/`reboot`")}},
        {"plain http download", {200, replyFor ("1.3.0", "http://example.com/get")}},
        {"server error", {503, replyFor ("1.3.0")}},
    };
    for (const auto& bad : cases)
    {
        Check c;
        c.server.answer ("/check", bad.response);
        EXPECT_FALSE (c.run()) << bad.name;
        EXPECT_FALSE (c.settings().exists()) << bad.name;
        // One request each: a bad reply is not asked for again.
        EXPECT_EQ (c.server.getRequests().size(), 1u) << bad.name;
    }
}

// A change log of one long word once froze the interface for minutes while the notice was made.
TEST (NewVersionCheck, LongWordsOfTheChangeLogShowBrokenIntoShortLines)
{
    constexpr int maxWord = NewVersionAvailableComponent::maxChangeLogWordLength;
    juce::String accented;
    // Longer than three full pieces, so it needs at least three breaks. Each character takes two
    // bytes in UTF-8, so a limit counted in bytes would cut at half the length.
    for (int i = 0; i < 3 * maxWord + 5; ++i)
        accented += juce::String::fromUTF8 ("\xc3\xa9");
    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9 ");
    const struct
    {
        const char* name;
        juce::String log;
        juce::String starts; // the short words before the long one stay as they were
    } cases[] = {
        {"a long word among short ones",
         "Faster tape.\n" + juce::String::repeatedString ("x", 5000) + " and a fix.\nNew console.",
         "Faster tape.\n"},
        {"multi-byte characters", cafe + accented, cafe},
        {"a word of the longest length stays whole", "Note: " + juce::String::repeatedString ("y", maxWord),
         "Note: "},
        {"one word just under the size cap",
         juce::String::repeatedString ("W", zq::UpdateService::maxChangeLogBytes - 1), ""},
    };
    // Comparing without whitespace lets breaks be added but no other character be lost, changed or
    // moved.
    const auto withoutSpace = [] (const juce::String& text) { return text.removeCharacters (" \t\r\n"); };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        Check c;
        c.server.answer ("/check",
                         {200, ("{\"latestVersion\":\"1.3.0\",\"downloadUrl\":\"https://example.com/"
                                "get\",\"changeLogUrl\":\"" +
                                c.server.url ("/changes.txt") + "\"}")
                                   .toStdString()});
        c.server.answer ("/changes.txt", {200, k.log.toStdString()});
        ASSERT_TRUE (c.run());
        auto* log = dynamic_cast<juce::TextEditor*> (c.shown.back()->findComponent ("changelogText"));
        ASSERT_NE (log, nullptr);
        EXPECT_TRUE (log->isVisible());
        EXPECT_TRUE (log->isMultiLine());
        EXPECT_TRUE (log->isReadOnly());

        const auto shown = log->getText();
        EXPECT_TRUE (shown.startsWith (k.starts));
        EXPECT_EQ (withoutSpace (shown), withoutSpace (k.log)) << "only line breaks are added";
        int longest = 0, word = 0;
        for (auto p = shown.getCharPointer(); !p.isEmpty();)
        {
            word = juce::CharacterFunctions::isWhitespace (p.getAndAdvance()) ? 0 : word + 1;
            longest = juce::jmax (longest, word);
        }
        // Equality shows that at least one piece reaches the limit and none passes it, so words
        // are not cut shorter throughout.
        EXPECT_EQ (longest, maxWord);
        // "Note: " has six characters, so this picks the case whose word is just at the limit; it
        // must come back unchanged.
        if (k.log.length() == maxWord + 6)
        {
            EXPECT_EQ (shown, k.log) << "nothing to break";
        }
        c.answer ({});
    }
}

TEST (NewVersionCheck, TheDialogFollowsTheEditorOnlyWhileItExists)
{
    Check c;
    c.server.answer ("/check", {200, replyFor ("1.3.0")});
    juce::Component editor;
    ASSERT_TRUE (c.run (&editor));
    EXPECT_EQ (c.parents.back(), &editor);

    // The editor goes while the check runs: the notice shows without a parent.
    zq::LambdaThreadLauncher launcher;
    {
        // No message is handled before this block ends, so the editor is gone before the notice
        // can be presented.
        auto going = std::make_unique<juce::Component>();
        NewVersionAvailableComponent::enterModalWindowIfNeeded (c.args (going.get(), launcher));
    }
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return launcher.getNumThreads() == 0; }, 20000));
    // Two, because the first notice was never answered and is still held.
    ASSERT_EQ (c.shown.size(), 2u);
    EXPECT_EQ (c.parents.back(), nullptr);
}

TEST (NewVersionCheck, QuittingDuringAHangingQueryEndsTheWorkerAtOnce)
{
    Check c;
    c.server.answer ("/check", {200, "", true, true});
    auto launcher = std::make_unique<zq::LambdaThreadLauncher>();
    auto args = c.args (nullptr, *launcher);
    args.serviceTimeoutMs = 10000; // the query would otherwise wait for its time-outs
    NewVersionAvailableComponent::enterModalWindowIfNeeded (args);
    // The server notes a request before it hangs, so from here on the worker waits for a reply
    // that will not come.
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return !c.server.getRequests().empty(); }));

    // What the resources do when the application quits: the launcher goes, asking its threads to
    // exit and waiting for them (60 s at most for this one).
    const auto before = juce::Time::getMillisecondCounterHiRes();
    launcher.reset();
    // Under a second against time-outs of ten: the query did not simply run out of time.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 1000.0);
    // Gives a showing that was still posted the chance to run and be caught.
    qmtest::runMessageLoopFor (50);
    EXPECT_TRUE (c.shown.empty());
}
} // namespace
