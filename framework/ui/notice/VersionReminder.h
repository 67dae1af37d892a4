#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace zq
{
/** "versioncheck.xml" in the user folder: for each latest version the update service named, the
    earliest time (milliseconds since 1970) the new-version notice may be shown again, -1 for
    never. A JUCE properties file in XML form, written only when its object is destroyed; JUCE
    writes a temporary file beside it and renames that over it, so the file is replaced whole.
    Any one thread at a time per object. */
class VersionReminder
{
public:
    static constexpr juce::int64 postponeMs = 86400000; // "Not now": one day

    /** "nextUpdateFrom_" + the running version + "_To_" + the latest version. */
    static juce::String keyFor (const juce::String& latestVersion);

    /** The file, read now (missing or unreadable: empty); no automatic saving. */
    static std::unique_ptr<juce::PropertiesFile> open (const juce::File& settingsFile);

    /** Whether the notice for that version may show at `nowMs`: the stored time is 0 or more
        (missing or not a number counts as 0) and has come. */
    static bool isDue (const juce::PropertiesFile&, const juce::String& latestVersion, juce::int64 nowMs);

    static void postpone (juce::PropertiesFile&, const juce::String& latestVersion, juce::int64 nowMs);
    static void skip (juce::PropertiesFile&, const juce::String& latestVersion);
};
} // namespace zq
