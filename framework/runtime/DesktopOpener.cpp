#include "framework/runtime/DesktopOpener.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace zq::platform
{
namespace
{
#if JUCE_MAC
constexpr const char* openerName = "open";
#else
constexpr const char* openerName = "xdg-open";
#endif

// Handlers still running; each finished one is reaped (waited for) at the next call.
struct StartedHandlers
{
    std::mutex mutex;
    std::vector<std::unique_ptr<juce::ChildProcess>> running;

    void add (std::unique_ptr<juce::ChildProcess> process)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        running.erase (
            std::remove_if (running.begin(), running.end(), [] (auto& p) { return !p->isRunning(); }),
            running.end());
        running.push_back (std::move (process));
    }
};

StartedHandlers& startedHandlers()
{
    static StartedHandlers instance;
    return instance;
}

bool startOpener (const juce::StringArray& options, const juce::String& target)
{
    // A target that begins with "-" would read as one of the handler's options.
    if (target.isEmpty() || target.startsWithChar ('-'))
        return false;

    const auto opener = findDesktopOpener();
    if (opener == juce::File())
        return false;

    juce::StringArray arguments{opener.getFullPathName()};
    arguments.addArray (options);
    arguments.add (target);

    auto process = std::make_unique<juce::ChildProcess>();
    // No pipes: nobody reads the handler's output, and a full pipe would stall it.
    if (!process->start (arguments, 0))
        return false;

    startedHandlers().add (std::move (process));
    return true;
}
} // namespace

juce::File findDesktopOpener()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
    {
        // An empty or relative entry would look in the working folder.
        if (!juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile (openerName);
        if (candidate.existsAsFile() && candidate.hasReadAccess())
            return candidate;
    }
    return {};
}

bool openWithDesktop (const juce::String& urlOrPath)
{
    return startOpener ({}, urlOrPath);
}

bool revealInFileBrowser (const juce::File& fileOrFolder)
{
    if (fileOrFolder.isDirectory())
        return openWithDesktop (fileOrFolder.getFullPathName());
    if (!fileOrFolder.existsAsFile())
        return false;
#if JUCE_MAC
    return startOpener ({"-R"}, fileOrFolder.getFullPathName());
#else
    return openWithDesktop (fileOrFolder.getParentDirectory().getFullPathName());
#endif
}
} // namespace zq::platform
