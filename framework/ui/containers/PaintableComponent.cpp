/*
 * Looks up the delegate anew at each paint, so a newly set one shows from the next repaint on.
 */
#include "framework/ui/containers/PaintableComponent.h"

namespace zq
{
PaintableComponent::PaintableComponent (const juce::String& componentName)
    : juce::Component (componentName)
{
}

void PaintableComponent::paint (juce::Graphics& g)
{
    if (auto* painter = getDelegate())
        painter->paintComponent (*this, g);
    else
        juce::Component::paint (g);
}
} // namespace zq
