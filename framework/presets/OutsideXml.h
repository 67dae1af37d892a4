#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace zq
{
/** Reading XML that comes from outside the program: the exchange files and their clipboard text
    (PresetFiles), settings files and host states.

    Everything read here is outside input. JUCE's XML parser expands entities without limit and,
    for files, resolves external ones; it also recurses once per nesting level. So the input is
    read as text first and refused when it is too large, is not UTF-8, declares a document type
    or entities, or nests elements too deeply; only then is the string parsed. */
namespace OutsideXml
{
/** Elements nested deeper than this are refused (the exchange forms need fewer than twenty). */
constexpr int maxNestingDepth = 256;

/** Parses text from outside (the clipboard). On refusal or a parse error the result is null
    and error says why. */
std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::String& error);

/** The same for raw bytes, which must be UTF-8 (an optional byte order mark is skipped). */
std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t size, juce::String& error);

/** Reads a preset or bank file; files above the size cap are refused before they are read. */
std::unique_ptr<juce::XmlElement> readFile (const juce::File& file, juce::String& error);

/** The clipboard form of an element. */
juce::String toText (const juce::XmlElement& element);

/** The XML held in JUCE's binary XML form (the plug-in state), read with the same checks; null
    when the bytes are not in that form or hold refused XML. */
std::unique_ptr<juce::XmlElement> fromBinary (const juce::MemoryBlock& block);

/** JUCE's binary XML form of the element. */
juce::MemoryBlock toBinary (const juce::XmlElement& element);
} // namespace OutsideXml
} // namespace zq
