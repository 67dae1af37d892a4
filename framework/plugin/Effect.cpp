/*
 * Keeps an effect's parameters in the order they were added, with an index by id beside the list
 * and named groups that refer to parameters by id alone. addParameter() lists the id in a group
 * and then passes the parameter to adoptParameter_(), which clone() also uses for its copies. The
 * list owns the parameters and the index only points to them, so both have to change together.
 * loadXml() finds each stored parameter through that index, so their order in the XML does not
 * matter.
 */
#include "framework/plugin/Effect.h"

namespace zq
{
namespace
{
const juce::Identifier effectTag ("effect");
const juce::Identifier parametersTag ("parameters");
const juce::Identifier parameterTag ("parameter");
const juce::Identifier idAttribute ("id");
const juce::Identifier nameAttribute ("name");
constexpr int reservedTypeCode = 1;

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace

Effect::Effect (const juce::String& classIdToUse, const juce::String& nameToUse, int effectTypeIdToUse,
                const juce::String& categoryToUse)
    : classId (classIdToUse)
    , name (nameToUse)
    , effectTypeId (effectTypeIdToUse)
    , category (categoryToUse)
{
}

Effect::~Effect() = default;

void Effect::adoptParameter_ (std::unique_ptr<Parameter> parameter)
{
    // The owner is set before ownerAssigned() because EngineContinuousParameter works out its
    // normalised values there from the owner's effect type.
    if (parameter->owner == nullptr)
    {
        parameter->owner = this;
        parameter->ownerAssigned();
    }
    // The raw pointer is taken before the move below leaves parameter null. It stays valid when
    // the vector grows, since only the unique_ptr moves.
    parametersById[parameter->getId()] = parameter.get();
    parameters.push_back (std::move (parameter));
}

bool Effect::addParameter (std::unique_ptr<Parameter> parameter, const juce::String& groupName)
{
    jassert (parameter != nullptr);
    if (parameter == nullptr)
        return false;

    // A second parameter of the same id could never be found again, nor loaded or saved alone.
    if (parametersById.count (parameter->getId()) != 0)
        return false;

    // Has to come before the adoption, which moves the parameter away and leaves nothing to ask
    // for its id.
    ownGroup_ (groupName).parameterIds.add (parameter->getId());
    adoptParameter_ (std::move (parameter));
    return true;
}

ParameterGroup& Effect::ownGroup_ (const juce::String& groupName)
{
    auto found = groupsByName.find (groupName);
    if (found == groupsByName.end())
    {
        addParameterGroup (groupName, groupName);
        found = groupsByName.find (groupName);
    }

    auto& group = found->second;
    if (group.use_count() > 1)
    {
        auto own = std::make_shared<ParameterGroup> (*group);
        // group refers to the map's own entry, so it is reassigned only after this loop; otherwise
        // no list entry would match the old record. An id added to the new record stays out of an
        // effect that still holds the old one.
        for (auto& listed : groups)
            if (listed == group)
                listed = own;
        group = own;
    }
    return *group;
}

void Effect::addParameterGroup (const juce::String& groupName, const juce::String& title)
{
    auto group = std::make_shared<ParameterGroup> (ParameterGroup{groupName, title, {}});
    groupsByName[groupName] = group;
    groups.push_back (group);
}

Parameter* Effect::findParameter (const juce::String& id) const
{
    const auto found = parametersById.find (id);
    return found != parametersById.end() ? found->second : nullptr;
}

Parameter* Effect::getParameter (int index) const
{
    return juce::isPositiveAndBelow (index, getNumParameters()) ? parameters[(size_t)index].get() : nullptr;
}

const ParameterGroup* Effect::getParameterGroup (int index) const
{
    return juce::isPositiveAndBelow (index, getNumParameterGroups()) ? groups[(size_t)index].get() : nullptr;
}

const ParameterGroup* Effect::findParameterGroup (const juce::String& groupName) const
{
    const auto found = groupsByName.find (groupName);
    return found != groupsByName.end() ? found->second.get() : nullptr;
}

std::unique_ptr<Effect> Effect::clone() const
{
    auto copy = std::make_unique<Effect> (classId, name, effectTypeId, category);
    copy->properties = properties;
    copy->groupsByName = groupsByName;
    copy->groups = groups;
    // Adopts directly, since the copied groups already list the ids and addParameter() would refer
    // to them twice. The index is built anew because a copied one would point to the original's
    // parameters.
    for (const auto& parameter : parameters)
        copy->adoptParameter_ (parameter->clone());
    return copy;
}

std::unique_ptr<juce::XmlElement> Effect::createXml() const
{
    auto element = std::make_unique<juce::XmlElement> (effectTag);
    element->setAttribute (idAttribute, classId);
    auto* list = element->createNewChildElement (parametersTag);
    for (const auto& parameter : parameters)
        if (parameter->isSaved())
            list->addChildElement (parameter->createXml().release());
    return element;
}

juce::String Effect::loadXml (const juce::XmlElement& element, int flags)
{
    const auto storedId = element.getStringAttribute (idAttribute);
    // Checked before anything is loaded, so a mismatch leaves every value as it was.
    if (storedId != classId)
        return "Mismatching class id: " + quoted (classId) + " expected, got " + quoted (storedId) +
               " instead ";

    const auto* list = element.getChildByName (parametersTag);
    if (list == nullptr)
        return {};

    for (const auto* child : list->getChildWithTagNameIterator (parameterTag.toString()))
    {
        if (!child->hasAttribute (nameAttribute.toString()))
            return "Parameter is missing its " + quoted ("name") + " attribute, which is required";

        auto* parameter = findParameter (child->getStringAttribute (nameAttribute));
        if (parameter == nullptr)
            continue;
        // The two flags work in opposite directions: 0 loads excluded parameters but skips type
        // code 1, 1 skips both, 4 loads both, and 5 skips only the excluded ones.
        if ((flags & skipExcludedFromPresets) != 0 && parameter->isExcludedFromPresets())
            continue;
        if (parameter->getTypeCode() == reservedTypeCode && (flags & loadReservedParameters) == 0)
            continue;

        const auto error = parameter->loadXml (*child);
        if (error.isNotEmpty())
            return error;
    }
    return {};
}
} // namespace zq
