#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace zq
{
class Effect;

// One adjustable value of an effect, readable and writable as a normalised value 0..1, as a user
// value (the unit the user reads), as an index and as a switch. Every setter answers whether the
// stored value changed. Type codes: 2 engine continuous, 3 float, 4 bool, 5 engine bool,
// 6 discrete, 7 engine discrete, 8 list, 9 engine list (1, 10 and 13 are reserved).
// Owned by one effect once added. Message thread; the numeric setters and getters allocate
// nothing, so a host thread may use them too.
class Parameter
{
public:
    virtual ~Parameter() = default;

    virtual std::unique_ptr<Parameter> clone() const = 0;
    virtual int getTypeCode() const = 0;
    virtual bool hasNormalisedValue() const = 0;
    virtual bool isDiscrete() const = 0;

    // A "parameter" element with "name" = id and "user_value".
    virtual std::unique_ptr<juce::XmlElement> createXml() const;
    // Reads the element written by createXml; an error text, empty on success. On an error the
    // parameter is unchanged.
    virtual juce::String loadXml (const juce::XmlElement& element);

    virtual bool setBoolValue (bool value);
    virtual bool setNormalisedValue (float value);
    virtual bool setUserValue (float value);
    virtual bool setIndex (int index);
    virtual bool setStepped (bool stepped);
    virtual bool setTextValue (const juce::String& text);
    virtual bool setBinaryValue (const juce::MemoryBlock& data);

    virtual bool getBoolValue() const;
    virtual float getNormalisedValue() const;
    virtual float getUserValue() const;
    virtual int getIndex() const;
    virtual int getNumValues() const;
    virtual bool isStepped() const;
    virtual void getTextValue (juce::String& text) const;
    virtual void getBinaryValue (juce::MemoryBlock& data) const;

    virtual bool getDefaultBoolValue() const;
    virtual float getDefaultNormalisedValue() const;
    virtual float getDefaultUserValue() const;
    virtual int getDefaultIndex() const;

    virtual void getValueText (bool withUnit, juce::String& text) const;
    virtual void getUnitText (juce::String& text) const;
    virtual void getTextForIndex (int index, juce::String& text) const;

    // Called by the effect that takes the parameter, once it is the owner.
    virtual void ownerAssigned();

    //==============================================================================
    const juce::String& getId() const { return id; }
    const juce::String& getName() const { return name; }
    const juce::String& getDescription() const { return description; }

    int getHostIndex() const { return hostIndex; }
    void setHostIndex (int index) { hostIndex = index; }

    // Written into the effect XML; its changes count as state changes.
    bool isSaved() const { return saved; }
    void setSaved (bool shouldBeSaved) { saved = shouldBeSaved; }

    // Loading a preset leaves the parameter unchanged.
    bool isExcludedFromPresets() const { return excludedFromPresets; }
    void setExcludedFromPresets (bool excluded) { excludedFromPresets = excluded; }

    juce::NamedValueSet& getProperties() { return properties; }
    const juce::NamedValueSet& getProperties() const { return properties; }

    int getEngineIndex() const { return engineIndex; }
    // Only while the parameter has no owner; false otherwise.
    bool setEngineIndex (int index);

    Effect* getOwner() const { return owner; }

protected:
    Parameter (int hostIndex, const juce::String& id, const juce::String& name,
               const juce::String& description);
    // Copies every member but the owner.
    Parameter (const Parameter& other);
    Parameter& operator= (const Parameter&) = delete;

    // The owner's effect type id, -1 without an owner.
    int getEffectTypeId() const;

private:
    friend class Effect;

    juce::String id;
    juce::String name;
    int hostIndex = -1;
    bool saved = true;
    bool excludedFromPresets = false;
    juce::String description;
    juce::NamedValueSet properties;
    int engineIndex = -1;
    Effect* owner = nullptr;
};
} // namespace zq
