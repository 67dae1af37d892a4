/*
 * Adds to the plug-in resources a thread launcher, made with this object, and three preferences
 * with their defaults, one of which starts as the path of the user's documents folder.
 */
#include "family/QuibsResources.h"

#include "framework/runtime/PreferencesSet.h"

QuibsResources::QuibsResources (const Settings& settings)
    : zq::PluginResources (settings)
    , threadLauncher (std::make_unique<zq::LambdaThreadLauncher>())
{
}

QuibsResources::~QuibsResources()
{
    // Ends the launcher before the other members and the base class are destroyed.
    threadLauncher.reset();
}

void QuibsResources::addPreferences (zq::PreferencesSet& preferences)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    preferences.addPreference (showScribblesPreference, "showScribbles", true, true);
    preferences.addPreference (userScalePercentPreference, "userScalePercent", 100, true);
    preferences.addPreference (importExportDirectoryPreference, "importExportDirectory",
                               documents.getFullPathName(), true);
}
