/*
 * Declares an on/off parameter that presents a single stored bool as a normalised value, a user
 * value and an index, along with a variant for the engine. What goes in is reduced to the bool, so
 * what comes out is exactly 0 or 1 whatever was set. The default is kept beside the current value
 * and is not touched by the setters.
 */
#pragma once

#include "framework/plugin/Parameter.h"

namespace zq
{
// A switch with a text for each position. Normalised and user values 0 or 1; values of 0.5 and
// above switch it on, so does any index but 0. Type code 4.
class BoolParameter : public Parameter
{
public:
    BoolParameter (int hostIndex, const juce::String& id, const juce::String& name, bool defaultValue,
                   const juce::String& offText, const juce::String& onText, const juce::String& description);

    std::unique_ptr<Parameter> clone() const override;
    int getTypeCode() const override { return 4; }
    bool hasNormalisedValue() const override { return true; }
    bool isDiscrete() const override { return true; }

    // Like the other setters, returns true only when the position really changes, so setting the
    // same position twice gives false the second time.
    bool setBoolValue (bool value) override;
    bool setNormalisedValue (float value) override;
    bool setUserValue (float value) override;
    bool setIndex (int index) override;

    bool getBoolValue() const override { return value; }
    // The number passed in isn't kept: after setting 0.7 this returns 1.
    float getNormalisedValue() const override { return value ? 1.0f : 0.0f; }
    float getUserValue() const override { return value ? 1.0f : 0.0f; }
    int getIndex() const override { return value ? 1 : 0; }
    int getNumValues() const override { return 2; }

    bool getDefaultBoolValue() const override { return defaultValue; }
    float getDefaultNormalisedValue() const override { return defaultValue ? 1.0f : 0.0f; }
    float getDefaultUserValue() const override { return defaultValue ? 1.0f : 0.0f; }
    int getDefaultIndex() const override { return defaultValue ? 1 : 0; }

    void getValueText (bool withUnit, juce::String& text) const override;
    void getTextForIndex (int index, juce::String& text) const override;

protected:
    // Protected, so that copies are made through clone(), which keeps the dynamic type.
    BoolParameter (const BoolParameter&) = default;

private:
    juce::String offText;
    juce::String onText;
    // Fixed at construction; the current value starts out equal to it.
    bool defaultValue;
    bool value;
};

// A switch that reaches the engine (sent as 1 or 0). Type code 5.
class EngineBoolParameter : public BoolParameter
{
public:
    EngineBoolParameter (int hostIndex, const juce::String& id, const juce::String& name, int engineIndex,
                         bool defaultValue, const juce::String& offText, const juce::String& onText,
                         const juce::String& description);

    std::unique_ptr<Parameter> clone() const override;
    // A further subclass needs its own code and its own clone(), or it would pass for this type.
    int getTypeCode() const override { return 5; }

protected:
    EngineBoolParameter (const EngineBoolParameter&) = default;
};
} // namespace zq
