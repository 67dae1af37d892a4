#pragma once

#include "framework/plugin/PluginResources.h"
#include "framework/runtime/LambdaThreadLauncher.h"

#include <memory>

// The family's share of the process-wide resources: its preferences and a thread launcher
// whose threads (the new-version check) stop when the resources go.
class QuibsResources : public zq::PluginResources
{
public:
    enum PreferenceId
    {
        showScribblesPreference = 0x2000000,
        userScalePercentPreference = 0x2000001,
        importExportDirectoryPreference = 0x2000002
    };

    explicit QuibsResources (const Settings& settings);
    ~QuibsResources() override;

    zq::LambdaThreadLauncher& getThreadLauncher() { return *threadLauncher; }

protected:
    void addPreferences (zq::PreferencesSet& preferences) override;

private:
    std::unique_ptr<zq::LambdaThreadLauncher> threadLauncher;
};
