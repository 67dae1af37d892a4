/*
 * Decides whether a point takes clicks: a widget with a mode of its own tests its own shape, while
 * askLookAndFeel hands the test to the shape carried by the look-and-feel.
 */
#include "framework/ui/widgets/SettableHitArea.h"

namespace zq
{
bool SettableHitArea::hitTestOwnShape_ (int x, int y) const
{
    switch (mode)
    {
        case rectangle:
            return hitRectangle.contains (x, y);
        case circle:
        {
            const auto dx = (float)x - circleCentre.x;
            const auto dy = (float)y - circleCentre.y;
            // Squared distances avoid a root, and the rim counts as inside.
            return dx * dx + dy * dy <= squaredRadius;
        }
        default:
            return true;
    }
}

bool SettableHitArea::hitTest (int x, int y, const juce::LookAndFeel& widgetLookAndFeel) const
{
    if (mode != askLookAndFeel)
        return hitTestOwnShape_ (x, y);
    // A look-and-feel that itself asks its look-and-feel accepts: there is nobody further to ask.
    if (auto* lookArea = dynamic_cast<const SettableHitArea*> (&widgetLookAndFeel))
        return lookArea->hitTestOwnShape_ (x, y);
    return true;
}
} // namespace zq
