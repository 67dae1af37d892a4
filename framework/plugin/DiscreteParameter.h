#pragma once

#include "framework/plugin/Parameter.h"

#include <vector>

namespace zq
{
// A choice among named steps. The index always stays within the choices, whatever a host, a
// preset file or a caller hands in. Type code 6.
class DiscreteParameter : public Parameter
{
public:
    DiscreteParameter (int hostIndex, const juce::String& id, const juce::String& name, int defaultIndex,
                       const juce::StringArray& choices, const juce::String& description);

    std::unique_ptr<Parameter> clone() const override;
    int getTypeCode() const override { return 6; }
    bool hasNormalisedValue() const override { return true; }
    bool isDiscrete() const override { return true; }

    // Index (n - 1) * value + 0.5, truncated, of n choices; a value that is not a number changes
    // nothing.
    bool setNormalisedValue (float value) override;
    // Index value + 0.5, truncated; a value that is not a number changes nothing.
    bool setUserValue (float value) override;
    bool setIndex (int index) override;

    float getNormalisedValue() const override;
    float getUserValue() const override { return (float)index; }
    int getIndex() const override { return index; }
    int getNumValues() const override { return choices.size(); }

    float getDefaultNormalisedValue() const override;
    float getDefaultUserValue() const override { return (float)defaultIndex; }
    int getDefaultIndex() const override { return defaultIndex; }

    void getValueText (bool withUnit, juce::String& text) const override;
    void getTextForIndex (int index, juce::String& text) const override;

    const juce::StringArray& getChoices() const { return choices; }

protected:
    DiscreteParameter (const DiscreteParameter&) = default;

    // The index limited to the choices (0 without choices).
    int clampIndex_ (int index) const;
    float normalisedForIndex_ (int index) const;
    // A float step limited to the choices before it is truncated toward zero.
    bool setIndexFromStep_ (float step);

    juce::StringArray choices;
    int defaultIndex;
    int index;
};

// A choice among named steps that reaches the engine (sent as its index). Type code 7.
class EngineDiscreteParameter : public DiscreteParameter
{
public:
    EngineDiscreteParameter (int hostIndex, const juce::String& id, const juce::String& name, int engineIndex,
                             int defaultIndex, const juce::StringArray& choices,
                             const juce::String& description);

    std::unique_ptr<Parameter> clone() const override;
    int getTypeCode() const override { return 7; }

protected:
    EngineDiscreteParameter (const EngineDiscreteParameter&) = default;
};

// One choice of a list parameter.
struct ListParameterItem
{
    juce::String text;
    float value;
};

void addListParameterItem (std::vector<ListParameterItem>& items, const juce::String& text, float value);

// A choice among named steps that each carry a number: the user value is the number of the
// chosen step, and setting a user value picks the nearest step. Type code 8.
class ListParameter : public DiscreteParameter
{
public:
    ListParameter (int hostIndex, const juce::String& id, const juce::String& name, int defaultIndex,
                   const juce::StringArray& choices, const std::vector<float>& values,
                   const juce::String& description);

    std::unique_ptr<Parameter> clone() const override;
    int getTypeCode() const override { return 8; }

    // The nearest item; among equally near ones item 0, else the highest index.
    bool setUserValue (float value) override;
    float getUserValue() const override { return valueAt_ (index); }
    float getDefaultUserValue() const override { return valueAt_ (defaultIndex); }

    const std::vector<float>& getValues() const { return values; }

protected:
    ListParameter (const ListParameter&) = default;

private:
    std::vector<float> values;

    float valueAt_ (int itemIndex) const;
};

// A list parameter that reaches the engine (sent as the chosen item's number). Type code 9.
class EngineListParameter : public ListParameter
{
public:
    EngineListParameter (int hostIndex, const juce::String& id, const juce::String& name, int engineIndex,
                         int defaultIndex, const juce::StringArray& choices, const std::vector<float>& values,
                         const juce::String& description);

    std::unique_ptr<Parameter> clone() const override;
    int getTypeCode() const override { return 9; }

protected:
    EngineListParameter (const EngineListParameter&) = default;
};
} // namespace zq
