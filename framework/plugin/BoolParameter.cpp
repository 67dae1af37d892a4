/*
 * Implements a two-position parameter and its engine-side variant. Normalised, user and index
 * input is first reduced to a bool, and setBoolValue then stores it and reports whether the
 * position changed. The engine variant adds only an engine index and its own clone.
 */
#include "framework/plugin/BoolParameter.h"

namespace zq
{
BoolParameter::BoolParameter (int hostIndex, const juce::String& id, const juce::String& name,
                              bool defaultValueToUse, const juce::String& offTextToUse,
                              const juce::String& onTextToUse, const juce::String& description)
    : Parameter (hostIndex, id, name, description)
    , offText (offTextToUse)
    , onText (onTextToUse)
    , defaultValue (defaultValueToUse)
    , value (defaultValueToUse)
{
}

std::unique_ptr<Parameter> BoolParameter::clone() const
{
    // Plain new is needed because the copy constructor is protected and std::make_unique couldn't
    // reach it. The copy carries the current position as well as the default.
    return std::unique_ptr<Parameter> (new BoolParameter (*this));
}

bool BoolParameter::setBoolValue (bool newValue)
{
    const bool changed = newValue != value;
    value = newValue;
    return changed;
}

bool BoolParameter::setNormalisedValue (float newValue)
{
    // NaN fails the comparison and switches off.
    return setBoolValue (newValue >= 0.5f);
}

bool BoolParameter::setUserValue (float newValue)
{
    return setBoolValue (newValue >= 0.5f);
}

bool BoolParameter::setIndex (int index)
{
    // Negative indices switch on too.
    return setBoolValue (index != 0);
}

void BoolParameter::getValueText (bool, juce::String& text) const
{
    text = value ? onText : offText;
}

void BoolParameter::getTextForIndex (int index, juce::String& text) const
{
    text = index == 1 ? onText : offText;
}

//==============================================================================
EngineBoolParameter::EngineBoolParameter (int hostIndex, const juce::String& id, const juce::String& name,
                                          int engineIndex, bool defaultValue, const juce::String& offText,
                                          const juce::String& onText, const juce::String& description)
    : BoolParameter (hostIndex, id, name, defaultValue, offText, onText, description)
{
    setEngineIndex (engineIndex);
}

std::unique_ptr<Parameter> EngineBoolParameter::clone() const
{
    // Overridden so that the copy keeps the engine type; the inherited version would produce a
    // plain BoolParameter.
    return std::unique_ptr<Parameter> (new EngineBoolParameter (*this));
}
} // namespace zq
