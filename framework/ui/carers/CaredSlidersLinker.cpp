/*
 * Spreads one slider's movement to the parameters of the other carers. A drag start, or a value
 * change that comes without one, makes a slider the leader: every entry's start value is stored
 * and gestures open on the other parameters. Each value change then recomputes the others from the
 * leader, until a drag end, the link going off or destruction closes those gestures. activeIndex
 * holds the leader's place in entries, and -1 means no link drag.
 */
#include "framework/ui/carers/CaredSlidersLinker.h"

#include "framework/plugin/PluginSetup.h"

#include <algorithm>

namespace zq
{
CaredSlidersLinker::~CaredSlidersLinker()
{
    // Destroyed in mid-drag, the linker still closes the gestures it opened; this reaches the
    // carers, so they must be alive here.
    endLinkDrag_();
    for (auto& entry : entries)
        entry.carer->getSlider().removeListener (this);
}

void CaredSlidersLinker::setLinkParameter (PluginCore& core, const ParameterId& id)
{
    linkCore = &core;
    linkParameter = id;
}

void CaredSlidersLinker::addSliderCarer (ParameterSliderCarer& carer)
{
    const auto known = std::any_of (entries.begin(), entries.end(),
                                    [&carer] (const Entry& entry) { return entry.carer == &carer; });
    if (known)
        return;
    carer.getSlider().addListener (this);
    entries.push_back ({&carer, -1.0f});
}

bool CaredSlidersLinker::isLinkOn() const
{
    if (linkCore == nullptr || linkParameter.parameterId.isEmpty())
        return false;
    auto* setup = linkCore->getSetup();
    return setup != nullptr && setup->getParameterBoolValue (linkParameter);
}

bool CaredSlidersLinker::startLinkDrag_ (juce::Slider& slider)
{
    int found = -1;
    for (int i = (int)entries.size(); --i >= 0;)
        if (&entries[(size_t)i].carer->getSlider() == &slider)
        {
            found = i;
            break;
        }
    if (found < 0)
        return false;

    const auto& leadingId = entries[(size_t)found].carer->getParameterId();
    for (auto& entry : entries)
    {
        auto& carer = *entry.carer;
        auto* setup = carer.getCore().getSetup();
        entry.startValue =
            setup != nullptr ? setup->getParameterNormalisedValue (carer.getParameterId()) : 0.0f;
        // The leader's own carer handles the gesture of the leading parameter. The test is by id,
        // not by entry, so a second slider on that parameter opens none either; endLinkDrag_
        // applies the same test to keep begins and ends paired.
        if (carer.getParameterId() != leadingId)
            carer.getCore().beginParameterGesture (carer.getParameterId(), true);
    }
    activeIndex = found;
    return true;
}

void CaredSlidersLinker::endLinkDrag_()
{
    if (activeIndex < 0)
        return;
    const auto leadingId = entries[(size_t)activeIndex].carer->getParameterId();
    for (auto& entry : entries)
    {
        entry.startValue = -1.0f;
        auto& carer = *entry.carer;
        if (carer.getParameterId() != leadingId)
            carer.getCore().endParameterGesture (carer.getParameterId(), true);
    }
    activeIndex = -1;
}

float CaredSlidersLinker::linkedValue_ (const Entry& entry, float leading, float delta) const
{
    float value = entry.startValue;
    switch (linkMode)
    {
        case sameValue:
            value = leading;
            break;
        case mirroredValue:
            value = 1.0f - leading;
            break;
        case sameChange:
            value = entry.startValue + delta;
            break;
        case oppositeChange:
            value = entry.startValue - delta;
            break;
        default:
            break;
    }
    // With a start value of 0.9 and a leader going from 0.2 to 0.5, sameChange gives 1.2, clamped
    // to 1, and oppositeChange gives 0.6.
    return juce::jlimit (0.0f, 1.0f, value);
}

void CaredSlidersLinker::sliderDragStarted (juce::Slider* slider)
{
    // Noted even while the link is off: if it comes on in mid-drag, sliderValueChanged can tell
    // that a drag end is still to come.
    sliderDragsUnderWay.push_back (slider);
    if (!isLinkOn() || activeIndex >= 0)
        return;
    startLinkDrag_ (*slider);
}

void CaredSlidersLinker::sliderValueChanged (juce::Slider* slider)
{
    if (!isLinkOn())
    {
        endLinkDrag_();
        return;
    }

    bool dragOfItsOwn = false;
    if (activeIndex < 0)
    {
        if (!startLinkDrag_ (*slider))
            return;
        // Without a drag of the slider under way no drag end will come to close it.
        dragOfItsOwn = std::find (sliderDragsUnderWay.begin(), sliderDragsUnderWay.end(), slider) ==
                       sliderDragsUnderWay.end();
    }

    const auto& active = entries[(size_t)activeIndex];
    const auto leading = (float)active.carer->getSlider().getValue();
    // Measured from the start of the drag, not from the last change, so a value clamped at an end
    // returns to its place when the leader moves back.
    const auto delta = leading - active.startValue;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if ((int)i == activeIndex)
            continue;
        auto& carer = *entries[i].carer;
        carer.getCore().setParameterNormalisedValue (
            carer.getParameterId(), linkedValue_ (entries[i], leading, delta), true, nullptr);
    }

    if (dragOfItsOwn)
        endLinkDrag_();
}

void CaredSlidersLinker::sliderDragEnded (juce::Slider* slider)
{
    const auto underWay = std::find (sliderDragsUnderWay.begin(), sliderDragsUnderWay.end(), slider);
    if (underWay != sliderDragsUnderWay.end())
        sliderDragsUnderWay.erase (underWay);
    endLinkDrag_();
}
} // namespace zq
