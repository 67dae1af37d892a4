#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qmtools
{
/** The characters the interface may show: Latin-1, Latin Extended-A and common punctuation. */
std::vector<juce::juce_wchar> interfaceCharacters();

/** A custom typeface named `name` holding the glyph outlines, advances and kerning of those of
    `characters` that the font file really has; null when the bytes hold no usable font. The copy
    draws the same on every thread and machine, unlike the font engine behind the original. */
juce::ReferenceCountedObjectPtr<juce::CustomTypeface>
copyFontAsCustomTypeface (const juce::MemoryBlock& fontData, const juce::String& name, bool bold,
                          const std::vector<juce::juce_wchar>& characters);
} // namespace qmtools
