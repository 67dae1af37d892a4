#include "framework/ui/notice/UpdateService.h"

#include "framework/runtime/Utilities.h"
#include "qm_update_service.h"

#include <memory>

namespace zq
{
namespace
{
//==============================================================================
// The service's reply, one JSON object of at most 64 KiB in UTF-8:
//
//   { "latestVersion": "1.3.0",
//     "downloadUrl": "https://example.com/download/quib-morviket-1.3.0",
//     "changeLogUrl": "https://example.com/changes/quib-morviket-1.3.0.txt" }
//
// "latestVersion" and "downloadUrl" are required strings; "changeLogUrl" may be left out, null
// or "" when there is no change log, and otherwise names a plain UTF-8 text of at most 256 KiB.
// Other members are ignored. The request is the base address with the query parameters
// "product" (the product number) and "version" (the running version) added.
constexpr const char* latestVersionKey = "latestVersion";
constexpr const char* downloadUrlKey = "downloadUrl";
constexpr const char* changeLogUrlKey = "changeLogUrl";

// juce::JSON parses nested arrays and objects recursively: a hostile reply of nested brackets
// would run the worker out of stack. The reply is flat, so a small depth is plenty.
constexpr int maxJsonDepth = 8;

bool isNestedTooDeeply (const juce::String& json)
{
    int depth = 0;
    bool inString = false, escaped = false;
    for (auto p = json.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > maxJsonDepth)
                return true;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return false;
}

//==============================================================================
// Cancels the stream when the calling juce::Thread is asked to exit, so that quitting never
// waits for a hanging server.
class CancelOnThreadExit : private juce::Thread::Listener
{
public:
    explicit CancelOnThreadExit (juce::WebInputStream& streamToCancel)
        : stream (streamToCancel)
        , thread (juce::Thread::getCurrentThread())
    {
        if (thread != nullptr)
            thread->addListener (this);
    }

    ~CancelOnThreadExit() override
    {
        if (thread != nullptr)
            thread->removeListener (this); // waits for a cancel in progress
    }

    // Checked after registering, so that an exit asked just before is not missed.
    bool exitAsked() const { return thread != nullptr && thread->threadShouldExit(); }

private:
    void exitSignalSent() override { stream.cancel(); }

    juce::WebInputStream& stream;
    juce::Thread* const thread;
};

struct Fetched
{
    bool ok = false;
    juce::String text;
};

// One GET: status 200, at most maxBytes of valid UTF-8, within the time-outs.
Fetched fetchText (const juce::URL& url, int maxBytes, const UpdateService::Options& options)
{
    juce::WebInputStream stream (url, false);
    stream.withConnectionTimeout (options.connectionTimeoutMs); // also stalls while reading
    stream.withNumRedirectsToFollow (0);                        // a redirect could lead away from https
    CancelOnThreadExit cancelling (stream);
    if (cancelling.exitAsked())
        return {};

    const auto deadline =
        juce::Time::getMillisecondCounterHiRes() + options.connectionTimeoutMs + options.readTimeoutMs;
    if (!stream.connect (nullptr) || stream.isError() || stream.getStatusCode() != 200)
        return {};
    if (stream.getTotalLength() > maxBytes)
        return {};

    juce::MemoryBlock body;
    char chunk[1024];
    for (;;)
    {
        const auto got = stream.read (chunk, sizeof (chunk));
        if (got > 0)
            body.append (chunk, static_cast<size_t> (got));
        if (body.getSize() > static_cast<size_t> (maxBytes) || cancelling.exitAsked() ||
            juce::Time::getMillisecondCounterHiRes() > deadline)
            return {};
        if (got <= 0 || stream.isExhausted())
            break;
    }
    if (stream.isError())
        return {};

    const auto* data = static_cast<const char*> (body.getData());
    const auto size = static_cast<int> (body.getSize());
    if (size > 0 && !juce::CharPointer_UTF8::isValidString (data, size))
        return {};
    return {true, juce::String::fromUTF8 (data, size)};
}

bool isLoopbackHost (const juce::String& host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool isHostName (const juce::String& host)
{
    if (host.startsWithChar ('['))
        return host.endsWithChar (']') && host.length() > 2 &&
               host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");
    return host.isNotEmpty() && !host.startsWithChar ('.') && !host.startsWithChar ('-') &&
           host.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-");
}

bool isPort (const juce::String& port)
{
    return port.isNotEmpty() && port.length() <= 5 && port.containsOnly ("0123456789") &&
           port.getIntValue() > 0 && port.getIntValue() <= 65535;
}

// Characters a URL may hold unescaped, less the quote, "$" and the backtick that could change
// what a command line or a script did with it.
constexpr const char* urlCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                      "-._~:/?#[]@!&()*+,;=%";

bool hasValidEscapes (const juce::String& text)
{
    for (int i = text.indexOfChar ('%'); i >= 0; i = text.indexOfChar (i + 1, '%'))
        if (juce::CharacterFunctions::getHexDigitValue (text[i + 1]) < 0 ||
            juce::CharacterFunctions::getHexDigitValue (text[i + 2]) < 0)
            return false;
    return true;
}
} // namespace

//==============================================================================
juce::String UpdateService::getConfiguredBaseUrl()
{
    return qm_generated::updateServiceUrl;
}

bool UpdateService::isVersionText (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ".", {});
    if (text.isEmpty() || parts.size() > 4 || text.startsWithChar ('.') || text.endsWithChar ('.'))
        return false;
    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 9 || !part.containsOnly ("0123456789"))
            return false;
    return true;
}

