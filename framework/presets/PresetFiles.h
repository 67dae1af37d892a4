#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace zq
{
class PreferencesSet;

/** The preset library's exchange files, for every part of the program that reads or writes
    them: ".qkp" files hold one "preset" element, ".qkb" files one "bank" element, both as an
    XML document. What is read is outside input and goes through OutsideXml's checks; what is
    written replaces its file whole. Which elements the library then takes is its own affair
    (PresetManager's validate and import operations). Any thread; nothing here keeps state. */
namespace PresetFiles
{
constexpr const char* presetExtension = ".qkp";
constexpr const char* bankExtension = ".qkb";
constexpr const char* presetPattern = "*.qkp";
constexpr const char* bankPattern = "*.qkb";

/** The text from the last "." of a path's file name on (".qkb"), empty when the name has none. */
juce::String extensionOf (const juce::String& path);

/** Whether the path's extension is the given one, in any case (A.QKB is a bank file). */
bool hasExtension (const juce::String& path, const char* extension);

/** The file with the extension added when its name has none. */
juce::File withDefaultExtension (const juce::File& file, const char* extension);

/** A preset's or bank's name as the name of its file in a folder, never a path: control
    characters and line breaks dropped, made legal by JUCE's rule, "Untitled" when nothing is
    left, cut to what a file system takes (255 bytes), with the extension. */
juce::String fileNameFor (const juce::String& name, const char* extension);

/** The element a ".qkp" file holds; null when the file is refused or is not XML. */
std::unique_ptr<juce::XmlElement> readPreset (const juce::File& file);

/** The element a ".qkb" file holds, refused as well when one of its presets carries an index
    beyond what the library imports (the library would otherwise allocate that many slots). */
std::unique_ptr<juce::XmlElement> readBank (const juce::File& file);

/** The same two readers for clipboard text. */
std::unique_ptr<juce::XmlElement> readPresetText (const juce::String& text);
std::unique_ptr<juce::XmlElement> readBankText (const juce::String& text);

/** The same check on a bank element from elsewhere (the factory library): null when refused. */
std::unique_ptr<juce::XmlElement> checkedBank (std::unique_ptr<juce::XmlElement> bank);

/** Writes the element as an XML document in UTF-8 with the standard declaration, replacing the
    file only once the whole document is written: a failed write leaves the old file as it was.
    False for a folder at that name and for every failed write. */
bool write (const juce::XmlElement& element, const juce::File& file);

/** A folder the exchange's choosers start in and store back, a full path held in a text
    preference. The bank-and-preset panel and the burger menu keep one each; how they differ is
    said by their values of this, and nowhere else. Message thread (the preference set's). */
struct RememberedFolder
{
    int preference;
    /** Where the choosers start without a usable stored folder: the first of these that is a
        folder, else the last one. */
    juce::Array<juce::File::SpecialLocationType> fallbacks;
    /** A stored path that names no folder now is passed over (for the chooser only: the
        preference keeps it). Otherwise any absolute path is taken as it is. */
    bool onlyExistingFolders;
    /** Storing a folder tells the preference's listeners. It is always saved at once. */
    bool notifies;

    /** Without a preference set, the fallback. */
    juce::File startFolder (const PreferencesSet* preferences) const;
    void remember (PreferencesSet* preferences, const juce::File& folder) const;
};
} // namespace PresetFiles
} // namespace zq
