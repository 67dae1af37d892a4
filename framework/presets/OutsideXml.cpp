#include "framework/presets/OutsideXml.h"

#include "framework/presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zq::OutsideXml
{
namespace
{
// A strict reading of the text's structure, done before JUCE's parser may see it. Only
// well-formed XML of the kind the exchange forms use passes: an optional leading declaration,
// comments, elements with quoted attributes, matching end tags, text, CDATA and the standard
// character references. Such text the parser reads exactly as this scan does, so the nesting
// it counts is the depth the parser will recurse to. Everything else is refused; the parser
// loops for ever on some of it (a processing instruction followed by text inside an element)
// and reads past the end of other (an unterminated "&#x").
class StructureCheck
{
public:
    explicit StructureCheck (const juce::String& text)
        : p (text.getCharPointer())
    {
    }

    // Why the text is refused; empty when it may be parsed.
    juce::String run()
    {
        skipSpace();
        if (startsWith ("<?xml") && !skipPast ("?>"))
            return "Unterminated XML declaration";
        if (!skipMisc())
            return error;
        if (*p != '<')
            return "No document element";
        if (!readDocumentElement())
            return error;
        if (!skipMisc() || !p.isEmpty())
            return error.isNotEmpty() ? error : juce::String ("Content after the document element");
        return {};
    }

private:
    static bool isSpace (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    static bool isNameChar (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool fail (const char* why)
    {
        error = why;
        return false;
    }

    bool startsWith (const char* prefix) const
    {
        auto q = p;
        for (; *prefix != 0; ++prefix, ++q)
            if (*q != (juce::juce_wchar) (unsigned char)*prefix)
                return false;
        return true;
    }

    // Moves past the next occurrence of terminator; false when there is none.
    bool skipPast (const char* terminator)
    {
        while (!p.isEmpty() && !startsWith (terminator))
            ++p;
        if (p.isEmpty())
            return false;
        p += (int)strlen (terminator);
        return true;
    }

    // From the opening (at p) past the closing, which is searched for only after the opening,
    // as the parser does: "<!--->" does not end the comment it opens.
    bool skipSection (const char* opening, const char* closing)
    {
        p += (int)strlen (opening);
        return skipPast (closing);
    }

    void skipSpace()
    {
        while (isSpace (*p))
            ++p;
    }

    // Space and comments outside the document element.
    bool skipMisc()
    {
        for (;;)
        {
            skipSpace();
            if (!startsWith ("<!--"))
                return true;
            if (!skipSection ("<!--", "-->"))
                return fail ("Unterminated comment");
        }
    }

    juce::String readName()
    {
        const auto start = p;
        while (isNameChar (*p))
            ++p;
        return juce::String (start, p);
    }

    // After "&": one of the five named references or a character reference of a valid code point.
    bool readReference()
    {
        ++p;
        for (auto* named : {"amp;", "quot;", "apos;", "lt;", "gt;"})
            if (startsWith (named))
            {
                p += (int)strlen (named);
                return true;
            }
        if (*p != '#')
            return fail ("Unknown entity reference");
        ++p;

        const bool hex = *p == 'x';
        if (hex)
            ++p;
        juce::int64 code = 0;
        int digits = 0;
        for (; digits < 8; ++digits, ++p)
        {
            const auto value = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                                   : (*p >= '0' && *p <= '9' ? (int)(*p - '0') : -1);
            if (value < 0)
                break;
            code = code * (hex ? 16 : 10) + value;
        }
        if (digits == 0 || *p != ';' || code < 1 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return fail ("Invalid character reference");
        ++p;
        return true;
    }

    // From "<name" to the end of its start tag; sets selfClosed.
    bool readStartTag (juce::String& name, bool& selfClosed)
    {
        ++p;
        name = readName();
        if (name.isEmpty())
            return fail ("Tag name missing");
        // JUCE's element asserts on a name XML does not allow, such as one starting with a digit.
        if (!juce::XmlElement::isValidXmlName (name))
            return fail ("Malformed tag");
        for (;;)
        {
            skipSpace();
            if (startsWith ("/>"))
            {
                p += 2;
                selfClosed = true;
                return true;
            }
            if (*p == '>')
            {
                ++p;
                selfClosed = false;
                return true;
            }
            if (!juce::XmlElement::isValidXmlName (readName()))
                return fail ("Malformed tag");
            skipSpace();
            if (*p != '=')
                return fail ("Attribute without a value");
            ++p;
            skipSpace();
            const auto quote = *p;
            if (quote != '"' && quote != '\'')
                return fail ("Attribute value without quotes");
            for (++p; *p != quote; ++p)
            {
                if (p.isEmpty() || *p == '<')
                    return fail ("Malformed attribute value");
                if (*p == '&')
                {
                    if (!readReference())
                        return false;
                    --p;
                }
            }
            ++p;
        }
    }

    bool readDocumentElement()
    {
        juce::StringArray open;
        juce::String name;
        bool selfClosed = false;
        if (!readStartTag (name, selfClosed))
            return false;
        if (!selfClosed)
            open.add (name);

        while (!open.isEmpty())
        {
            if (p.isEmpty())
                return fail ("Unterminated element");
            if (*p == '&')
            {
                if (!readReference())
                    return false;
                continue;
            }
            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (startsWith ("<!--"))
            {
                if (!skipSection ("<!--", "-->"))
                    return fail ("Unterminated comment");
            }
            else if (startsWith ("<![CDATA["))
            {
                if (!skipSection ("<![CDATA[", "]]>"))
                    return fail ("Unterminated CDATA section");
            }
            else if (startsWith ("</"))
            {
                p += 2;
                const auto closing = readName();
                skipSpace();
                if (closing != open[open.size() - 1] || *p != '>')
                    return fail ("Mismatched end tag");
                ++p;
                open.remove (open.size() - 1);
            }
            else if (startsWith ("<!") || startsWith ("<?"))
            {
                return fail ("Declarations and processing instructions are not accepted inside elements");
            }
            else
            {
                if (!readStartTag (name, selfClosed))
                    return false;
                if (!selfClosed)
                {
                    if (open.size() >= maxNestingDepth)
                        return fail ("The elements are nested too deeply");
                    open.add (name);
                }
            }
        }
        return true;
    }

    juce::String::CharPointerType p;
    juce::String error;
};

// JUCE's binary XML form: this number, the text's length (both little-endian 32-bit), the text
// and a terminating zero.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;

bool containsText (const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
        if (child->isTextElement() || containsText (*child))
            return true;
    return false;
}

// UTF-8 as the standard has it: JUCE's own check lets encoded surrogates (ED A0 80), overlong
// forms and code points above U+10FFFF through.
bool isStrictUtf8 (const unsigned char* p, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const unsigned c = p[i];
        size_t length = 0;
        unsigned lowest = 0, codePoint = 0;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        if (c >= 0xc2 && c <= 0xdf)
            length = 2, lowest = 0x80, codePoint = c & 0x1f;
        else if (c >= 0xe0 && c <= 0xef)
            length = 3, lowest = 0x800, codePoint = c & 0x0f;
        else if (c >= 0xf0 && c <= 0xf4)
            length = 4, lowest = 0x10000, codePoint = c & 0x07;
        else
            return false;
        if (size - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i + k] & 0x3fu);
        }
        if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

juce::String findRefusal (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return "Document type and entity declarations are not accepted";
    return StructureCheck (text).run();
}
} // namespace

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::String& error)
{
    if (text.getNumBytesAsUTF8() > (size_t)PresetManager::maxExchangeTextBytes)
    {
        error = "The data is too large";
        return {};
    }
    error = findRefusal (text);
    if (error.isNotEmpty())
        return {};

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
                     !isStrictUtf8 (reinterpret_cast<const unsigned char*> (bytes), size)))
    {
        error = "The data is not UTF-8 text";
        return {};
    }
    return parseText (juce::String::fromUTF8 (bytes, (int)size), error);
}

