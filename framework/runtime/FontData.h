#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zq
{
/** A typeface made from TrueType or OpenType font bytes, or null when the bytes do not hold a
    font with a character map. JUCE's own loader dereferences a failed face, so every font file
    that is not built into the program goes through here. Any thread. */
juce::Typeface::Ptr createTypefaceFromFontData (const void* data, size_t size);
} // namespace zq
