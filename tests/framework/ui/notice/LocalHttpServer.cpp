/*
 * Accepts one connection at a time on a background thread, reads the request's headers, notes its
 * target and sends back what was set for that path. The test's thread sets answers and reads the
 * request list while the server thread runs, so one mutex guards both maps and the list. A hanging
 * answer keeps the thread, and with it later connections, waiting until the destructor signals
 * `stopping`.
 */
#include "tests/framework/ui/notice/LocalHttpServer.h"

#include <memory>

namespace qmtest
{
LocalHttpServer::LocalHttpServer()
    : juce::Thread ("local http server")
{
    // Port 0 lets the system pick a free one. If that fails, the port stays 0 and no thread
    // starts, which isRunning() reports.
    if (listener.createListener (0, "127.0.0.1"))
    {
        port = listener.getBoundPort();
        startThread();
    }
}

LocalHttpServer::~LocalHttpServer()
{
    // The flag goes first, so that run() sees it as soon as either wait is released below.
    signalThreadShouldExit();
    stopping.signal(); // releases a hanging answer
    listener.close();  // JUCE connects to itself to wake the waiting accept
    stopThread (5000);
}

juce::String LocalHttpServer::url (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

void LocalHttpServer::answer (const juce::String& path, const Response& response)
{
    const std::lock_guard<std::mutex> lock (mutex);
    responses[path] = response;
}

void LocalHttpServer::redirect (const juce::String& path, int status, const juce::String& location)
{
    // One lock for both maps, so a request never meets the status without its location.
    const std::lock_guard<std::mutex> lock (mutex);
    responses[path] = Response{status, ""};
    locations[path] = location.toStdString();
}

std::vector<juce::String> LocalHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return requests;
}

void LocalHttpServer::run()
{
    while (!threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr || threadShouldExit())
            break;
        serve_ (*client);
    }
}

void LocalHttpServer::serve_ (juce::StreamingSocket& client)
{
    std::string request;
    char buffer[1024];
    // Reads in pieces, as the headers may arrive in several; the size limit ends a request that
    // never sends the blank line.
    while (request.find ("\r\n\r\n") == std::string::npos && request.size() < 65536)
    {
        if (client.waitUntilReady (true, 2000) != 1)
            return;
        const int got = client.read (buffer, sizeof (buffer), false);
        if (got <= 0)
            return;
        request.append (buffer, static_cast<size_t> (got));
    }

    // "GET /path?query HTTP/1.1"
    const auto firstLine = juce::String (request.substr (0, request.find ("\r\n")));
    // For "GET /check?product=3002 HTTP/1.1" this is "/check?product=3002", looked up below as
    // "/check".
    const auto target =
        firstLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    Response response{404, "not found"};
    std::string location;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Noted before a hang, so tests can wait for the request's arrival in getRequests().
        requests.push_back (target);
        const auto path = target.upToFirstOccurrenceOf ("?", false, false);
        if (auto found = responses.find (path); found != responses.end())
            response = found->second;
        if (auto found = locations.find (path); found != locations.end())
            location = found->second;
    }

    if (response.hang)
    {
        stopping.wait (-1);
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string (response.status) + " Answer\r\nConnection: close\r\n";
    if (!location.empty())
        head += "Location: " + location + "\r\n";
    if (response.sendLength)
        head += "Content-Length: " + std::to_string (response.body.size()) + "\r\n";
    const auto whole = head + "\r\n" + response.body;
    // One send may take only part of it.
    for (size_t sent = 0; sent < whole.size();)
    {
        if (client.waitUntilReady (false, 5000) != 1)
            return;
        const int n = client.write (whole.data() + sent, static_cast<int> (whole.size() - sent));
        if (n <= 0)
            return;
        sent += static_cast<size_t> (n);
    }
}
} // namespace qmtest
