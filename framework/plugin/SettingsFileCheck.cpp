/*
 * Decides whether a settings file can be read as XML with the expected root, and moves it aside by
 * that same test if not.
 */
#include "framework/plugin/SettingsFileCheck.h"

#include "framework/presets/OutsideXml.h"
#include "framework/runtime/SafeFiles.h"

namespace zq
{
bool isDamagedXmlFile (const juce::File& file, const juce::String& rootTag)
{
    if (!file.exists())
        return false;
    if (file.isDirectory())
        return true;
    juce::String error;
    const auto xml = OutsideXml::readFile (file, error);
    return xml == nullptr || xml->getTagName() != rootTag;
}

juce::File setAsideDamagedXmlFile (const juce::File& file, const juce::String& rootTag)
{
    const auto setAside =
        setAsideDamaged (file, [&rootTag] (const juce::File& f) { return isDamagedXmlFile (f, rootTag); });
    // An empty File means that nothing was moved, so there is nothing to report.
    if (setAside != juce::File())
        reportSetAside (file, setAside);
    return setAside;
}
} // namespace zq