std::unique_ptr<juce::XmlElement> readFile (const juce::File& file, juce::String& error)
{
    // Opened without blocking and checked on the open descriptor: a FIFO, a device or a link to
    // one is refused before a byte is read, and nothing can be swapped in between check and read.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        error = errno == ENOENT ? "The file does not exist" : "The file cannot be read";
        return {};
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close (fd); }
    } const closer{fd};

    struct stat info
    {
    };
    if (::fstat (fd, &info) != 0 || !S_ISREG (info.st_mode))
    {
        error = "The file is not a regular file";
        return {};
    }
    if (info.st_size > PresetManager::maxExchangeTextBytes)
    {
        error = "The data is too large";
        return {};
    }

    juce::MemoryBlock bytes ((size_t)info.st_size + 1);
    size_t filled = 0;
    for (;;)
    {
        if (filled == bytes.getSize())
        {
            if (filled > (size_t)PresetManager::maxExchangeTextBytes)
            {
                error = "The data is too large";
                return {};
            }
            bytes.setSize (juce::jmin (filled * 2 + 4096, (size_t)PresetManager::maxExchangeTextBytes + 1));
        }
        const auto got = ::read (fd, static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            error = "The file cannot be read";
            return {};
        }
        if (got == 0)
            break;
        filled += (size_t)got;
    }
    if (filled > (size_t)PresetManager::maxExchangeTextBytes)
    {
        error = "The data is too large";
        return {};
    }
    return parseBytes (bytes.getData(), filled, error);
}

juce::String toText (const juce::XmlElement& element)
{
    return element.toString();
}

std::unique_ptr<juce::XmlElement> fromBinary (const juce::MemoryBlock& block)
{
    if (block.getSize() <= 8 || juce::ByteOrder::littleEndianInt (block.getData()) != binaryXmlMagic)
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
    if (!containsText (element))
    {
        juce::AudioProcessor::copyXmlToBinary (element, block);
        return block;
    }

    // JUCE's single-line writer hands a null line break to the stream for an element that
    // follows text, so such XML is written the same way but with an empty line break.
    juce::XmlElement::TextFormat format;
    format.newLineChars = "";
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int)binaryXmlMagic);
        out.writeInt (0);
        element.writeTo (out, format);
        out.writeByte (0);
    }
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32)block.getSize() - 9);
    block.copyFrom (&length, 4, 4);
    return block;
}
} // namespace zq::OutsideXml
