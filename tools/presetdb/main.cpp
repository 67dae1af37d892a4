// presetdb: builds a preset database from the preset and bank files kept in the repository.
//
//   presetdb --output FILE [--product NAME] [--presets-per-bank N] [--version-code N] INPUT...
//
// Each INPUT is a bank file (".qkb"), which becomes one bank, or a folder, which becomes one bank
// named after the folder holding its preset files (".qkp") in file-name order. Banks follow the
// order of the inputs. The database's user_version is set to the version code, so that a user
// library copied from it does not merge the same banks again.
//
// The library drops faulty entries of a bank one by one and accepts the rest, which is right for
// a user's import but would ship a factory library with presets missing. So everything is checked
// here first and any fault fails the build with its reason: a bank entry that is not a preset,
// has a missing, malformed, repeated or out-of-range index, belongs to another product, or has
// content that is not a preset state (not canonical base 64, empty, or without an effect). Only
// regular files are read; the output is never one of the inputs and replaces only a regular file,
// by a rename once the database is complete.
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/ProductIdentity.h"
#include "framework/runtime/Utilities.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>

namespace
{
struct Options
{
    juce::File output;
    juce::String product = zq::productDisplayName;
    int presetsPerBank = 0;
    int versionCode = zq::PresetManager::currentVersionCode;
    juce::Array<juce::File> inputs;
};

const char* const usage =
    "usage: presetdb --output FILE [--product NAME] [--presets-per-bank N] "
    "[--version-code N] INPUT...\n"
    "  INPUT: a bank file (.qkb), or a folder of preset files (.qkp) that becomes one bank\n";

// A whole decimal number from min to max; anything else is an error naming the option and the range.
bool parseNumber (const juce::String& option, const juce::String& text, juce::int64 min, juce::int64 max,
                  int& target, juce::String& error)
{
    const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    const bool wellFormed =
        digits.isNotEmpty() && digits.length() <= 12 && digits.containsOnly ("0123456789");
    const auto value = wellFormed ? text.getLargeIntValue() : 0;
    if (!wellFormed || value < min || value > max)
    {
        error = option + " needs a whole number from " + juce::String (min) + " to " + juce::String (max) +
                ", not \"" + text + "\"";
        return false;
    }
    target = (int)value;
    return true;
}

bool parseArguments (const juce::StringArray& args, Options& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return {};
            }
            return args[++i];
        };

        if (arg == "--output")
        {
            const auto path = value();
            if (path.isNotEmpty())
                options.output = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        }
        else if (arg == "--product")
            options.product = value();
        else if (arg == "--presets-per-bank")
            parseNumber (arg, value(), 0, zq::PresetManager::maxImportedPresetsPerBank,
                         options.presetsPerBank, error);
        else if (arg == "--version-code")
            parseNumber (arg, value(), 0, std::numeric_limits<int>::max(), options.versionCode, error);
        else if (arg.startsWith ("--"))
            error = "unknown option " + arg;
        else
            options.inputs.add (juce::File::getCurrentWorkingDirectory().getChildFile (arg));

        if (error.isNotEmpty())
            return false;
    }
    if (options.output == juce::File())
        error = "no --output given";
    else if (options.inputs.isEmpty())
        error = "no input given";
    else if (options.product.isEmpty())
        error = "--product needs a name";
    return error.isEmpty();
}

