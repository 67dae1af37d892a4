/*
 * Tries font bytes in a short-lived FreeType library and passes them on to JUCE only when the
 * first face opens with a character map.
 */
#include "framework/runtime/FontData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace zq
{
namespace
{
bool freeTypeCanOpen (const void* data, size_t size)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    // FreeType reads the bytes in place, so they must outlive the face, which is released before
    // this function returns.
    const bool opened = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data),
                                            static_cast<FT_Long> (size), 0, &face) == 0;
    const bool usable = opened && face != nullptr && face->num_charmaps > 0 && face->charmaps != nullptr;
    if (opened)
        FT_Done_Face (face);
    FT_Done_FreeType (library);
    return usable;
}
} // namespace

juce::Typeface::Ptr createTypefaceFromFontData (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || !freeTypeCanOpen (data, size))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data, size);
}
} // namespace zq
