/*
 * Implements parameters that pick one entry from a list of texts, with variants that give each
 * entry a number or reach the engine. The state is an index, and the setters end in setIndex,
 * which clamps it and reports whether it moved. Normalised and user input is rounded to a step
 * first; the list variant instead looks for the entry whose number is nearest.
 */
#include "framework/plugin/DiscreteParameter.h"

#include <cmath>

namespace zq
{
// clampIndex_ reads the choices, so they must be declared ahead of defaultIndex in the class, and
// defaultIndex ahead of index: members are initialised in declaration order.
DiscreteParameter::DiscreteParameter (int hostIndex, const juce::String& id, const juce::String& name,
                                      int defaultIndexToUse, const juce::StringArray& choicesToUse,
                                      const juce::String& description)
    : Parameter (hostIndex, id, name, description)
    , choices (choicesToUse)
    , defaultIndex (clampIndex_ (defaultIndexToUse))
    , index (defaultIndex)
{
}

std::unique_ptr<Parameter> DiscreteParameter::clone() const
{
    return std::unique_ptr<Parameter> (new DiscreteParameter (*this));
}

int DiscreteParameter::clampIndex_ (int indexToClamp) const
{
    // An empty list yields 0, as the inner limit keeps the upper bound from becoming -1.
    return juce::jlimit (0, juce::jmax (0, choices.size() - 1), indexToClamp);
}

// Expects the caller to have added 0.5, so that the truncating cast rounds to the nearest step.
// NaN is refused and the limit applied while still in float, because converting NaN or an
// out-of-range float to int is undefined.
bool DiscreteParameter::setIndexFromStep_ (float step)
{
    if (std::isnan (step))
        return false;
    const auto last = (float)juce::jmax (0, choices.size() - 1);
    return setIndex ((int)juce::jlimit (0.0f, last, step));
}

bool DiscreteParameter::setNormalisedValue (float value)
{
    const auto n = getNumValues();
    if (n == 1)
        return setIndex (0);
    // With five values, 0.3 gives 4 * 0.3 + 0.5 = 1.7 and so index 1, which reads back as 0.25.
    return setIndexFromStep_ ((float)(n - 1) * value + 0.5f);
}

bool DiscreteParameter::setUserValue (float value)
{
    // The user value is the index itself; halves go up, so 1.5 selects 2.
    return setIndexFromStep_ (value + 0.5f);
}

bool DiscreteParameter::setIndex (int newIndex)
{
    newIndex = clampIndex_ (newIndex);
    const bool changed = newIndex != index;
    index = newIndex;
    return changed;
}

// A single value has no span to divide by, so it sits at the middle, 0.5.
float DiscreteParameter::normalisedForIndex_ (int indexToMap) const
{
    const auto n = getNumValues();
    if (n == 1)
        return 0.5f;
    return (float)indexToMap / (float)(n - 1);
}

float DiscreteParameter::getNormalisedValue() const
{
    return normalisedForIndex_ (index);
}

float DiscreteParameter::getDefaultNormalisedValue() const
{
    return normalisedForIndex_ (defaultIndex);
}

void DiscreteParameter::getValueText (bool, juce::String& text) const
{
    getTextForIndex (index, text);
}

void DiscreteParameter::getTextForIndex (int indexToName, juce::String& text) const
{
    // An index outside the list gives an empty text here; it isn't clamped as in setIndex.
    text = juce::isPositiveAndBelow (indexToName, choices.size()) ? choices[indexToName] : juce::String();
}

//==============================================================================
EngineDiscreteParameter::EngineDiscreteParameter (int hostIndex, const juce::String& id,
                                                  const juce::String& name, int engineIndex, int defaultIndex,
                                                  const juce::StringArray& choices,
                                                  const juce::String& description)
    : DiscreteParameter (hostIndex, id, name, defaultIndex, choices, description)
{
    setEngineIndex (engineIndex);
}

std::unique_ptr<Parameter> EngineDiscreteParameter::clone() const
{
    return std::unique_ptr<Parameter> (new EngineDiscreteParameter (*this));
}

//==============================================================================
void addListParameterItem (std::vector<ListParameterItem>& items, const juce::String& text, float value)
{
    items.push_back ({text, value});
}

ListParameter::ListParameter (int hostIndex, const juce::String& id, const juce::String& name,
                              int defaultIndex, const juce::StringArray& choices,
                              const std::vector<float>& valuesToUse, const juce::String& description)
    : DiscreteParameter (hostIndex, id, name, defaultIndex, choices, description)
    , values (valuesToUse)
{
    // Texts and numbers are paired by position. The assertion acts in debug builds only, so the
    // code below checks the bounds of the values itself.
    jassert ((int)values.size() == choices.size());
}

std::unique_ptr<Parameter> ListParameter::clone() const
{
    return std::unique_ptr<Parameter> (new ListParameter (*this));
}

float ListParameter::valueAt_ (int itemIndex) const
{
    return juce::isPositiveAndBelow (itemIndex, (int)values.size()) ? values[(size_t)itemIndex] : 0.0f;
}

// Selects the entry whose number is closest to the value. Only a strictly smaller distance
// replaces the best so far, and the scan runs from the top down to 1, so a tie goes to entry 0 if
// it takes part and otherwise to the higher index. With 0, 10 and 20, a value of 15 selects index
// 2 and a value of 5 selects index 0. NaN fails every comparison and selects 0.
bool ListParameter::setUserValue (float value)
{
    // The shorter of the two lists sets the limit, so a mismatch can't read past the values.
    const auto count = juce::jmin ((int)values.size(), getNumValues());
    if (count < 2)
        return setIndex (0);

    int best = 0;
    auto bestDistance = std::abs (value - values[0]);
    for (int i = count - 1; i >= 1; --i)
    {
        const auto distance = std::abs (value - values[(size_t)i]);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return setIndex (best);
}

//==============================================================================
EngineListParameter::EngineListParameter (int hostIndex, const juce::String& id, const juce::String& name,
                                          int engineIndex, int defaultIndex, const juce::StringArray& choices,
                                          const std::vector<float>& values, const juce::String& description)
    : ListParameter (hostIndex, id, name, defaultIndex, choices, values, description)
{
    setEngineIndex (engineIndex);
}

std::unique_ptr<Parameter> EngineListParameter::clone() const
{
    // Each concrete class clones itself, since an inherited clone would drop the engine type.
    return std::unique_ptr<Parameter> (new EngineListParameter (*this));
}
} // namespace zq
