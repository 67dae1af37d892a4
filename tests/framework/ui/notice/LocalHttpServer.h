#pragma once

// A small HTTP server on 127.0.0.1 for tests that talk to a web service: each path answers
// what the test set for it. It lives on its own thread and ends with the object.
#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qmtest
{
class LocalHttpServer : private juce::Thread
{
public:
    struct Response
    {
        int status = 200;
        std::string body;
        bool sendLength = true; // false: no Content-Length, the end of the body is the close
        bool hang = false;      // read the request, then answer nothing until the server ends
    };

    LocalHttpServer();
    ~LocalHttpServer() override;

    bool isRunning() const { return port > 0; }
    int getPort() const { return port; }
    juce::String url (const juce::String& path) const;

    // Paths without the query; unknown paths answer 404.
    void answer (const juce::String& path, const Response& response);
    // The path answers `status` (a redirect) with a Location header and no body.
    void redirect (const juce::String& path, int status, const juce::String& location);

    // The request targets (path and query) received so far, in order.
    std::vector<juce::String> getRequests() const;

private:
    void run() override;
    void serve_ (juce::StreamingSocket& client);

    juce::StreamingSocket listener;
    int port = 0;
    juce::WaitableEvent stopping{true};
    mutable std::mutex mutex;
    std::map<juce::String, Response> responses;
    std::map<juce::String, std::string> locations;
    std::vector<juce::String> requests;
};
} // namespace qmtest
