/*
 * Computes the image area in whole pixels, clamped so an oversized indent gives zero size, not
 * negative.
 */
#include "framework/ui/widgets/DrawableButton.h"

#include <algorithm>

namespace zq
{
juce::Rectangle<float> DrawableButton::getImageBounds() const
{
    const auto e = getEdgeIndent();
    return juce::Rectangle<int> (e, e, std::max (0, getWidth() - 2 * e), std::max (0, getHeight() - 2 * e))
        .toFloat();
}
} // namespace zq
