#pragma once

#include "framework/ui/themes/ConstantColour.h"

namespace zq
{
/** The five colours of the framework's light dialog theme (SnowWhiteTheme). */
struct SnowWhitePalette
{
    // Surfaces: window and alert backgrounds, the top of raised gradients, text fields, lists.
    static constexpr ConstantColour background{0xfff1f0ed};
    // The bottom of raised gradients, separators, scroll bars, progress-bar background.
    static constexpr ConstantColour shade{0xffdedddb};
    // Text and glyphs.
    static constexpr ConstantColour text{0xff413b33};
    // Ticks, text selection, highlighted menu items, hyperlinks, progress bars.
    static constexpr ConstantColour accent{0xffc1272d};
    // The document-window colour PluginDialog gives itself (the theme paints with background).
    static constexpr ConstantColour window{0xff5a5a5a};
};
} // namespace zq
