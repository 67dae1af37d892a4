/*
 * Gives parameters their shared behaviour: identity, copying, storage as XML and neutral answers
 * for the kinds of value a subclass does not offer. createXml and loadXml go through the virtual
 * getUserValue and setUserValue, so a subclass that overrides this pair can be stored without XML
 * code of its own. The owner pointer decides whether the engine index may still change and where
 * the effect type id comes from.
 */
#include "framework/plugin/Parameter.h"

#include "framework/plugin/Effect.h"

#include <cmath>
#include <limits>

namespace zq
{
namespace
{
// These names are part of the stored format: after a change, loadXml would refuse elements written
// under the old ones.
const juce::Identifier parameterTag ("parameter");
const juce::Identifier nameAttribute ("name");
const juce::Identifier userValueAttribute ("user_value");

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

// A stored number that cannot stand as a float value: not a number, infinite, or beyond float.
bool isUsableUserValue (double value)
{
    // The float limit matters because loadXml narrows the value: 1e39 is a finite double but
    // exceeds the largest float, about 3.4e38.
    return std::isfinite (value) && std::abs (value) <= (double)std::numeric_limits<float>::max();
}
} // namespace

Parameter::Parameter (int hostIndexToUse, const juce::String& idToUse, const juce::String& nameToUse,
                      const juce::String& descriptionToUse)
    : id (idToUse)
    , name (nameToUse)
    , hostIndex (hostIndexToUse)
    , description (descriptionToUse)
{
}

// The copy has no owner even when the source has one, so setEngineIndex works on it until an
// effect takes it.
Parameter::Parameter (const Parameter& other)
    : id (other.id)
    , name (other.name)
    , hostIndex (other.hostIndex)
    , saved (other.saved)
    , excludedFromPresets (other.excludedFromPresets)
    , description (other.description)
    , properties (other.properties)
    , engineIndex (other.engineIndex)
    , owner (nullptr)
{
}

bool Parameter::setEngineIndex (int index)
{
    // The index is fixed from the moment an effect owns the parameter; a refused call leaves the
    // old one in place.
    if (owner != nullptr)
        return false;
    engineIndex = index;
    return true;
}

int Parameter::getEffectTypeId() const
{
    jassert (owner != nullptr);
    return owner != nullptr ? owner->getEffectTypeId() : -1;
}

std::unique_ptr<juce::XmlElement> Parameter::createXml() const
{
    auto element = std::make_unique<juce::XmlElement> (parameterTag);
    // The attribute called "name" holds the id, not the display name, and loadXml compares it with
    // the id.
    element->setAttribute (nameAttribute, id);
    element->setAttribute (userValueAttribute, (double)getUserValue());
    return element;
}

juce::String Parameter::loadXml (const juce::XmlElement& element)
{
    // Every check comes before the one call that changes state, which is how a failed load leaves
    // the parameter as it was.
    if (element.getTagName() != parameterTag.toString())
        return "wrong parameter tag";

    const auto storedName = element.getStringAttribute (nameAttribute);
    if (storedName != id)
        return "wrong name: expected " + quoted (id) + ", got " + quoted (storedName);

    if (!element.hasAttribute (userValueAttribute.toString()))
        return "missing " + quoted (userValueAttribute.toString()) + " attribute";

    // Preset files, host states and the clipboard come from outside: "nan" or "inf" would leave
    // the parameter with a value no widget or engine can use.
    const auto value = element.getDoubleAttribute (userValueAttribute);
    if (!isUsableUserValue (value))
        return "invalid " + quoted (userValueAttribute.toString()) +
               " attribute: " + quoted (element.getStringAttribute (userValueAttribute)) +
               " is not a finite number";

    // The result is not passed on, since false from a setter means that the value did not change,
    // not that loading failed.
    setUserValue ((float)value);
    return {};
}

// The base setters store nothing and report no change; a subclass overrides those that suit its
// kind of value.
bool Parameter::setBoolValue (bool)
{
    return false;
}
bool Parameter::setNormalisedValue (float)
{
    return false;
}
bool Parameter::setUserValue (float)
{
    return false;
}
bool Parameter::setIndex (int)
{
    return false;
}
bool Parameter::setStepped (bool)
{
    return false;
}
bool Parameter::setTextValue (const juce::String&)
{
    return false;
}
bool Parameter::setBinaryValue (const juce::MemoryBlock&)
{
    return false;
}

bool Parameter::getBoolValue() const
{
    return false;
}
float Parameter::getNormalisedValue() const
{
    return 0.0f;
}
float Parameter::getUserValue() const
{
    return 0.0f;
}
int Parameter::getIndex() const
{
    return 0;
}
int Parameter::getNumValues() const
{
    return 0;
}
bool Parameter::isStepped() const
{
    return false;
}
void Parameter::getTextValue (juce::String& text) const
{
    // Emptied rather than left alone, so that a caller reusing its string does not read the text
    // of another parameter.
    text = {};
}
void Parameter::getBinaryValue (juce::MemoryBlock& data) const
{
    data.reset();
}

bool Parameter::getDefaultBoolValue() const
{
    return false;
}
float Parameter::getDefaultNormalisedValue() const
{
    return 0.0f;
}
float Parameter::getDefaultUserValue() const
{
    return 0.0f;
}
int Parameter::getDefaultIndex() const
{
    return 0;
}

void Parameter::getValueText (bool, juce::String& text) const
{
    text = {};
}
void Parameter::getUnitText (juce::String& text) const
{
    text = {};
}
void Parameter::getTextForIndex (int, juce::String& text) const
{
    text = {};
}

void Parameter::ownerAssigned() {}
} // namespace zq
