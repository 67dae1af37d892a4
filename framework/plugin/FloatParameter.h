#pragma once

#include "framework/plugin/Parameter.h"

namespace zq
{
// A continuous value in the user's unit; the unit key selects its value text ("Hz", "s", "dB",
// "dB-off", "%LR", ...). It has no normalised form. Type code 3.
class FloatParameter : public Parameter
{
public:
    FloatParameter (int hostIndex, const juce::String& id, const juce::String& name,
                    const juce::String& unitKey, float defaultUserValue, const juce::String& description);

    std::unique_ptr<Parameter> clone() const override;
    int getTypeCode() const override { return 3; }
    bool hasNormalisedValue() const override { return false; }
    bool isDiscrete() const override { return false; }

    bool setUserValue (float value) override;
    float getUserValue() const override { return userValue; }
    float getDefaultUserValue() const override { return defaultUserValue; }

    void getValueText (bool withUnit, juce::String& text) const override;
    void getUnitText (juce::String& text) const override;

    const juce::String& getUnitKey() const { return unitKey; }

protected:
    FloatParameter (const FloatParameter&) = default;

    juce::String unitKey;
    float defaultUserValue;
    float userValue;
};

// A continuous value that reaches the engine: its user value is the engine value and its
// normalised value the mapping of the owner's engine parameter table. Both normalised values are
// -1 until the parameter has an owner. Type code 2.
class EngineContinuousParameter : public FloatParameter
{
public:
    EngineContinuousParameter (int hostIndex, const juce::String& id, const juce::String& name,
                               int engineIndex, const juce::String& unitKey, float defaultUserValue,
                               const juce::String& description);

    std::unique_ptr<Parameter> clone() const override;
    int getTypeCode() const override { return 2; }
    bool hasNormalisedValue() const override { return true; }

    // Changed means the normalised value moved by more than 1e-6.
    bool setNormalisedValue (float value) override;
    bool setUserValue (float value) override;
    float getNormalisedValue() const override { return normalisedValue; }
    float getDefaultNormalisedValue() const override { return defaultNormalisedValue; }

    void ownerAssigned() override;

protected:
    EngineContinuousParameter (const EngineContinuousParameter&) = default;

private:
    float defaultNormalisedValue = -1.0f;
    float normalisedValue = -1.0f;
};
} // namespace zq
