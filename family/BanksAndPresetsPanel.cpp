/*
 * Shows the bank-and-preset panel inside a one-pixel black border; both constructors build the
 * inner panel and then share setUp_(), which lends it a hidden child as the parent for its alerts.
 */
#include "family/BanksAndPresetsPanel.h"

#include "family/QuibsAlertWindowLookAndFeel.h"

BanksAndPresetsPanel::BanksAndPresetsPanel (zq::PluginCore& core)
    : presetManagerComponent (core)
{
    setUp_();
}

BanksAndPresetsPanel::BanksAndPresetsPanel (zq::PluginCore& core, zq::PresetManager* user,
                                            zq::PresetManager* factory, zq::DesktopServices& services)
    : presetManagerComponent (core, user, factory, services)
{
    setUp_();
}

void BanksAndPresetsPanel::setUp_()
{
    setOpaque (true);
    alertParent.setLookAndFeel (QuibsAlertWindowLookAndFeel::getInstance());
    addChildComponent (alertParent);
    addAndMakeVisible (presetManagerComponent);
    presetManagerComponent.alertParent = &alertParent;
    // Comes last, since setting the size runs resized() at once, which places both children.
    setSize (500, 400);
}

void BanksAndPresetsPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void BanksAndPresetsPanel::resized()
{
    const auto inner = getLocalBounds().reduced (1);
    presetManagerComponent.setBounds (inner);
    alertParent.setBounds (inner);
}
