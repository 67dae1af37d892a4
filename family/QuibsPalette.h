#pragma once

#include "framework/ui/themes/ConstantColour.h"

#include <juce_graphics/juce_graphics.h>

/** The family's visual vocabulary: seven colours, fixed at compile time so that any static may
    read them, and the three interface typefaces of the resource repository. `textOn` and
    `buttonFill` share a value but are two roles. */
struct QuibsPalette
{
    static constexpr zq::ConstantColour background{0xff000000};
    static constexpr zq::ConstantColour buttonFill{0xff282828};
    static constexpr zq::ConstantColour text{0xffbcbbb5};
    static constexpr zq::ConstantColour accent{0xffeb6046};
    static constexpr zq::ConstantColour textOn{0xff282828};
    static constexpr zq::ConstantColour buttonFillDisabled{0xff161616};
    static constexpr zq::ConstantColour textDisabled{0xff40403e};

    static constexpr const char* regularTypefaceName = "Myriad Pro Regular";
    static constexpr const char* semiboldTypefaceName = "Myriad Pro Semibold";
    static constexpr const char* boldTypefaceName = "Myriad Pro Bold";

    /** The typeface of that name from the process-wide resources; JUCE's default sans-serif
        face when there are no resources or the resource box lacks it. Never null. */
    static juce::Typeface::Ptr getTypeface (const char* name);
    /** A font on getTypeface (name) at that height (JUCE's font height in pixels). */
    static juce::Font getFont (const char* name, float height);
};
