// Makes the resource box: packs the sources of a folder and the interface typefaces into a ZIP
// archive, enciphers it with the resource box key and writes it with a header that states its
// MD5 digest. The same inputs give the same bytes: entries in a fixed order with one fixed time.
//
//   qm_box_tool --sources <folder> --font "<name>=<font file>"... --out <box> [--digest-header <file>]
#include "framework/runtime/FontData.h"
#include "framework/runtime/StreamCipher.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
// One --font argument. The name becomes the typeface name, decides the bold flag and forms the
// entry name, so "Text Bold" is stored as fonts/Text Bold.bin.
struct Font
{
    juce::String name;
    juce::File file;
};

struct Options
{
    // An empty digestHeader means that no header is written.
    juce::File sources, out, digestHeader;
    // Kept in command-line order, which is also the entry order in the archive, so swapping two
    // --font arguments changes the box and its digest.
    std::vector<Font> fonts;
};

// The characters the interface may show: Latin-1, Latin Extended-A and common punctuation.
std::vector<juce::juce_wchar> wantedCharacters()
{
    // Gives 338 distinct characters: 95 + 224 + 2 + 7 + 3 from the ranges and 7 single ones. The
    // kerning pass in writeSerialisedTypeface grows with the square of this number.
    std::vector<juce::juce_wchar> characters;
    const auto addRange = [&characters] (juce::juce_wchar first, juce::juce_wchar last)
    {
        for (auto c = first; c <= last; ++c)
            characters.push_back (c);
    };
    addRange (0x20, 0x7e);
    addRange (0xa0, 0x17f);
    addRange (0x2013, 0x2014);
    addRange (0x2018, 0x201e);
    addRange (0x2020, 0x2022);
    for (juce::juce_wchar c : {0x2026, 0x2030, 0x2039, 0x203a, 0x20ac, 0x2122, 0x2212})
        characters.push_back (c);
    return characters;
}

// The characters of `wanted` that the font really holds (FreeType maps missing ones to glyph 0).
std::vector<juce::juce_wchar> charactersInFont (const juce::MemoryBlock& fontData,
                                          const std::vector<juce::juce_wchar>& wanted)
{
    // Stays empty when FreeType cannot start or cannot open the font, so the caller handles those
    // failures like a font with none of the wanted characters.
    std::vector<juce::juce_wchar> present;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return present;
    // FreeType reads from this memory without copying it, so fontData must stay alive and
    // unchanged until FT_Done_Face.
    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (fontData.getData()),
                            static_cast<FT_Long> (fontData.getSize()), 0, &face) == 0)
    {
        // The lookups below pass Unicode code points, so they need the Unicode character map.
        FT_Select_Charmap (face, FT_ENCODING_UNICODE);
        for (auto c : wanted)
            if (FT_Get_Char_Index (face, static_cast<FT_ULong> (c)) != 0)
                present.push_back (c);
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    return present;
}

// A font file as a serialised custom typeface named `name`, glyph outlines and kerning included.
bool writeSerialisedTypeface (const Font& font, juce::MemoryBlock& result)
{
    juce::MemoryBlock fontData;
    if (!font.file.loadFileAsData (fontData))
        return false;
    const auto source = zq::createTypefaceFromFontData (fontData.getData(), fontData.getSize());
    if (source == nullptr)
        return false;
    // Asking the font file directly keeps characters it lacks out of the copy.
    const auto characters = charactersInFont (fontData, wantedCharacters());
    if (characters.empty())
        return false;

    juce::CustomTypeface copy;
    // Bold is taken from the end of the name and is case-sensitive: "Text Bold" is bold, "Bold
    // Text" is not. The space is the default character.
    copy.setCharacteristics (font.name, source->getAscent(), font.name.endsWith ("Bold"), false, ' ');

    // Runs parallel to `characters`: widths[i] is the advance of characters[i] on its own, which
    // the kerning pass subtracts.
    std::vector<float> widths;
    for (auto c : characters)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        source->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        juce::Path outline;
        // A character that yields no glyph is still added, with an empty outline.
        if (!glyphs.isEmpty())
            source->getOutlineForGlyph (glyphs.getFirst(), outline);
        // Offsets hold the start of each glyph plus the end of the last, so for a single glyph
        // offsets[1] is its advance.
        widths.push_back (offsets.size() > 1 ? offsets[1] : 0.0f);
        copy.addGlyph (c, outline, widths.back());
    }

    // Kerning is measured rather than read from the font's tables: each ordered pair is laid out,
    // and the second glyph's start is compared with the first one's own advance. If A alone is
    // 0.60 wide and V starts at 0.55 after it, the pair (A, V) gets -0.05.
    for (std::size_t a = 0; a < characters.size(); ++a)
        for (std::size_t b = 0; b < characters.size(); ++b)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            source->getGlyphPositions (juce::String::charToString (characters[a]) +
                                           juce::String::charToString (characters[b]),
                                       glyphs, offsets);
            // Two glyphs give three offsets. A pair laid out as a single glyph gives only two and
            // has no gap to measure, so it is skipped.
            if (offsets.size() > 2)
                copy.addKerningPair (characters[a], characters[b], offsets[1] - widths[a]);
        }

    // False makes the stream replace what `result` held instead of appending. The block is trimmed
    // to the written length when the stream is destroyed, so use its size only after this function
    // returns.
    juce::MemoryOutputStream out (result, false);
    return copy.writeToStream (out);
}

