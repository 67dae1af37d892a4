// libFuzzer target: arbitrary bytes read as a preset or bank file, as the panel and the toolbar
// read files and clipboard text. Whatever the bytes, nothing may crash, and a preset that was
// accepted must survive being written out and read back.
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetManager.h"
#include "support/JuceAssertionWatch.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
const juce::String product = "Quib MORVIKET";

void mustHold (bool condition)
{
    if (!condition)
        __builtin_trap();
}

// MemoryBlock's own comparison hands memcmp null pointers for empty blocks.
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() &&
           (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

void checkPreset (const zq::PresetManager& reader, const zq::PresetData& preset)
{
    for (const bool inlineXml : {false, true})
    {
        juce::String error;
        auto text = zq::OutsideXml::toText (*zq::PresetManager::createPresetXml (preset, inlineXml));
        auto again = reader.parsePresetXml (zq::OutsideXml::parseText (text, error), {});
        mustHold (again.has_value());
        if (!inlineXml)
            mustHold (sameBytes (again->content, preset.content) && again->flag == preset.flag);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // A failed JUCE assertion is a finding: the input that hit it is kept.
    qmtest::juceAssertions::report (
        [] (const std::string& assertion)
        {
            std::fprintf (stderr, "%s\n", assertion.c_str());
            __builtin_trap();
        });
    // JUCE goes at exit, after the readers below: nothing is left for its leak checks.
    juce::initialiseJuce_GUI();
    std::atexit ([] { juce::shutdownJuce_GUI(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const zq::PresetManager variableSize (product, 0, {});
    static const zq::PresetManager fixedSize (product, 8, {});

    juce::String error;
    auto element = zq::OutsideXml::parseBytes (data, size, error);
    if (element == nullptr)
        return 0;

    if (auto preset = variableSize.parsePresetXml (std::make_unique<juce::XmlElement> (*element), {}))
        checkPreset (variableSize, *preset);

    for (const auto* reader : {&variableSize, &fixedSize})
        if (auto bank = reader->parseBankXml (std::make_unique<juce::XmlElement> (*element), {}, 0))
            for (const auto& [index, preset] : bank->presets)
            {
                mustHold (index >= 0 &&
                          index < (reader == &fixedSize ? 8 : zq::PresetManager::maxImportedPresetsPerBank));
                checkPreset (*reader, preset);
            }
    return 0;
}
