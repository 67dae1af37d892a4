#pragma once

// Shared by the test and benchmark programs (support/ holds what both build on; neither the
// application nor tools/ link it).

#include <functional>
#include <string>

namespace qmtest::juceAssertions
{
/** Makes every failed JUCE assertion a failure of the test or benchmark program that hit it.

    JUCE logs each one as "JUCE Assertion failure in FILE:LINE" through its current logger; in a
    release build a leak report is nothing but such a line, from juce_LeakedObjectDetector.h, at
    static destruction. Linking this file makes it JUCE's logger from before main() to the very
    end of the process: it prints every message where JUCE would (stderr) and hands each
    assertion to the program's reporter. One that comes while no reporter is set (before main()
    set one, after the program took its results, at static destruction) ends the process with
    exit status 1 when it exits, whatever main() answered. Any thread. */

/** What the program does with one assertion: JUCE's line and the thread it came on. Called on
    the asserting thread, one at a time. */
using Reporter = std::function<void (const std::string& assertion)>;

/** From now on each assertion goes to reporter; an empty one: the results are taken, later
    assertions fail the process at exit. */
void report (Reporter reporter);

/** The lines of a child process's output that are JUCE assertions, one per line. */
std::string assertionsIn (const std::string& output);
} // namespace qmtest::juceAssertions
