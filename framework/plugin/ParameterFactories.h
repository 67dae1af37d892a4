/*
 * Declares one builder for each kind of parameter offered here, so that a catalog can create them
 * without naming constructors. Each returns a unique_ptr to the concrete type, which leaves
 * ownership with the caller and converts to a pointer to a base class where one is needed. The
 * engine variants take an engine index in addition to the host index, and the two number different
 * things.
 */
#pragma once

#include "framework/plugin/BoolParameter.h"
#include "framework/plugin/DiscreteParameter.h"
#include "framework/plugin/FloatParameter.h"

namespace zq
{
// Builders of the parameters that catalogs add to their effects. Each sets both the default
// and the current value to the given default.

std::unique_ptr<EngineContinuousParameter>
createEngineContinuousParameter (int hostIndex, const juce::String& id, const juce::String& name,
                                 int engineIndex, const juce::String& unitKey,
                                 const juce::String& description, float defaultUserValue);

// Takes no engine index, which sets it apart from the engine version below; the off text precedes
// the on text in both.
std::unique_ptr<BoolParameter> createBoolParameter (int hostIndex, const juce::String& id,
                                                    const juce::String& name, bool defaultValue,
                                                    const juce::String& offText, const juce::String& onText,
                                                    const juce::String& description);

// The engine index comes right before the default value, and a bool converts to int silently, so
// keep the order in mind when calling.
std::unique_ptr<EngineBoolParameter>
createEngineBoolParameter (int hostIndex, const juce::String& id, const juce::String& name, int engineIndex,
                           bool defaultValue, const juce::String& offText, const juce::String& onText,
                           const juce::String& description);

// The default is a position in choices, counted from 0: with {"A", "B", "C"}, 2 selects "C".
std::unique_ptr<EngineDiscreteParameter> createEngineDiscreteParameter (int hostIndex, const juce::String& id,
                                                                        const juce::String& name,
                                                                        int engineIndex, int defaultIndex,
                                                                        const juce::StringArray& choices,
                                                                        const juce::String& description);

// The items' texts become the choices and their values the numbers, in item order.
std::unique_ptr<EngineListParameter> createEngineListParameter (int hostIndex, const juce::String& id,
                                                                const juce::String& name, int engineIndex,
                                                                int defaultIndex,
                                                                const std::vector<ListParameterItem>& items,
                                                                const juce::String& description);
} // namespace zq
