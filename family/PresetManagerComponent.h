#pragma once

#include "family/QuibsButtonLookAndFeel.h"
#include "framework/ui/bank/PluginPresetManagerComponent.h"
#include "framework/ui/themes/FlatScrollBarLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The toolbar's bank mode: the framework's bank-and-preset panel in the family dress, with rows
// that can be dragged, in a black frame. Message thread; made by the toolbar on its first opening.
class PresetManagerComponent : public zq::PluginPresetManagerComponent, public juce::DragAndDropContainer
{
public:
    explicit PresetManagerComponent (zq::PluginCore& core);
    // On libraries of the caller's and its desktop services (tests).
    PresetManagerComponent (zq::PluginCore& core, zq::PresetManager* user, zq::PresetManager* factory,
                            zq::DesktopServices& services);
    ~PresetManagerComponent() override;

    void layoutPanel() override;
    void paintBankRow (juce::Graphics&, int bank, int width, int height, bool selected, bool usable,
                       int row) override;
    void paintPresetRow (juce::Graphics&, int bank, int preset, int width, int height, bool selected,
                         bool usable) override;

private:
    void dress_();

    juce::Font rowFont;
    QuibsButtonLookAndFeel buttonLook;
    murt::FlatScrollBarLookAndFeel scrollBarLook;
    juce::Label banksLabel{"banksLabel", "BANKS"}, presetsLabel{"presetsLabel", "PRESETS"};
};
