/*
 * Keeps one prototype per class id and hands out clones, so a caller never gets hold of the
 * prototype itself through createEffect. The maps answer lookups, while the string lists beside
 * them keep the order of adding; addEffect and category_ update both together.
 */
#include "framework/plugin/PluginCatalog.h"

namespace zq
{
PluginCatalog::CatalogEffect::CatalogEffect (const juce::String& classId, const juce::String& name,
                                             int hostIndexBaseToUse, int effectTypeId,
                                             const juce::String& category)
    : Effect (classId, name, effectTypeId, category)
    , hostIndexBase (hostIndexBaseToUse)
{
    addParameterGroup ({}, {});
}

PluginCatalog::PluginCatalog (const juce::StringArray& categoryNames)
{
    for (const auto& categoryName : categoryNames)
        category_ (categoryName, categoryName);
    // An effect whose category is an empty string is listed here.
    category_ ({}, {});
}

PluginCatalog::~PluginCatalog() = default;

PluginCatalog::Category& PluginCatalog::category_ (const juce::String& key, const juce::String& title)
{
    auto& category = categories[key];
    // Indexing the map has just put a null pointer under a key not seen before, so null means the
    // category must still be made and its key listed.
    if (category == nullptr)
    {
        category = std::make_unique<Category> (Category{key, title, {}});
        categoryKeys.add (key);
    }
    category->title = title;
    return *category;
}

void PluginCatalog::addEffect (std::unique_ptr<Effect> effect)
{
    jassert (effect != nullptr);
    if (effect == nullptr)
        return;

    // Copied, and known worked out, before the move further down: after it the effect pointer is
    // null and the map holds the id in any case.
    const auto classId = effect->getClassId();
    const bool known = prototypes.count (classId) != 0;
    // An existing category is fetched directly, because category_ would overwrite its title with
    // the effect's spelling of the key.
    auto* listing = categories.count (effect->getCategory()) != 0
                        ? categories[effect->getCategory()].get()
                        : &category_ (effect->getCategory(), effect->getCategory());
    prototypes[classId] = std::move (effect);

    // A replaced prototype keeps its one place in the lists.
    if (!known)
    {
        classIds.add (classId);
        listing->classIds.add (classId);
    }
}

bool PluginCatalog::contains (const juce::String& classId) const
{
    return prototypes.count (classId) != 0;
}

std::unique_ptr<Effect> PluginCatalog::createEffect (const juce::String& classId) const
{
    const auto found = prototypes.find (classId);
    return found != prototypes.end() ? found->second->clone() : nullptr;
}

const PluginCatalog::Category* PluginCatalog::findCategory (const juce::String& key) const
{
    const auto found = categories.find (key);
    return found != categories.end() ? found->second.get() : nullptr;
}
} // namespace zq
