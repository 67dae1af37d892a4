/*
 * Looks up the family's typefaces by name, taking JUCE's default face wherever a link from the
 * plug-in resources to the typeface is missing, and builds fonts on them.
 */
#include "family/QuibsPalette.h"

#include "framework/plugin/PluginResources.h"
#include "framework/runtime/StuffRepository.h"

juce::Typeface::Ptr QuibsPalette::getTypeface (const char* name)
{
    if (auto* resources = zq::PluginResources::getInstance())
        if (auto* repository = resources->getStuffRepository())
            if (auto typeface = repository->getTypeface (name))
                return typeface;
    return juce::Font().getTypefacePtr();
}

juce::Font QuibsPalette::getFont (const char* name, float height)
{
    return juce::Font (getTypeface (name)).withHeight (height);
}
