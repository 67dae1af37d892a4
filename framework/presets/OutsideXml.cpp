#include "framework/presets/OutsideXml.h"

#include "framework/presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zq::OutsideXml
{
namespace
{
bool startsWith (juce::String::CharPointerType p, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++p)
        if (*p != (juce::juce_wchar) (unsigned char)*prefix)
            return false;
    return true;
}

// Moves p past the next occurrence of terminator, or to the end of the text.
void skipPast (juce::String::CharPointerType& p, const char* terminator)
{
    while (!p.isEmpty() && !startsWith (p, terminator))
        ++p;
    for (auto* t = terminator; *t != 0 && !p.isEmpty(); ++t)
        ++p;
}

// The deepest element nesting the parser would recurse into. It follows the parser's own view
// of the text (comments, CDATA, processing instructions and quoted attribute values hold no
// tags) and counts anything else after "<" as an opening tag, so it never counts too few.
int nestingDepth (const juce::String& text)
{
    auto p = text.getCharPointer();
    int depth = 0, deepest = 0;
    while (!p.isEmpty())
    {
        if (p.getAndAdvance() != '<')
            continue;

        if (startsWith (p, "!--"))
            skipPast (p, "-->");
        else if (startsWith (p, "![CDATA["))
            skipPast (p, "]]>");
        else if (*p == '?')
            skipPast (p, "?>");
        else if (*p == '/')
        {
            --depth;
            skipPast (p, ">");
        }
        else
        {
            deepest = juce::jmax (deepest, ++depth);
            juce::juce_wchar previous = 0;
            while (!p.isEmpty())
            {
                const auto c = p.getAndAdvance();
                if (c == '"' || c == '\'')
                {
                    while (!p.isEmpty() && p.getAndAdvance() != c)
                    {
                    }
                }
                else if (c == '>')
                {
                    if (previous == '/')
                        --depth;
                    break;
                }
                previous = c;
            }
        }
    }
    return deepest;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::String& error)
{
    if (text.getNumBytesAsUTF8() > (size_t)PresetManager::maxExchangeTextBytes)
    {
        error = "The data is too large";
        return {};
    }
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
    {
        error = "Document type and entity declarations are not accepted";
        return {};
    }
    if (nestingDepth (text) > maxNestingDepth)
    {
        error = "The elements are nested too deeply";
        return {};
    }

    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();
    if (element == nullptr)
        error = "Not a valid XML document: " + document.getLastParseError();
    else
        error.clear();
    return element;
}

std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t size, juce::String& error)
{
    if (size > (size_t)PresetManager::maxExchangeTextBytes)
    {
        error = "The data is too large";
        return {};
    }

    auto* bytes = static_cast<const char*> (data);
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }
    if (size > 0 && (std::memchr (bytes, 0, size) != nullptr ||
                     !juce::CharPointer_UTF8::isValidString (bytes, (int)size)))
    {
        error = "The data is not UTF-8 text";
        return {};
    }
    return parseText (juce::String::fromUTF8 (bytes, (int)size), error);
}

std::unique_ptr<juce::XmlElement> readFile (const juce::File& file, juce::String& error)
{
    if (!file.existsAsFile())
    {
        error = "The file does not exist";
        return {};
    }
    if (file.getSize() > PresetManager::maxExchangeTextBytes)
    {
        error = "The data is too large";
        return {};
    }

    juce::MemoryBlock bytes;
    juce::FileInputStream stream (file);
    if (!stream.openedOk() || stream.readIntoMemoryBlock (bytes, PresetManager::maxExchangeTextBytes + 1) >
                                  PresetManager::maxExchangeTextBytes)
    {
        error = stream.openedOk() ? "The data is too large" : "The file cannot be read";
        return {};
    }
    return parseBytes (bytes.getData(), bytes.getSize(), error);
}

bool writeFile (const juce::XmlElement& element, const juce::File& file)
{
    return element.writeTo (file);
}

juce::String toText (const juce::XmlElement& element)
{
    return element.toString();
}

std::unique_ptr<juce::XmlElement> fromBinary (const juce::MemoryBlock& block)
{
    // JUCE's form: the magic number, the text's length (both little-endian 32-bit), the text.
    constexpr juce::uint32 magic = 0x21324356;
    if (block.getSize() <= 8 || juce::ByteOrder::littleEndianInt (block.getData()) != magic)
        return {};

    const auto length =
        (size_t)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));
    auto* text = static_cast<const char*> (block.getData()) + 8;
    auto size = juce::jmin (block.getSize() - 8, length);
    // The text ends at its terminating zero, as JUCE reads it.
    if (const auto* end = static_cast<const char*> (std::memchr (text, 0, size)))
        size = (size_t)(end - text);
    if (size == 0)
        return {};

    juce::String error;
    return parseBytes (text, size, error);
}

juce::MemoryBlock toBinary (const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);
    return block;
}
} // namespace zq::OutsideXml
