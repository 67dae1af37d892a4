#pragma once

#include "framework/runtime/ProductIdentity.h"

#include <juce_core/juce_core.h>

namespace zq
{
/** What the maker's update service answered, as the new-version notice uses it. */
struct UpdateReply
{
    bool newVersionAvailable = false;
    juce::String latestVersion; // 1 to 4 dot-separated numbers
    juce::URL downloadUrl;
    juce::String changeLogText; // empty when the service names no change log or it could not be read
};

/** The question to the maker's update service: one GET of the service's address with the
    product number and the running version, answered by a small JSON document, and a second GET
    of the change log it names. Everything that comes back is checked; anything out of shape is
    a failed query. Runs on a worker thread; when that thread is a juce::Thread, asking it to
    exit cancels the request in flight. */
class UpdateService
{
public:
    struct Options
    {
        juce::String baseUrl = getConfiguredBaseUrl(); // empty: no request is made
        int productNumber = 0;
        juce::String runningVersion{productVersion};
        int connectionTimeoutMs = 10000;
        int readTimeoutMs = 10000;
    };

    static constexpr int maxReplyBytes = 64 * 1024;
    static constexpr int maxChangeLogBytes = 256 * 1024;

    /** The base address the build was configured with (QM_UPDATE_SERVICE_URL); empty by default. */
    static juce::String getConfiguredBaseUrl();

    /** Asks the service. An error text, or empty with the reply filled in. A reply whose version
        is not newer than the running one answers no error and newVersionAvailable false. */
    static juce::String query (const Options& options, UpdateReply& reply);

    /** The service's JSON reply read into `reply` (without the change-log text); the change log's
        address, when the reply names one, goes to `changeLogUrl`. An error text, or empty. */
    static juce::String readReply (const juce::String& json, const juce::String& runningVersion,
                                   UpdateReply& reply, juce::String& changeLogUrl);

    /** 1 to 4 dot-separated numbers of at most 9 digits each: "1", "1.3", "2.0.1.7". */
    static bool isVersionText (const juce::String& text);

    /** An https address, well formed, with no quotes, spaces, control characters, "$" or
        backticks. Plain http is accepted only for a loopback host (127.0.0.1, localhost, [::1]):
        the seam through which tests serve replies from their own machine. */
    static bool isAcceptableUrl (const juce::String& text);
};
} // namespace zq
