#pragma once

#include "framework/plugin/Parameter.h"

#include <map>
#include <memory>
#include <vector>

namespace zq
{
// A named set of parameter ids shown together; built once by the catalog entry and shared,
// unchanged, by every copy of it.
struct ParameterGroup
{
    juce::String name;
    juce::String title;
    juce::StringArray parameterIds;
};

// The unit of processing a setup holds: a named collection of parameters with the class id of
// its kind and the effect type id of its engine parameter table. Writes and reads the "effect"
// element of the setup XML. Message thread.
class Effect
{
public:
    // Flags of loadXml.
    enum LoadFlags
    {
        skipExcludedFromPresets = 1, // a preset is being loaded
        loadReservedParameters = 4   // also load parameters of type code 1
    };

    Effect (const juce::String& classId, const juce::String& name, int effectTypeId,
            const juce::String& category);
    virtual ~Effect();

    Effect (const Effect&) = delete;
    Effect& operator= (const Effect&) = delete;

    // Takes the parameter, becoming its owner, and lists its id in the named group (made when
    // missing). A parameter whose id is already there is refused (destroyed): false.
    bool addParameter (std::unique_ptr<Parameter> parameter, const juce::String& groupName);
    void addParameterGroup (const juce::String& name, const juce::String& title);

    Parameter* findParameter (const juce::String& id) const;
    // Null outside 0 .. getNumParameters() - 1.
    Parameter* getParameter (int index) const;
    int getNumParameters() const { return (int)parameters.size(); }

    int getNumParameterGroups() const { return (int)groups.size(); }
    const ParameterGroup* getParameterGroup (int index) const;
    const ParameterGroup* findParameterGroup (const juce::String& name) const;

    const juce::String& getClassId() const { return classId; }
    const juce::String& getName() const { return name; }
    int getEffectTypeId() const { return effectTypeId; }
    const juce::String& getCategory() const { return category; }
    juce::NamedValueSet& getProperties() { return properties; }
    const juce::NamedValueSet& getProperties() const { return properties; }

    // An independent copy (a plain Effect) with copies of every parameter, values included; it
    // shares the group records.
    std::unique_ptr<Effect> clone() const;

    // "effect" with "id" = class id and a "parameters" child holding every saved parameter.
    std::unique_ptr<juce::XmlElement> createXml() const;
    // An error text, empty on success. Parameters loaded before an error stay loaded; those the
    // element does not mention keep their values.
    juce::String loadXml (const juce::XmlElement& element, int flags);

private:
    juce::NamedValueSet properties;
    juce::String classId;
    juce::String name;
    int effectTypeId;
    juce::String category;
    std::map<juce::String, Parameter*> parametersById;
    std::vector<std::unique_ptr<Parameter>> parameters;
    std::map<juce::String, std::shared_ptr<ParameterGroup>> groupsByName;
    std::vector<std::shared_ptr<ParameterGroup>> groups;

    void adoptParameter_ (std::unique_ptr<Parameter> parameter);
    // The group of that name, copied first when a copy of this effect shares it.
    ParameterGroup& ownGroup_ (const juce::String& groupName);
};
} // namespace zq
