/*
 * Keeps, in a properties file, one time per pair of running and latest version that decides when
 * the notice may appear. open loads the file, isDue compares the stored time with the clock, and
 * postpone and skip change the value in memory until the object is destroyed.
 */
#include "framework/ui/notice/VersionReminder.h"

#include "framework/plugin/SettingsFileCheck.h"
#include "framework/runtime/ProductIdentity.h"

namespace zq
{
juce::String VersionReminder::keyFor (const juce::String& latestVersion)
{
    // The running version is part of the key, so a "skip" stored under 1.2.0 no longer applies
    // once another version runs.
    return juce::String ("nextUpdateFrom_") + productVersion + "_To_" + latestVersion;
}

std::unique_ptr<juce::PropertiesFile> VersionReminder::open (const juce::File& settingsFile)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    // A damaged file would crash JUCE's parser or be overwritten unread: it is kept aside.
    setAsideDamagedXmlFile (settingsFile, propertiesFileRootTag);
    return std::make_unique<juce::PropertiesFile> (settingsFile, options);
}

bool VersionReminder::isDue (const juce::PropertiesFile& settings, const juce::String& latestVersion,
                             juce::int64 nowMs)
{
    const auto text = settings.getValue (keyFor (latestVersion)).trim();
    const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    // At most 18 digits always fit in 64 bits, so the conversion cannot overflow.
    const bool isNumber = digits.isNotEmpty() && digits.length() <= 18 && digits.containsOnly ("0123456789");
    const auto next = isNumber ? text.getLargeIntValue() : juce::int64 (0);
    return next >= 0 && nowMs >= next;
}

void VersionReminder::postpone (juce::PropertiesFile& settings, const juce::String& latestVersion,
                                juce::int64 nowMs)
{
    // Postponed at 1000, the notice is due again from 86401000 on, that millisecond included.
    settings.setValue (keyFor (latestVersion), juce::String (nowMs + postponeMs));
}

void VersionReminder::skip (juce::PropertiesFile& settings, const juce::String& latestVersion)
{
    settings.setValue (keyFor (latestVersion), juce::String (-1));
}
} // namespace zq
