#pragma once

#include "framework/plugin/Effect.h"

#include <map>
#include <memory>

namespace zq
{
// One prototype of every effect the product offers, by class id, listed under categories.
// Setups take fresh copies with createEffect. The product derives its catalog from this class and
// fills it in its constructor; the plug-in resources own it. Message thread.
class PluginCatalog
{
public:
    // The catalog's entry of one effect; a builder adds the host index base to every host index
    // of 0 or more before it adds the parameter.
    class CatalogEffect : public Effect
    {
    public:
        CatalogEffect (const juce::String& classId, const juce::String& name, int hostIndexBase,
                       int effectTypeId, const juce::String& category);

        int getHostIndexBase() const { return hostIndexBase; }

    private:
        int hostIndexBase;
    };

    struct Category
    {
        juce::String key;
        juce::String title;
        juce::StringArray classIds;
    };

    // One category per name (names equal apart from letter case make one, keyed by the first and
    // titled with the last), then the category with the empty key.
    explicit PluginCatalog (const juce::StringArray& categoryNames);
    virtual ~PluginCatalog();

    PluginCatalog (const PluginCatalog&) = delete;
    PluginCatalog& operator= (const PluginCatalog&) = delete;

    // Takes the prototype (replacing one of the same class id) and lists it under its category,
    // which is made when missing.
    void addEffect (std::unique_ptr<Effect> effect);

    bool contains (const juce::String& classId) const;
    // A fresh copy of the prototype, or null for an unknown class id.
    std::unique_ptr<Effect> createEffect (const juce::String& classId) const;

    const juce::StringArray& getClassIds() const { return classIds; }
    const juce::StringArray& getCategoryKeys() const { return categoryKeys; }
    const Category* findCategory (const juce::String& key) const;

private:
    struct CaseInsensitiveLess
    {
        bool operator() (const juce::String& a, const juce::String& b) const
        {
            return a.compareIgnoreCase (b) < 0;
        }
    };

    std::map<juce::String, std::unique_ptr<Effect>> prototypes;
    juce::StringArray classIds;
    std::map<juce::String, std::unique_ptr<Category>, CaseInsensitiveLess> categories;
    juce::StringArray categoryKeys;

    Category& category_ (const juce::String& key, const juce::String& title);
};
} // namespace zq
