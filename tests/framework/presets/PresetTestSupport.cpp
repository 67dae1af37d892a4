/*
 * Builds fixtures for the preset tests and flattens a library's banks and presets into one-line
 * texts, so that a test can compare a whole list with a single string.
 */
#include "tests/framework/presets/PresetTestSupport.h"

#include "framework/presets/OutsideXml.h"

namespace presettest
{
juce::MemoryBlock stateContent (const juce::String& marker)
{
    juce::XmlElement state ("state");
    state.setAttribute ("marker", marker);
    state.createNewChildElement ("setup")->setAttribute ("gain", 0.5);
    return zq::OutsideXml::toBinary (state);
}

juce::String presetNames (const zq::PresetManager& m, int bank)
{
    // Slots holding "one", nothing and "two" give "one - two": the dash keeps later presets at
    // their position.
    juce::StringArray names;
    for (int p = 0; p < m.getNumPresets (bank); ++p)
        names.add (m.isPresetEmpty (bank, p) ? juce::String ("-") : m.getPresetName (bank, p));
    return names.joinIntoString (" ");
}

juce::String bankNames (const zq::PresetManager& m)
{
    juce::StringArray names;
    for (int b = 0; b < m.getNumBanks(); ++b)
        names.add (m.getBankName (b));
    return names.joinIntoString (" ");
}

std::unique_ptr<zq::PresetManager> makeLibrary (const juce::File& file, int presetsPerBank)
{
    EXPECT_TRUE (zq::PresetManager::createDatabase (file));
    auto m = std::make_unique<zq::PresetManager> (product, presetsPerBank, file);
    // A failed expectation does not end the function, so the manager is returned even if it did
    // not open.
    EXPECT_TRUE (m->open (true, false));
    return m;
}
} // namespace presettest
