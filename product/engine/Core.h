#pragma once

#include "family/QuibsCore.h"
#include "framework/runtime/ProductIdentity.h"

// The desk's plug-in core: its 18 host parameters, the framework settings it chooses, the
// editor content, build number and id, and its AAX ids. The editor reads the meters through the
// core's setup (getSetup) on the message thread, where the setup is swapped too; the audio
// thread only publishes the levels (Setup's meter getters).
class Core : public QuibsCore
{
public:
    Core();

    // The editor, or an error label while the editor's graphics are missing.
    std::unique_ptr<juce::Component> createEditorContent() override;
    int getBuildNumber() const override { return zq::productBuildNumber; }
    juce::String getBuildId() const override { return zq::productBuildId; }
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;
};
