#pragma once

#include "framework/runtime/StreamCipher.h"
#include "framework/ui/box/BoxFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace qmtest
{
using BoxEntries = std::vector<std::pair<juce::String, juce::MemoryBlock>>;

// A PNG of `width` x `height` pixels filled with one colour.
inline juce::MemoryBlock png (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return bytes;
}

// A frame whose colour tells which one was drawn: red = tag, alpha opaque.
inline juce::MemoryBlock taggedPng (int width, int height, int tag)
{
    return png (width, height, juce::Colour (static_cast<juce::uint8> (tag), 40, 200));
}

inline int tagAt (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    return c.getAlpha() == 0 ? -1 : c.getRed();
}

inline juce::MemoryBlock enciphered (juce::MemoryBlock bytes,
                                     const std::uint8_t* key = zq::box::getAssetBoxKey())
{
    zq::StreamCipher cipher;
    cipher.setKey (key, 16, 0);
    cipher.process (bytes.getData(), bytes.getSize());
    return bytes;
}

// Writes a ZIP of stored entries in the given order.
inline void writeBox (const juce::File& file, const BoxEntries& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 0, name,
                          juce::Time (2020, 0, 1, 12, 0, 0, 0, true));
    file.deleteFile();
    juce::FileOutputStream out (file);
    builder.writeToStream (out, nullptr);
}
} // namespace qmtest
