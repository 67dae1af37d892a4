#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace zq::box
{
/** Decodes PNG bytes through libpng with an error handler that returns control here: damaged
    bytes give a null image, never a crash. JUCE's own PNG reader, built against the system
    libpng, answers libpng's errors by returning from the error handler, which libpng does not
    allow (it then jumps into a stack frame that is gone). The pixels come out as JUCE's reader
    gives them: ARGB premultiplied when the image has alpha or a transparent colour, else RGB.
    Any thread. */
juce::Image decodePng (const void* data, size_t numBytes);

/** The same answer through libpng alone, for every PNG: decodePng hands it each file that its
    faster path for plain eight-bit RGB and RGBA frames does not take. Any thread. */
juce::Image decodePngWithLibpng (const void* data, size_t numBytes);

/** Whether JUCE's image reader would take the bytes for PNG: it looks only at "PNG" in bytes 1 to
    3, so damage to the rest of the signature reaches its PNG reader too. */
bool startsLikePng (const void* data, size_t numBytes);
} // namespace zq::box
