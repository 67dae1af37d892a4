/*
 * Builds parameters on the heap and hands them to the caller, who owns them until passing them on.
 * Most functions forward their arguments unchanged in meaning but not always in order, and the
 * list builder first splits its items into two arrays. Indices and defaults are not checked here.
 */
#include "framework/plugin/ParameterFactories.h"

namespace zq
{
std::unique_ptr<EngineContinuousParameter>
createEngineContinuousParameter (int hostIndex, const juce::String& id, const juce::String& name,
                                 int engineIndex, const juce::String& unitKey,
                                 const juce::String& description, float defaultUserValue)
{
    // The default value and the description change places between this function and the
    // constructor.
    return std::make_unique<EngineContinuousParameter> (hostIndex, id, name, engineIndex, unitKey,
                                                        defaultUserValue, description);
}

std::unique_ptr<BoolParameter> createBoolParameter (int hostIndex, const juce::String& id,
                                                    const juce::String& name, bool defaultValue,
                                                    const juce::String& offText, const juce::String& onText,
                                                    const juce::String& description)
{
    // The text for off comes before the text for on; both are strings, so swapping them would
    // still compile and show the wrong label.
    return std::make_unique<BoolParameter> (hostIndex, id, name, defaultValue, offText, onText, description);
}

std::unique_ptr<EngineBoolParameter>
createEngineBoolParameter (int hostIndex, const juce::String& id, const juce::String& name, int engineIndex,
                           bool defaultValue, const juce::String& offText, const juce::String& onText,
                           const juce::String& description)
{
    // Unlike the plain switch above, this one also takes an engine index, placed before the
    // default value.
    return std::make_unique<EngineBoolParameter> (hostIndex, id, name, engineIndex, defaultValue, offText,
                                                  onText, description);
}

std::unique_ptr<EngineDiscreteParameter> createEngineDiscreteParameter (int hostIndex, const juce::String& id,
                                                                        const juce::String& name,
                                                                        int engineIndex, int defaultIndex,
                                                                        const juce::StringArray& choices,
                                                                        const juce::String& description)
{
    // The engine index and the default index are neighbouring ints, so the compiler would not
    // notice if they were exchanged.
    return std::make_unique<EngineDiscreteParameter> (hostIndex, id, name, engineIndex, defaultIndex, choices,
                                                      description);
}

std::unique_ptr<EngineListParameter> createEngineListParameter (int hostIndex, const juce::String& id,
                                                                const juce::String& name, int engineIndex,
                                                                int defaultIndex,
                                                                const std::vector<ListParameterItem>& items,
                                                                const juce::String& description)
{
    // Filled in one loop so that position i in both arrays belongs to the same item. Items "Low"
    // 0.5 and "High" 2 give choices {Low, High} and values {0.5, 2}, so default index 1 means
    // "High" with 2. Repeated texts are kept, as dropping one would shift the later positions, and
    // an empty list gives two empty arrays.
    juce::StringArray choices;
    std::vector<float> values;
    for (const auto& item : items)
    {
        choices.add (item.text);
        values.push_back (item.value);
    }
    return std::make_unique<EngineListParameter> (hostIndex, id, name, engineIndex, defaultIndex, choices,
                                                  values, description);
}
} // namespace zq
