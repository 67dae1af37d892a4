#include "support/JuceAssertionWatch.h"

#include "support/Sanitizers.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

#if QM_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace qmtest::juceAssertions
{
namespace
{
// Plain text: the watch outlives every other static of the program.
constexpr const char* assertionPrefix = "JUCE Assertion failure in ";

std::string describe (const juce::String& message, std::thread::id mainThread)
{
    auto text = message.toStdString();
    if (message.contains ("juce_LeakedObjectDetector.h"))
        text += " (JUCE's leak detector: objects of a class it checks were leaked or deleted twice;"
                " a debug build names the class)";
    if (std::this_thread::get_id() == mainThread)
        text += " on the main thread";
    else if (auto* thread = juce::Thread::getCurrentThread())
        text += " on thread \"" + thread->getThreadName().toStdString() + "\"";
    else
        text += " on a thread JUCE did not start";
    return text;
}

// Made before every other static of the program and destroyed after all of them, so that it
// hears the leak detector's reports at static destruction and can still change the exit status.
class Watch final : public juce::Logger
{
public:
    Watch() { juce::Logger::setCurrentLogger (this); }

    ~Watch() override
    {
        juce::Logger::setCurrentLogger (nullptr);
        if (unreported > 0)
        {
            std::fprintf (stderr, "FAILED: %d failed JUCE assertion(s) outside any test (see above)\n",
                          unreported);
#if QM_ADDRESS_SANITIZER
            // The exit below comes before LeakSanitizer's own check: what leaked is said here.
            __lsan_do_recoverable_leak_check();
#endif
            std::fflush (nullptr);
            std::_Exit (1);
        }
    }

    void setReporter (Reporter newReporter)
    {
        const std::lock_guard<std::recursive_mutex> hold (lock);
        reporter = std::move (newReporter);
    }

    void logMessage (const juce::String& message) override
    {
        const std::lock_guard<std::recursive_mutex> hold (lock);
        if (!message.startsWith (assertionPrefix))
        {
            // Where JUCE writes without a logger of its own.
            std::fprintf (stderr, "%s\n", message.toRawUTF8());
            std::fflush (stderr);
            return;
        }
        const auto assertion = describe (message, mainThread);
        if (reporter)
            reporter (assertion);
        else
        {
            ++unreported;
            std::fprintf (stderr, "FAILED: %s, outside any test: the program fails\n", assertion.c_str());
            std::fflush (stderr);
        }
    }

private:
    std::recursive_mutex lock;
    Reporter reporter;
    int unreported = 0;
    const std::thread::id mainThread = std::this_thread::get_id();
};

__attribute__ ((init_priority (101))) Watch watch;
} // namespace

void report (Reporter reporter)
{
    watch.setReporter (std::move (reporter));
}

std::string assertionsIn (const std::string& output)
{
    std::istringstream lines (output);
    std::string line, found;
    while (std::getline (lines, line))
        if (line.find (assertionPrefix) != std::string::npos)
            found += line + "\n";
    return found;
}
} // namespace qmtest::juceAssertions