// Every file below the folder that is not hidden, by relative path in code-point order.
std::vector<std::pair<juce::String, juce::File>> sourceEntries (const juce::File& folder)
{
    std::vector<std::pair<juce::String, juce::File>> entries;
    for (const auto& item : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
    {
        // Forward slashes give the same entry names on every platform, and the hidden test relies
        // on them: ".x" and "a/.git/x" are dropped, "a.b/c" is kept.
        const auto path = item.getFile().getRelativePathFrom (folder).replaceCharacter ('\\', '/');
        if (!path.startsWithChar ('.') && !path.contains ("/."))
            entries.emplace_back (path, item.getFile());
    }
    // Directory iteration promises no order, so without this sort the archive bytes could differ
    // between machines.
    std::sort (entries.begin(), entries.end(),
               [] (const auto& x, const auto& y) { return x.first.compare (y.first) < 0; });
    return entries;
}

// Leaves a file with equal text untouched, so its modification time does not trigger a rebuild of
// what includes it.
bool writeIfDifferent (const juce::File& file, const juce::String& text)
{
    if (file.existsAsFile() && file.loadFileAsString() == text)
        return true;
    return file.getParentDirectory().createDirectory() && file.replaceWithText (text);
}

// Builds the whole box in memory before touching the disk, so a bad font or unreadable source
// leaves an existing box as it was. Answers the process exit code.
int makeBox (const Options& options)
{
    // One fixed local time: ZIP stores local date fields, so every machine writes the same bytes.
    const juce::Time entryTime (2020, 0, 1, 12, 0, 0, 0, true);
    juce::ZipFile::Builder builder;

    for (const auto& font : options.fonts)
    {
        juce::MemoryBlock serialised;
        if (!writeSerialisedTypeface (font, serialised))
        {
            std::cerr << "cannot convert the font " << font.file.getFullPathName() << "\n";
            return 1;
        }
        // The builder owns the stream and reads it only in writeToStream, after `serialised` is
        // gone, hence the true, which makes the stream keep its own copy. The 9 is the strongest
        // compression level.
        builder.addEntry (new juce::MemoryInputStream (serialised, true), 9, "fonts/" + font.name + ".bin",
                          entryTime);
    }

    const auto entries = sourceEntries (options.sources);
    if (entries.empty())
    {
        std::cerr << "no sources in " << options.sources.getFullPathName() << "\n";
        return 1;
    }
    for (const auto& [path, file] : entries)
    {
        juce::MemoryBlock bytes;
        if (!file.loadFileAsData (bytes))
        {
            std::cerr << "cannot read " << file.getFullPathName() << "\n";
            return 1;
        }
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 9, path, entryTime);
    }

    juce::MemoryOutputStream archive;
    if (!builder.writeToStream (archive, nullptr))
        return 1;

    // A copy of the archive, enciphered in place below, so the box is exactly as long as the ZIP.
    auto box = archive.getMemoryBlock();
    zq::StreamCipher cipher;
    cipher.setKey (zq::getResourceBoxKey(), zq::resourceBoxKeyLength, 0);
    cipher.process (box.getData(), box.getSize());

    if (!options.out.getParentDirectory().createDirectory() ||
        !options.out.replaceWithData (box.getData(), box.getSize()))
    {
        std::cerr << "cannot write " << options.out.getFullPathName() << "\n";
        return 1;
    }

    // Taken after enciphering, so it matches the file as it lies on disk and can be compared
    // without deciphering.
    const auto digest = juce::MD5 (box).toHexString();
    if (options.digestHeader != juce::File() &&
        !writeIfDifferent (options.digestHeader,
                           "#pragma once\n"
                           "// Generated by the build (tools/box): the MD5 digest of the resource box.\n\n"
                           "namespace qm_generated\n{\n"
                           "constexpr const char boxMainDigest[] = \"" +
                               digest + "\";\n} // namespace qm_generated\n"))
    {
        std::cerr << "cannot write " << options.digestHeader.getFullPathName() << "\n";
        return 1;
    }
    std::cout << options.out.getFileName() << ": " << box.getSize() << " bytes, MD5 " << digest << "\n";
    return 0;
}

// Reads flag and value pairs. A repeated --font adds a font, while for the other flags the last
// value wins. The font argument splits at its first "=", so "A=b=c" names the font A and the file
// b=c.
bool parseArguments (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i + 1 < args.size(); i += 2)
    {
        const auto& flag = args[i];
        const auto& value = args[i + 1];
        if (flag == "--sources")
            options.sources = juce::File (value);
        else if (flag == "--out")
            options.out = juce::File (value);
        else if (flag == "--digest-header")
            options.digestHeader = juce::File (value);
        else if (flag == "--font" && value.containsChar ('='))
            options.fonts.push_back ({value.upToFirstOccurrenceOf ("=", false, false),
                                      juce::File (value.fromFirstOccurrenceOf ("=", false, false))});
        else
            return false;
    }
    // The loop ignores a trailing flag without a value; the even-count test rejects it here. Fonts
    // may be absent, but the sources folder must already exist.
    return args.size() % 2 == 0 && options.sources.isDirectory() && options.out != juce::File();
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    if (!parseArguments (args, options))
    {
        std::cerr << "usage: qm_box_tool --sources <folder> --font \"<name>=<font file>\"... --out <box>"
                     " [--digest-header <file>]\n";
        // Exit code 2 marks a bad command line, 1 a failure while making the box.
        return 2;
    }

    // Keeps JUCE's GUI side initialised while makeBox works with typefaces, and shuts it down
    // after it returns.
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    return makeBox (options);
}
