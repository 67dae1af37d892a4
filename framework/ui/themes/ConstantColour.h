#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zq
{
/** A colour fixed at compile time (juce::Colour has no constexpr constructor), so palettes need
    no static initialisation and may be read from any other static's constructor. Converts to
    juce::Colour wherever one is expected. */
struct ConstantColour
{
    juce::uint32 argb;

    operator juce::Colour() const noexcept { return juce::Colour (argb); }
    juce::Colour colour() const noexcept { return juce::Colour (argb); }
    juce::Colour withAlpha (float alpha) const noexcept { return colour().withAlpha (alpha); }
    juce::Colour withAlpha (juce::uint8 alpha) const noexcept { return colour().withAlpha (alpha); }

    friend bool operator== (ConstantColour a, juce::Colour b) noexcept { return a.argb == b.getARGB(); }
    friend bool operator== (juce::Colour a, ConstantColour b) noexcept { return a.getARGB() == b.argb; }
    friend bool operator!= (ConstantColour a, juce::Colour b) noexcept { return !(a == b); }
    friend bool operator!= (juce::Colour a, ConstantColour b) noexcept { return !(a == b); }
};
} // namespace zq
