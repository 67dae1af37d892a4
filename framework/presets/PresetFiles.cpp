/*
 * Turns exchange files and clipboard text into XML elements and writes elements back to disk. Both
 * kinds of input pass through OutsideXml, and banks then also go through checkedBank, which limits
 * the preset indexes. Readers hand back a null element on refusal and drop the reason. The rest
 * deals with paths: extensions, file names made from free text, and the folder a chooser starts
 * in, which lives in the caller's preference set.
 */
#include "framework/presets/PresetFiles.h"

#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/runtime/SafeFiles.h"

namespace zq::PresetFiles
{
namespace
{
constexpr size_t maxFileNameBytes = 255; // what ext4, APFS and most other file systems take

bool acceptsAllIndexes (const juce::XmlElement& bank)
{
    // Read as 64 bits so that a huge index cannot wrap into range: 4294967296 stays itself, where
    // 32 bits would make it 0. Negative indexes pass here and are left to the import.
    for (auto* child : bank.getChildIterator())
        if ((child->getTagName() == "preset") && child->hasAttribute ("index") &&
            child->getStringAttribute ("index").trim().getLargeIntValue() >=
                PresetManager::maxImportedPresetsPerBank)
            return false;
    return true;
}

std::unique_ptr<juce::XmlElement> readElement (const juce::File& file)
{
    juce::String error;
    return OutsideXml::readFile (file, error);
}

std::unique_ptr<juce::XmlElement> parseElement (const juce::String& text)
{
    juce::String error;
    return OutsideXml::parseText (text, error);
}
} // namespace

juce::String extensionOf (const juce::String& path)
{
    // Only the file name is searched, so a dot in a folder does not count: "/a.b/c" has no
    // extension.
    const auto name = juce::File::createFileWithoutCheckingPath (path).getFileName();
    const auto dot = name.lastIndexOfChar ('.');
    return dot < 0 ? juce::String() : name.substring (dot);
}

bool hasExtension (const juce::String& path, const char* extension)
{
    return extensionOf (path).equalsIgnoreCase (extension);
}

juce::File withDefaultExtension (const juce::File& file, const char* extension)
{
    // Anything after a last dot counts as an extension, so "Lead 1.5" keeps its name unchanged.
    return extensionOf (file.getFullPathName()).isEmpty() ? file.withFileExtension (extension) : file;
}

juce::String fileNameFor (const juce::String& name, const char* extension)
{
    // JUCE's legal-file-name rule drops the separators and reserved characters but keeps
    // control characters and line breaks, which a name from another program may hold.
    juce::String printable;
    for (auto c : name)
        if (c >= 0x20 && !(c >= 0x7f && c < 0xa0) && c != 0x2028 && c != 0x2029)
            printable += c;
    auto legal = juce::File::createLegalFileName (printable);
    if (legal.isEmpty())
        legal = "Untitled";
    const auto extensionBytes = juce::String (extension).getNumBytesAsUTF8();
    // Counted in bytes but cut by whole characters, so no UTF-8 sequence is split. With ".qkp" 251
    // bytes remain for the name: 130 two-byte letters are cut to 125, which take 250.
    while (legal.getNumBytesAsUTF8() + extensionBytes > maxFileNameBytes)
        legal = legal.dropLastCharacters (1);
    return legal + extension;
}

std::unique_ptr<juce::XmlElement> checkedBank (std::unique_ptr<juce::XmlElement> bank)
{
    // A null from a failed read passes through unchanged, so readers can chain this without a test
    // of their own.
    if (bank != nullptr && !acceptsAllIndexes (*bank))
        return {};
    return bank;
}

std::unique_ptr<juce::XmlElement> readPreset (const juce::File& file)
{
    return readElement (file);
}

std::unique_ptr<juce::XmlElement> readBank (const juce::File& file)
{
    return checkedBank (readElement (file));
}

std::unique_ptr<juce::XmlElement> readPresetText (const juce::String& text)
{
    return parseElement (text);
}

std::unique_ptr<juce::XmlElement> readBankText (const juce::String& text)
{
    return checkedBank (parseElement (text));
}

bool write (const juce::XmlElement& element, const juce::File& file)
{
    if (file.isDirectory())
        return false;
    // Kept in a local because toRawUTF8 points into this string, which must outlive the write.
    const auto text = element.toString();
    return replaceFileWhole (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::File RememberedFolder::startFolder (const PreferencesSet* preferences) const
{
    if (preferences != nullptr)
    {
        const auto stored = preferences->getValue (preference).toString();
        // Tested before a File is built from the text, since JUCE's File expects an absolute path.
        // An empty preference fails here too and leads to the fallbacks.
        if (juce::File::isAbsolutePath (stored) &&
            (!onlyExistingFolders || juce::File (stored).isDirectory()))
            return juce::File (stored);
    }
    for (const auto location : fallbacks)
        if (const auto folder = juce::File::getSpecialLocation (location);
            folder.isDirectory() || location == fallbacks.getLast())
            return folder;
    // Reached only when the list of fallbacks is empty, as its last entry is returned even if it
    // is no folder.
    return {};
}

void RememberedFolder::remember (PreferencesSet* preferences, const juce::File& folder) const
{
    if (preferences != nullptr)
        preferences->setValue (preference, folder.getFullPathName(), PreferencesSet::saveAtOnce, notifies);
}
} // namespace zq::PresetFiles