bool isRegularFile (const juce::File& file)
{
    struct stat info = {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

// Reads an exchange file, which must be a regular file: a FIFO or a device would block or never end.
std::unique_ptr<juce::XmlElement> readExchangeFile (const juce::File& file, juce::String& error)
{
    if (!file.exists())
    {
        error = "the file does not exist";
        return {};
    }
    if (!isRegularFile (file))
    {
        error = "not a regular file";
        return {};
    }
    return zq::OutsideXml::readFile (file, error);
}

// The output must not be one of the inputs (or lie in an input folder's place), nor anything but a
// regular file where it already exists.
bool checkOutput (const Options& options, juce::String& error)
{
    const auto output = options.output.getLinkedTarget();
    for (const auto& input : options.inputs)
        if (input.getLinkedTarget() == output)
        {
            error = "--output is the input " + input.getFullPathName();
            return false;
        }
    struct stat info = {};
    if (::lstat (options.output.getFullPathName().toRawUTF8(), &info) == 0 && !S_ISREG (info.st_mode))
    {
        error = "--output exists and is not a regular file: " + options.output.getFullPathName();
        return false;
    }
    return true;
}

// A preset's content must be a state the product can load: JUCE's binary XML form, whose root
// holds the "effect" element that every setup writes.
juce::String checkState (const juce::XmlElement& state)
{
    const auto* effect = state.getChildByName ("effect");
    if (effect == nullptr || effect->getStringAttribute ("id").isEmpty())
        return "its state <" + state.getTagName() + "> holds no effect";
    return {};
}

juce::String checkPresetContent (const juce::XmlElement& preset)
{
    if (preset.hasAttribute ("content"))
    {
        const auto text = preset.getStringAttribute ("content");
        if (text.isEmpty())
            return "its content is empty";
        const auto bytes = zq::base64Decode (text);
        if (zq::base64Encode (bytes) != text)
            return "its content is not base 64";
        const auto state = zq::OutsideXml::fromBinary (bytes);
        if (state == nullptr)
            return "its content is not a preset state";
        return checkState (*state);
    }
    if (preset.getNumChildElements() == 0)
        return "it has no content";
    if (preset.getNumChildElements() > 1)
        return "it has more than one state";
    return checkState (*preset.getFirstChildElement());
}

juce::String checkPreset (const zq::PresetManager& library, const juce::XmlElement& preset)
{
    if (!library.validatePresetXml (&preset))
        return "not a valid preset for " + library.getProductName();
    return checkPresetContent (preset);
}

// Everything the library would drop from a bank in silence, as the first fault found.
juce::String checkBank (const zq::PresetManager& library, const juce::XmlElement& bank)
{
    std::set<int> indexes;
    const int slots = library.getPresetsPerBank() > 0 ? library.getPresetsPerBank()
                                                      : zq::PresetManager::maxImportedPresetsPerBank;
    int position = 0;
    for (const auto* child : bank.getChildIterator())
    {
        ++position;
        const auto where = "entry " + juce::String (position) + " <" + child->getTagName() + ">";
        if (child->isTextElement())
            continue;
        if (!child->hasTagName ("preset"))
            return where + " is not a preset";
        const auto indexText = child->getStringAttribute ("index");
        if (!child->hasAttribute ("index"))
            return where + " has no index";
        if (indexText.isEmpty() || indexText.length() > 9 || !indexText.containsOnly ("0123456789"))
            return where + " has the index \"" + indexText + "\", not a whole number";
        const int index = indexText.getIntValue();
        if (index >= slots)
            return where + " has the index " + indexText + ", beyond the bank's " + juce::String (slots) +
                   " slots";
        if (!indexes.insert (index).second)
            return where + " repeats the index " + indexText;
        if (const auto error = checkPreset (library, *child); error.isNotEmpty())
            return where + ": " + error;
    }
    return {};
}
bool addBankFile (zq::PresetManager& library, const juce::File& file, juce::String& error)
{
    auto element = readExchangeFile (file, error);
    if (element == nullptr)
        return false;
    if (!library.validateBankXml (element.get()))
    {
        error = "not a valid bank for " + library.getProductName();
        return false;
    }
    error = checkBank (library, *element);
    if (error.isNotEmpty())
        return false;
    const int presets = element->getNumChildElements();
    if (!library.importBank (-1, std::move (element), file.getFileNameWithoutExtension(), false))
    {
        error = "the bank cannot be added";
        return false;
    }
    // Whatever the checks above missed, the library must have taken every entry.
    int stored = 0;
    const int bank = library.getNumBanks() - 1;
    for (int slot = 0; slot < library.getNumPresets (bank); ++slot)
        stored += library.isPresetEmpty (bank, slot) ? 0 : 1;
    if (stored != presets)
    {
        error =
            "the library took " + juce::String (stored) + " of its " + juce::String (presets) + " presets";
        return false;
    }
    return true;
}

bool addPresetFolder (zq::PresetManager& library, const juce::File& folder, juce::String& error)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.qkp");
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });

    if (library.getPresetsPerBank() > 0 && files.size() > library.getPresetsPerBank())
    {
        error = juce::String (files.size()) + " preset files, more than the bank's " +
                juce::String (library.getPresetsPerBank()) + " slots";
        return false;
    }
    if (!library.insertBank (-1, folder.getFileName(), {}, false))
    {
        error = "the bank cannot be added";
        return false;
    }
    const auto bank = library.getNumBanks() - 1;
    for (int slot = 0; slot < files.size(); ++slot)
    {
        const auto& file = files.getReference (slot);
        auto element = readExchangeFile (file, error);
        if (element != nullptr)
            error = checkPreset (library, *element);
        if (error.isNotEmpty())
        {
            error = file.getFileName() + ": " + error;
            return false;
        }
        const bool insert = library.getPresetsPerBank() <= 0;
        if (!library.importPreset (insert, bank, slot, std::move (element),
                                   file.getFileNameWithoutExtension(), false))
        {
            error = file.getFileName() + ": the preset cannot be added";
            return false;
        }
    }
    return true;
}

bool setUserVersion (const juce::File& file, int versionCode)
{
    sqlite3* db = nullptr;
    const auto sql = "PRAGMA user_version = " + juce::String (versionCode);
    bool done = sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                    SQLITE_OK &&
                sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
    done = sqlite3_close (db) == SQLITE_OK && done;
    return done;
}

bool build (const Options& options, juce::String& error)
{
    if (!checkOutput (options, error))
        return false;
    const auto building = options.output.getSiblingFile (options.output.getFileName() + ".building");
    building.deleteFile();
    if (!zq::PresetManager::createDatabase (building))
    {
        error = "cannot create " + building.getFullPathName();
        return false;
    }

    bool built = true;
    {
        zq::PresetManager library (options.product, options.presetsPerBank, building);
        built = library.open (true, false);
        for (const auto& input : options.inputs)
        {
            if (!built)
                break;
            built = input.isDirectory() ? addPresetFolder (library, input, error)
                                        : addBankFile (library, input, error);
            if (!built)
                error = input.getFullPathName() + ": " + error;
        }
    }
    built = built && setUserVersion (building, options.versionCode) &&
            std::rename (building.getFullPathName().toRawUTF8(),
                         options.output.getFullPathName().toRawUTF8()) == 0;
    if (!built)
    {
        if (error.isEmpty())
            error = "cannot write " + options.output.getFullPathName();
        building.deleteFile();
    }
    return built;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    juce::String error;
    if (!parseArguments (args, options, error))
    {
        std::cerr << "presetdb: " << error << "\n" << usage;
        return 2;
    }
    if (!build (options, error))
    {
        std::cerr << "presetdb: " << error << "\n";
        return 1;
    }
    return 0;
}
