// The update service's checks and its one request, against a server on 127.0.0.1.
#include "framework/ui/notice/UpdateService.h"

#include "framework/runtime/LambdaThread.h"
#include "tests/framework/ui/notice/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{
using zq::UpdateService;

// One address and whether it is accepted; the table feeds both the C++ check and the CMake one.
struct AddressCase
{
    const char* url;
    bool accepted;
};
const AddressCase addressCases[] = {
    {"https://example.com/download", true},
    {"https://dl.example.com:8443/a/b?x=1&y=2#notes", true},
    {"https://[2001:db8::1]/x", true},
    {"https://example.com/a%20b", true},
    {"http://127.0.0.1:8080/x", true}, // loopback only: the tests' own server
    {"http://localhost/x", true},
    {"http://[::1]:99/x", true},
    {"http://example.com/x", false},
    {"http://127.0.0.1.example.com/x", false},
    {"ftp://example.com/x", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"HTTPS://example.com/", false},
    {"https://", false},
    {"https:///path", false},
    {"https://user@example.com/", false},
    {"https://example.com@evil.example/", false},
    {"https://example.com:99999/", false},
    {"https://example.com:65535/", true},
    {"https://example.com:0/", false},
    {"http://localhost:8080", true},
    {"https://.example.com/", false},
    {"https://[::1/x", false},
    {"http://[::2]/x", false},
    {"https://example.com:/", false},
    {"https://-example.com/", false},
    {"https://exa mple.com/", false},
    {"https://example.com/a b", false},
    {"https://example.com/\"x", false},
    {"https://example.com/'x", false},
    {"https://example.com/$(id)", false},
    {"https://example.com/`id`", false},
    {"https://example.com/a\nb", false},
    {"https://example.com/a\tb", false},
    {"https://example.com/\x7f", false},
    {"https://example.com/%zz", false},
    {"https://example.com/\\x", false},
    {"", false},
};

TEST (UpdateService, AcceptsOnlyPlainSafeAddresses)
{
    for (const auto& c : addressCases)
        EXPECT_EQ (UpdateService::isAcceptableUrl (c.url), c.accepted) << c.url;
    // Kept apart from the table, whose plain C strings are ASCII; juce::String needs to be told
    // that this one is UTF-8.
    EXPECT_FALSE (UpdateService::isAcceptableUrl (juce::String::fromUTF8 ("https://example.com/\xc3\xbc")));
}

// The build setting QM_UPDATE_SERVICE_URL takes what the service takes, so that a test build can
// point at a server of its own: its CMake check, run as a script, on the same table.
TEST (UpdateService, TheBuildSettingAcceptsTheSameAddresses)
{
    // Takes the table over without the empty entry and adds the non-ASCII address, so it covers
    // the same ground as the test above.
    std::vector<std::pair<juce::String, bool>> cases;
    for (const auto& c : addressCases)
        if (*c.url != 0) // empty is the build's default: no check at all
            cases.push_back ({c.url, c.accepted});
    cases.push_back ({juce::String::fromUTF8 ("https://example.com/\xc3\xbc"), false});
    for (const auto& [url, accepted] : cases)
    {
        juce::ChildProcess cmake;
        // Passed as an argument list, so no shell interprets the quotes or "$(id)". The -D has to
        // stand before -P for the script to see the variable.
        ASSERT_TRUE (cmake.start (juce::StringArray{QM_CMAKE_COMMAND, "-DQM_UPDATE_SERVICE_URL=" + url, "-P",
                                                    QM_UPDATE_SERVICE_URL_RULE}));
        // Read to its end before waiting: a process whose output nobody takes can block on a full
        // pipe and never finish.
        const auto output = cmake.readAllProcessOutput();
        ASSERT_TRUE (cmake.waitForProcessToFinish (30000));
        // The script refuses by failing, so exit code 0 means accepted. Comparing both with the
        // table keeps the two rules from drifting apart.
        EXPECT_EQ (cmake.getExitCode() == 0, accepted) << url << "\n" << output;
        EXPECT_EQ (UpdateService::isAcceptableUrl (url), accepted) << url;
    }
}

