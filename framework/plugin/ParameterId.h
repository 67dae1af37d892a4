#pragma once

#include <juce_core/juce_core.h>

#include <tuple>

namespace zq
{
// The address of a parameter in the current setup: the slot of its effect and its id there.
// Ordered by effect index, then id, so that it can key ordered maps.
struct ParameterId
{
    ParameterId() = default;
    ParameterId (const juce::String& id)
        : parameterId (id)
    {
    }
    ParameterId (const char* id)
        : parameterId (id)
    {
    }
    ParameterId (int effectIndexToUse, const juce::String& id)
        : effectIndex (effectIndexToUse)
        , parameterId (id)
    {
    }

    int effectIndex = 0;
    juce::String parameterId;

    bool operator== (const ParameterId& other) const
    {
        return effectIndex == other.effectIndex && parameterId == other.parameterId;
    }
    bool operator!= (const ParameterId& other) const { return !operator== (other); }
    bool operator<(const ParameterId& other) const
    {
        if (effectIndex != other.effectIndex)
            return effectIndex < other.effectIndex;
        return parameterId.compare (other.parameterId) < 0;
    }
};
} // namespace zq
