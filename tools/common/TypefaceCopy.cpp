/*
 * Turns the bytes of a font file into a self-contained JUCE custom typeface. FreeType first
 * decides which of the wanted characters the font has; the typeface engine then lays out each one
 * alone for its outline and advance, and each ordered pair for its kerning. The layout results are
 * copied as plain numbers and paths, so the copy keeps no link to the source typeface or to the
 * font bytes.
 */
#include "tools/common/TypefaceCopy.h"

#include "framework/runtime/FontData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace qmtools
{
namespace
{
// The characters of `wanted` that the font really holds (FreeType maps missing ones to glyph 0).
std::vector<juce::juce_wchar> charactersInFont (const juce::MemoryBlock& fontData,
                                                const std::vector<juce::juce_wchar>& wanted)
{
    std::vector<juce::juce_wchar> present;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // An empty list also stands for a FreeType failure; copyFontAsCustomTypeface turns it into
    // null.
    if (FT_Init_FreeType (&library) != 0)
        return present;
    // The face reads fontData in place, so the block must outlive it.
    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (fontData.getData()),
                            static_cast<FT_Long> (fontData.getSize()), 0, &face) == 0)
    {
        FT_Select_Charmap (face, FT_ENCODING_UNICODE);
        for (auto c : wanted)
            if (FT_Get_Char_Index (face, static_cast<FT_ULong> (c)) != 0)
                present.push_back (c);
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    return present;
}
} // namespace

// tools/box/BoxTool.cpp holds its own list with the same ranges, so a change here does not reach
// the box.
std::vector<juce::juce_wchar> interfaceCharacters()
{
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

// The cost grows with the square of the characters found: 338 of them mean 114,244 pair layouts.
juce::ReferenceCountedObjectPtr<juce::CustomTypeface>
copyFontAsCustomTypeface (const juce::MemoryBlock& fontData, const juce::String& name, bool bold,
                          const std::vector<juce::juce_wchar>& wanted)
{
    const auto source = zq::createTypefaceFromFontData (fontData.getData(), fontData.getSize());
    if (source == nullptr)
        return nullptr;
    const auto characters = charactersInFont (fontData, wanted);
    if (characters.empty())
        return nullptr;

    // Reference-counted from the start, so the object is freed once the last holder lets go.
    juce::ReferenceCountedObjectPtr<juce::CustomTypeface> copy (new juce::CustomTypeface());
    copy->setCharacteristics (name, source->getAscent(), bold, false, ' ');

    // Indexed like `characters`; the kerning pass depends on that match.
    std::vector<float> widths;
    for (auto c : characters)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        source->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        juce::Path outline;
        if (!glyphs.isEmpty())
            source->getOutlineForGlyph (glyphs.getFirst(), outline);
        // The second offset is where the single glyph ends, hence its advance; without one the
        // width is 0.
        widths.push_back (offsets.size() > 1 ? offsets[1] : 0.0f);
        copy->addGlyph (c, outline, widths.back());
    }

    for (std::size_t a = 0; a < characters.size(); ++a)
        for (std::size_t b = 0; b < characters.size(); ++b)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            source->getGlyphPositions (juce::String::charToString (characters[a]) +
                                           juce::String::charToString (characters[b]),
                                       glyphs, offsets);
            // Fewer than three offsets means the pair did not give two glyphs, so no kerning is
            // stored. Otherwise a start of 0.55 after a 0.60 advance stores -0.05.
            if (offsets.size() > 2)
                copy->addKerningPair (characters[a], characters[b], offsets[1] - widths[a]);
        }
    return copy;
}
} // namespace qmtools