bool UpdateService::isAcceptableUrl (const juce::String& text)
{
    if (text.isEmpty() || text.length() > 2048 || !text.containsOnly (urlCharacters) ||
        !hasValidEscapes (text))
        return false;

    const bool secure = text.startsWith ("https://");
    if (!secure && !text.startsWith ("http://"))
        return false;

    const auto rest = text.fromFirstOccurrenceOf ("://", false, false);
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);
    if (authority.containsChar ('@')) // no user names: "https://trusted@elsewhere"
        return false;

    auto host = authority;
    const auto portStart = authority.lastIndexOfChar (':');
    if (portStart >= 0 && portStart > authority.lastIndexOfChar (']'))
    {
        if (!isPort (authority.substring (portStart + 1)))
            return false;
        host = authority.substring (0, portStart);
    }

    if (!isHostName (host) || (!secure && !isLoopbackHost (host)))
        return false;
    return juce::URL (text).isWellFormed();
}

juce::String UpdateService::readReply (const juce::String& json, const juce::String& runningVersion,
                                       UpdateReply& reply, juce::String& changeLogUrl)
{
    if (isNestedTooDeeply (json))
        return "The reply is nested too deeply";

    juce::var parsed;
    if (const auto result = juce::JSON::parse (json, parsed); result.failed())
        return "The reply is not JSON: " + result.getErrorMessage();
    if (!parsed.isObject() || parsed.getDynamicObject() == nullptr)
        return "The reply is not a JSON object";

    const auto latest = parsed[latestVersionKey];
    if (!latest.isString() || !isVersionText (latest.toString()))
        return "The reply has no valid latest version";

    const auto download = parsed[downloadUrlKey];
    if (!download.isString() || !isAcceptableUrl (download.toString()))
        return "The reply has no valid download address";

    const auto changeLog = parsed[changeLogUrlKey];
    juce::String changeLogAddress;
    if (changeLog.isString())
        changeLogAddress = changeLog.toString();
    else if (!changeLog.isVoid())
        return "The reply's change log address is not a text";
    if (changeLogAddress.isNotEmpty() && !isAcceptableUrl (changeLogAddress))
        return "The reply has an invalid change log address";

    reply = {};
    reply.latestVersion = latest.toString();
    reply.downloadUrl = juce::URL (download.toString());
    reply.newVersionAvailable = compareVersionStrings (reply.latestVersion, runningVersion) > 0;
    changeLogUrl = changeLogAddress;
    return {};
}

juce::String UpdateService::query (const Options& options, UpdateReply& reply)
{
    if (options.baseUrl.isEmpty())
        return "No update service is configured";
    if (!isAcceptableUrl (options.baseUrl))
        return "The update service address is not acceptable";

    const auto request = juce::URL (options.baseUrl)
                             .withParameter ("product", juce::String (options.productNumber))
                             .withParameter ("version", options.runningVersion);
    const auto answer = fetchText (request, maxReplyBytes, options);
    if (!answer.ok)
        return "The update service did not answer";

    UpdateReply read;
    juce::String changeLogUrl;
    if (auto error = readReply (answer.text, options.runningVersion, read, changeLogUrl); error.isNotEmpty())
        return error;

    // A change log that cannot be read leaves the notice without one.
    if (read.newVersionAvailable && changeLogUrl.isNotEmpty())
        read.changeLogText = fetchText (juce::URL (changeLogUrl), maxChangeLogBytes, options).text;

    reply = std::move (read); // juce::URL's copy assignment hands memcpy a null pointer
    return {};
}
} // namespace zq
