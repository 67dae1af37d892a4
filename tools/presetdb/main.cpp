// presetdb: builds a preset database from the preset and bank files kept in the repository.
//
//   presetdb --output FILE [--product NAME] [--presets-per-bank N] [--version-code N] INPUT...
//
// Each INPUT is a bank file (".qkb"), which becomes one bank, or a folder, which becomes one bank
// named after the folder holding its preset files (".qkp") in file-name order. Banks follow the
// order of the inputs. The database's user_version is set to the version code, so that a user
// library copied from it does not merge the same banks again. Any input that the library refuses
// fails the build; the output is replaced only by a complete database.
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetManager.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <sqlite3.h>

namespace
{
struct Options
{
    juce::File output;
    juce::String product = "Quib MORVIKET";
    int presetsPerBank = 0;
    int versionCode = zq::PresetManager::currentVersionCode;
    juce::Array<juce::File> inputs;
};

const char* const usage =
    "usage: presetdb --output FILE [--product NAME] [--presets-per-bank N] "
    "[--version-code N] INPUT...\n"
    "  INPUT: a bank file (.qkb), or a folder of preset files (.qkp) that becomes one bank\n";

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
        const auto number = [&] (int& target)
        {
            const auto text = value();
            if (text.isNotEmpty() && !text.containsOnly ("-0123456789"))
                error = arg + " needs a number";
            target = text.getIntValue();
        };

        if (arg == "--output")
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--product")
            options.product = value();
        else if (arg == "--presets-per-bank")
            number (options.presetsPerBank);
        else if (arg == "--version-code")
            number (options.versionCode);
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
    return error.isEmpty();
}

bool addBankFile (zq::PresetManager& library, const juce::File& file, juce::String& error)
{
    auto element = zq::OutsideXml::readFile (file, error);
    if (element == nullptr)
        return false;
    if (!library.importBank (-1, std::move (element), file.getFileNameWithoutExtension(), false))
    {
        error = "not a valid bank for this product";
        return false;
    }
    return true;
}

bool addPresetFolder (zq::PresetManager& library, const juce::File& folder, juce::String& error)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.qkp");
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });

    if (!library.insertBank (-1, folder.getFileName(), {}, false))
    {
        error = "the bank cannot be added";
        return false;
    }
    const auto bank = library.getNumBanks() - 1;
    for (int slot = 0; slot < files.size(); ++slot)
    {
        const auto& file = files.getReference (slot);
        auto element = zq::OutsideXml::readFile (file, error);
        const bool insert = library.getPresetsPerBank() <= 0;
        if (element == nullptr || !library.importPreset (insert, bank, slot, std::move (element),
                                                         file.getFileNameWithoutExtension(), false))
        {
            error = file.getFileName() + ": " +
                    (error.isNotEmpty() ? error : "not a valid preset for this product");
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
    built = built && setUserVersion (building, options.versionCode) && building.moveFileTo (options.output);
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