TEST (UpdateService, VersionsAreOneToFourNumbers)
{
    // A number may have nine digits, which fit a 32-bit int, but not ten. The signs in "-1" and
    // "1.+3" would pass a lenient number parser and are refused, and so is the last entry, the
    // Arabic-Indic digit three: only ASCII digits count.
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {{"1", true},           {"1.3", true},      {"1.3.0", true},       {"2.0.1.7", true},
                 {"123456789.0", true}, {"", false},        {"1.2.3.4.5", false},  {"1..3", false},
                 {".1", false},         {"1.", false},      {"1.3.0-beta", false}, {"v1.3", false},
                 {" 1.3", false},       {"1.3 ", false},    {"-1", false},         {"1234567890", false},
                 {"1.+3", false},       {"\xd9\xa3", false}};
    for (const auto& c : cases)
        EXPECT_EQ (UpdateService::isVersionText (juce::String::fromUTF8 (c.text)), c.accepted) << c.text;
}

TEST (UpdateService, ReadsTheReplyStrictly)
{
    const struct
    {
        const char* json;
        bool readable;
        bool newer;
        const char* changeLogUrl;
    } cases[] = {
        {R"({"latestVersion":"1.3.0","downloadUrl":"https://example.com/d","changeLogUrl":"https://example.com/c.txt"})",
         true, true, "https://example.com/c.txt"},
        {R"({"latestVersion":"1.3","downloadUrl":"https://example.com/d"})", true, true, ""},
        {R"({"latestVersion":"1.2.6","downloadUrl":"https://example.com/d","changeLogUrl":null,"other":[1,2]})",
         true, true, ""},
        {R"({"latestVersion":"1.2.5.1","downloadUrl":"https://example.com/d","changeLogUrl":""})", true, true,
         ""},
        {R"({"latestVersion":"1.2.5","downloadUrl":"https://example.com/d"})", true, false, ""},
        {R"({"latestVersion":"1.2.4","downloadUrl":"https://example.com/d"})", true, false, ""},
        {R"({"latestVersion":"1.3.0-beta","downloadUrl":"https://example.com/d"})", false, false, ""},
        {R"({"latestVersion":130,"downloadUrl":"https://example.com/d"})", false, false, ""},
        {R"({"downloadUrl":"https://example.com/d"})", false, false, ""},
        {R"({"latestVersion":"1.3.0"})", false, false, ""},
        {R"({"latestVersion":"1.3.0","downloadUrl":"http://example.com/d"})", false, false, ""},
        {R"j({"latestVersion":"1.3.0","downloadUrl":"https://example.com/$(reboot)"})j", false, false, ""},
        {R"({"latestVersion":"1.3.0","downloadUrl":"https://example.com/d","changeLogUrl":"file:///etc/passwd"})",
         false, false, ""},
        {R"({"latestVersion":"1.3.0","downloadUrl":"https://example.com/d","changeLogUrl":7})", false, false,
         ""},
        {R"(["1.3.0","https://example.com/d"])", false, false, ""},
        {R"({"latestVersion":"1.3.0","downloadUrl":)", false, false, ""},
        {"1.3.0", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases)
    {
        zq::UpdateReply reply;
        // A start value no case expects, so an empty result proves that readReply wrote it.
        juce::String changeLogUrl = "untouched";
        const auto error = UpdateService::readReply (c.json, "1.2.5", reply, changeLogUrl);
        EXPECT_EQ (error.isEmpty(), c.readable) << c.json << " -> " << error;
        if (c.readable)
        {
            EXPECT_EQ (reply.newVersionAvailable, c.newer) << c.json;
            EXPECT_EQ (changeLogUrl, c.changeLogUrl) << c.json;
            EXPECT_EQ (reply.downloadUrl.toString (true), "https://example.com/d") << c.json;
        }
    }
}

TEST (UpdateService, DeeplyNestedRepliesAreRefusedBeforeParsing)
{
    // Parsed recursively, this would run the worker thread out of stack.
    const auto nested = juce::String::repeatedString ("[", 60000);
    zq::UpdateReply reply;
    juce::String changeLogUrl;
    EXPECT_TRUE (UpdateService::readReply (nested, "1.2.5", reply, changeLogUrl).isNotEmpty());
    // A hundred brackets inside a string are text and not nesting, so a depth check has to skip
    // strings and accept this reply.
    const auto inString = R"({"latestVersion":"1.3","downloadUrl":"https://example.com/d","note":")" +
                          juce::String::repeatedString ("[", 100) + "\"}";
    EXPECT_TRUE (UpdateService::readReply (inString, "1.2.5", reply, changeLogUrl).isEmpty());
}

//==============================================================================
struct Served
{
    qmtest::LocalHttpServer server;

    // Ten seconds is far more than a local answer needs; tests of a hanging server pass less or
    // cancel.
    UpdateService::Options options (int timeoutMs = 10000) const
    {
        UpdateService::Options o;
        o.baseUrl = server.url ("/check");
        o.productNumber = 3002;
        o.connectionTimeoutMs = timeoutMs;
        o.readTimeoutMs = timeoutMs;
        return o;
    }

    std::string reply (const juce::String& changeLogPath = {}) const
    {
        // Left without its closing brace, so that the change log address can be added before it.
        auto json = R"({"latestVersion":"1.3.0","downloadUrl":"https://example.com/get")";
        return (json +
                (changeLogPath.isEmpty() ? juce::String()
                                         : ",\"changeLogUrl\":\"" + server.url (changeLogPath) + "\"") +
                "}")
            .toStdString();
    }
};

TEST (UpdateService, AsksWithProductAndVersionAndFetchesTheChangeLog)
{
    Served s;
    ASSERT_TRUE (s.server.isRunning());
    s.server.answer ("/check", {200, s.reply ("/changes.txt")});
    s.server.answer ("/changes.txt", {200, "Faster tape.\nNew console."});

    zq::UpdateReply reply;
    EXPECT_EQ (UpdateService::query (s.options(), reply), "");
    EXPECT_TRUE (reply.newVersionAvailable);
    EXPECT_EQ (reply.latestVersion, "1.3.0");
    EXPECT_EQ (reply.downloadUrl.toString (true), "https://example.com/get");
    EXPECT_EQ (reply.changeLogText, "Faster tape.\nNew console.");
    const auto requests = s.server.getRequests();
    // Exactly two and in this order: the address of the change log is known only from the reply.
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0], "/check?product=3002&version=1.2.5");
    EXPECT_EQ (requests[1], "/changes.txt");
}

TEST (UpdateService, ReplyFailuresAnswerAnErrorAndNoReply)
{
    // One byte over the limit on its own, so the two oversized cases exceed it by three with their
    // braces. With a length the header gives the size away; without one, it shows only while
    // reading.
    const std::string big (UpdateService::maxReplyBytes + 1, ' ');
    const struct
    {
        const char* name;
        // Byte 0xff occurs nowhere in valid UTF-8, so that case fails on its encoding.
        qmtest::LocalHttpServer::Response response;
    } cases[] = {
        {"server error", {500, R"({"latestVersion":"1.3.0","downloadUrl":"https://example.com/get"})"}},
        {"malformed", {200, R"({"latestVersion":"1.3.0",)"}},
        {"oversized with length", {200, "{" + big + "}"}},
        {"oversized without length", {200, "{" + big + "}", false}},
        {"not UTF-8", {200, "{\"latestVersion\":\"1.3.0\",\"downloadUrl\":\"https://example.com/\xff\"}"}},
        {"too slow", {200, "", true, true}},
    };
    for (const auto& c : cases)
    {
        Served s;
        s.server.answer ("/check", c.response);
        zq::UpdateReply reply;
        // Still there after an error, which shows that query leaves the caller's version alone
        // when it fails.
        reply.latestVersion = "untouched";
        // One second, since the "too slow" server would keep the default of ten waiting.
        EXPECT_NE (UpdateService::query (s.options (1000), reply), "") << c.name;
        EXPECT_EQ (reply.latestVersion, "untouched") << c.name;
    }
}

TEST (UpdateService, AChangeLogThatCannotBeReadLeavesItEmpty)
{
    // The notice does not depend on the log: the query succeeds and the text stays empty. The
    // oversized one is sent without a length, so its size shows only while reading. A lone 0xe9
    // opens a three-byte sequence in UTF-8 that never comes.
    const struct
    {
        const char* name;
        qmtest::LocalHttpServer::Response response;
    } cases[] = {
        {"missing", {404, "gone"}},
        {"oversized", {200, std::string (UpdateService::maxChangeLogBytes + 1, 'x'), false}},
        {"not UTF-8", {200, "caf\xe9"}},
    };
    for (const auto& c : cases)
    {
        Served s;
        s.server.answer ("/check", {200, s.reply ("/changes.txt")});
        s.server.answer ("/changes.txt", c.response);
        zq::UpdateReply reply;
        EXPECT_EQ (UpdateService::query (s.options(), reply), "") << c.name;
        EXPECT_TRUE (reply.newVersionAvailable) << c.name;
        EXPECT_EQ (reply.changeLogText.length(), 0) << c.name;
    }
}

// A redirect could lead away from https: neither the reply nor the change log follows one.
TEST (UpdateService, RedirectsAreNeverFollowed)
{
    for (const int status : {301, 302, 303, 307, 308})
        for (const bool ofChangeLog : {false, true})
        {
            SCOPED_TRACE (juce::String (status) + (ofChangeLog ? " of the change log" : " of the reply"));
            Served s;
            // Both targets have usable answers, so following a redirect would show in the reply as
            // well as in the requests.
            s.server.answer ("/moved", {200, s.reply ("/changes.txt")});
            s.server.answer ("/moved.txt", {200, "Moved notes."});
            if (ofChangeLog)
                s.server.answer ("/check", {200, s.reply ("/changes.txt")});
            else
                s.server.redirect ("/check", status, s.server.url ("/moved"));
            s.server.redirect ("/changes.txt", status, s.server.url ("/moved.txt"));

            zq::UpdateReply reply;
            reply.latestVersion = "untouched";
            const auto error = UpdateService::query (s.options(), reply);
            const auto requests = s.server.getRequests();
            // The change log case asks for the reply and then the log; the other stops at the
            // redirected reply.
            ASSERT_EQ (requests.size(), ofChangeLog ? 2u : 1u);
            EXPECT_EQ (requests.back(), ofChangeLog ? "/changes.txt" : "/check?product=3002&version=1.2.5");
            if (ofChangeLog)
            {
                EXPECT_EQ (error, "");
                EXPECT_EQ (reply.latestVersion, "1.3.0");
                EXPECT_EQ (reply.changeLogText, "");
            }
            else
            {
                EXPECT_EQ (error, "The update service did not answer");
                EXPECT_EQ (reply.latestVersion, "untouched");
            }
        }
}

TEST (UpdateService, WithoutAnAddressNothingIsAsked)
{
    Served s;
    auto options = s.options();
    options.baseUrl = {};
    zq::UpdateReply reply;
    EXPECT_NE (UpdateService::query (options, reply), "");
    options.baseUrl = "http://example.com/check"; // plain http to another host
    EXPECT_NE (UpdateService::query (options, reply), "");
    EXPECT_TRUE (s.server.getRequests().empty());
    EXPECT_EQ (UpdateService::getConfiguredBaseUrl(), ""); // the build's default
}

TEST (UpdateService, AskingTheThreadToExitCancelsAHangingRequest)
{
    Served s;
    s.server.answer ("/check", {200, "", true, true});
    // Written on the worker's thread and read here only after that thread has been stopped, so it
    // needs no lock.
    juce::String error = "not finished";
    zq::LambdaThread worker ("query");
    worker.startWith (
        [&]
        {
            zq::UpdateReply reply;
            error = UpdateService::query (s.options(), reply);
        });
    // Wait until the request is in the server's hands, then ask the thread to end.
    for (int i = 0; i < 1000 && s.server.getRequests().empty(); ++i)
        juce::Thread::sleep (2);
    // The loop above gives up after about two seconds (1000 x 2 ms), which shows here as no
    // request.
    ASSERT_EQ (s.server.getRequests().size(), 1u);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The query's own time-outs are ten seconds, so an end within one second comes from the exit
    // request.
    EXPECT_TRUE (zq::stopThreadCleanly (worker, 1000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    EXPECT_NE (error, "");
}
} // namespace
