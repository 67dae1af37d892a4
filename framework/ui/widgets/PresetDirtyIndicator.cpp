/*
 * Paints a dot whose position is worked out from the justification flags and the current size at
 * each paint.
 */
#include "framework/ui/widgets/PresetDirtyIndicator.h"

#include <algorithm>

namespace zq
{
PresetDirtyIndicator::PresetDirtyIndicator (const juce::String& componentName)
    : juce::Component (componentName)
{
}

void PresetDirtyIndicator::setJustification (int flags)
{
    justification = flags;
    repaint();
}

void PresetDirtyIndicator::paint (juce::Graphics& g)
{
    g.setColour (findColour (dotColourId, true));
    const auto d = std::min (getWidth(), getHeight());

    // Centring is tested first, so it wins over right. At 20 by 10 the diameter is 10, and x is 0
    // for left, 5 for centred and 10 for right.
    float x = 0.0f;
    if ((justification & juce::Justification::horizontallyCentred) != 0)
        x = (float)(getWidth() - d) * 0.5f;
    else if ((justification & juce::Justification::right) != 0)
        x = (float)(getWidth() - d);

    float y = 0.0f;
    if ((justification & juce::Justification::verticallyCentred) != 0)
        y = (float)(getHeight() - d) * 0.5f;
    else if ((justification & juce::Justification::bottom) != 0)
        y = (float)(getHeight() - d);

    g.fillEllipse (x, y, (float)d, (float)d);
}
} // namespace zq
