#pragma once

#include "family/PresetManagerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The toolbar's bank-mode panel: the dressed bank-and-preset panel in a black frame, with a hidden
// child that carries the family alert look to the panel's alerts. Message thread.
class BanksAndPresetsPanel : public juce::Component
{
public:
    explicit BanksAndPresetsPanel (zq::PluginCore& core);
    BanksAndPresetsPanel (zq::PluginCore& core, zq::PresetManager* user, zq::PresetManager* factory,
                          zq::DesktopServices& services);

    void paint (juce::Graphics&) override;
    void resized() override;

    PresetManagerComponent presetManagerComponent;

private:
    void setUp_();

    juce::Component alertParent; // carries the family alert look to the panel's alerts
};
