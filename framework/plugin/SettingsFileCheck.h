#pragma once

#include <juce_core/juce_core.h>

namespace zq
{
/** The check every settings file of the user folder passes before JUCE reads it ("preferences.xml",
    "standalone.xml", and any XML file the program keeps there).

    JUCE's XML parser recurses once per nesting level and trusts what it reads, so one damaged file
    could crash every start; and a file JUCE cannot read would be overwritten at quit, losing what
    it held without a word. So each file is read as outside input first (framework/presets
    OutsideXml: size cap, UTF-8, no document type, a nesting bound), and one that fails is moved
    aside whole: the program then starts on its defaults. Any thread. */

/** The root element of JUCE's properties files. */
inline constexpr const char* propertiesFileRootTag = "PROPERTIES";

/** True when something stands at the name that is not an XML file with this root element and
    passing the outside-XML checks: random bytes, a half or empty file, another root, a folder. A
    missing file is not damaged. */
bool isDamagedXmlFile (const juce::File& file, const juce::String& rootTag);

/** Moves a damaged file aside as "<name>.damaged" (setAsideDamaged) and says so in one line on the
    standard error stream. Answers the set-aside copy, or none when the file was not damaged. */
juce::File setAsideDamagedXmlFile (const juce::File& file, const juce::String& rootTag);
} // namespace zq
