/*
 * Stores continuous parameter values and turns them into text chosen by unit key. FloatParameter
 * holds only a user value, while EngineContinuousParameter keeps a user and a normalised value
 * side by side, each setter storing the one it is given and deriving the other through the engine
 * mapping. That mapping needs the engine index and the owner's effect type, so the normalised
 * values are first filled in by ownerAssigned(). Both classes share getValueText(), which hands
 * the current values to valueText().
 */
#include "framework/plugin/FloatParameter.h"

#include "framework/plugin/EngineValueMapping.h"
#include "framework/runtime/Utilities.h"

#include <cmath>

namespace zq
{
namespace
{
juce::String fmt3 (float value, bool kilo = false, bool milli = false)
{
    return formatValueWithPrefix (value, kilo, milli, {}, "-");
}

juce::String fmt2 (float value)
{
    return formatValueWithPrefixTwoDigits (value, false, false, {}, "-");
}

juce::String fixed (float value, int decimals)
{
    return juce::String ((double)value, decimals);
}

// One space when the text ends with a digit, then the unit.
void appendUnit (juce::String& text, const juce::String& unit)
{
    // A text ending in a prefix letter joins the unit directly: "1.5k" becomes "1.5kHz", while
    // "440" becomes "440 Hz".
    if (juce::CharacterFunctions::isDigit (text.getLastCharacter()))
        text << ' ';
    text << unit;
}

juce::String valueText (const juce::String& key, float v, float n, bool withUnit)
{
    if (key == "Hz" || key == "s")
    {
        // Kilo is allowed only for Hz and milli only for s, and both only with the unit shown, as
        // a scaled number would mislead without its prefix and unit.
        const bool hertz = key == "Hz";
        auto text = fmt3 (v, hertz && withUnit, !hertz && withUnit);
        if (withUnit)
            appendUnit (text, key);
        return text;
    }
    if (key == "Qs")
        return n == 0.0f ? juce::String ("Shelf") : fixed (v, 2);
    // The names belong to the exact ends of the normalised range; anything between shows the value
    // itself, so 0.707 reads "0.71".
    if (key == "Qxl")
        return n == 0.0f ? juce::String ("L-Shelf") : n == 1.0f ? juce::String ("HPF") : fixed (v, 2);
    if (key == "Qxh")
        return n == 0.0f ? juce::String ("H-Shelf") : n == 1.0f ? juce::String ("LPF") : fixed (v, 2);
    if (key == "dB" || key == "dB-off" || key == "dB-2digit" || key == "dB-3digit")
    {
        // -1000 and below stand for silence and carry no unit. The engine mapping also answers
        // -1000 for an effect type without a table, so a dB value derived that way reads the same.
        if (v <= -1000.0f)
            return key == "dB-off" ? "Off" : "-oo";
        auto text = key == "dB-3digit" ? fmt3 (v) : key == "dB-2digit" ? fmt2 (v) : fixed (v, 1);
        if (withUnit)
            text << " dB";
        return text;
    }
    if (key == "dB-clip")
    {
        if (v > 0.0f)
            return "Off";
        auto text = fixed (v, 1);
        if (withUnit)
            text << " dB";
        return text;
    }
    // Only an exact zero is "Original"; 25 gives "+25 %" and 0.3 gives "+0 %".
    if (key == "+%")
        return v == 0.0f ? juce::String ("Original") : juce::String::formatted ("%+.0f %%", (double)v);
    if (key == "%LR")
    {
        const auto t = fmt3 (std::abs (v));
        if (!withUnit)
            return t;
        return v < 0.0f ? "L " + t : v > 0.0f ? "R " + t : juce::String ("0");
    }
    if (key == "slks-ratio")
        return v > 10.0f ? juce::String ("Limit") : fixed (v, 1) + ":1";
    if (key == "dbx160-ratio")
    {
        // One number covers three ranges. Below 20 it is the ratio itself, from 20 to just under
        // 21 it is "Limit", which also keeps the division below away from zero, and from 21 on the
        // ratio is negative: 30 gives 1 / (10 * -0.03), shown as "-3.3:1".
        if (v < 20.0f)
            return fixed (v, 1) + ":1";
        if (v < 21.0f)
            return "Limit";
        return fixed (1.0f / ((v - 20.0f) * -0.03f), 1) + ":1";
    }
    if (key == "volts")
    {
        auto text = fixed (v, 1);
        if (withUnit)
            text << " V";
        return text;
    }

    // A key not handled above serves as its own unit; an empty key leaves the bare number.
    auto text = fmt3 (v);
    if (withUnit && key.isNotEmpty())
        appendUnit (text, key);
    return text;
}
} // namespace

FloatParameter::FloatParameter (int hostIndex, const juce::String& id, const juce::String& name,
                                const juce::String& unitKeyToUse, float defaultValue,
                                const juce::String& description)
    : Parameter (hostIndex, id, name, description)
    , unitKey (unitKeyToUse)
    , defaultUserValue (defaultValue)
    , userValue (defaultValue)
{
}

std::unique_ptr<Parameter> FloatParameter::clone() const
{
    // Uses new because the copy constructor is protected and out of reach for std::make_unique.
    return std::unique_ptr<Parameter> (new FloatParameter (*this));
}

bool FloatParameter::setUserValue (float value)
{
    const bool changed = value != userValue;
    userValue = value;
    return changed;
}

void FloatParameter::getValueText (bool withUnit, juce::String& text) const
{
    // -1 matches neither end of the range, so a parameter without a normalised form never shows a
    // shelf or filter name.
    const auto normalised = hasNormalisedValue() ? getNormalisedValue() : -1.0f;
    text = valueText (unitKey, getUserValue(), normalised, withUnit);
}

void FloatParameter::getUnitText (juce::String& text) const
{
    text = unitKey;
}

//==============================================================================
EngineContinuousParameter::EngineContinuousParameter (int hostIndex, const juce::String& id,
                                                      const juce::String& name, int engineIndex,
                                                      const juce::String& unitKey, float defaultUserValue,
                                                      const juce::String& description)
    : FloatParameter (hostIndex, id, name, unitKey, defaultUserValue, description)
{
    setEngineIndex (engineIndex);
}

std::unique_ptr<Parameter> EngineContinuousParameter::clone() const
{
    return std::unique_ptr<Parameter> (new EngineContinuousParameter (*this));
}

namespace
{
bool movedNoticeably (float before, float after)
{
    // Ignores differences as small as rounding in the mapping: 0.5 to 0.5000005 is no move, 0.5 to
    // 0.50001 is.
    return std::abs ((double)before - (double)after) > 1.0e-6;
}
} // namespace

bool EngineContinuousParameter::setNormalisedValue (float value)
{
    const auto before = normalisedValue;
    normalisedValue = value;
    userValue = engineParameterFromNormalised (getEffectTypeId(), getEngineIndex(), value);
    return movedNoticeably (before, value);
}

bool EngineContinuousParameter::setUserValue (float value)
{
    // The value is stored even when the result is false, which says only that the normalised value
    // barely moved.
    userValue = value;
    const auto normalised = engineParameterToNormalised (getEffectTypeId(), getEngineIndex(), value);
    const bool changed = movedNoticeably (normalisedValue, normalised);
    normalisedValue = normalised;
    return changed;
}

void EngineContinuousParameter::ownerAssigned()
{
    defaultNormalisedValue =
        engineParameterToNormalised (getEffectTypeId(), getEngineIndex(), getDefaultUserValue());
    // Negative means not set yet. A copy from clone() that already stands at 0.3 keeps it instead
    // of falling back to the default.
    if (normalisedValue < 0.0f)
        normalisedValue = defaultNormalisedValue;
}
} // namespace zq
