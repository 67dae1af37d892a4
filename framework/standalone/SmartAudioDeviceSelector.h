#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace zq
{
// A change listener that does nothing of its own: a second listener base for classes whose
// other base already listens privately.
class DummyChangeListener : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
};

// JUCE's audio device selector that keeps its height fitted to its children, so that a dialog
// showing it has no empty band below the last control. Message thread only.
class SmartAudioDeviceSelector : public juce::AudioDeviceSelectorComponent, public DummyChangeListener
{
public:
    SmartAudioDeviceSelector (juce::AudioDeviceManager& deviceManager, int minInputChannels,
                              int maxInputChannels, int minOutputChannels, int maxOutputChannels,
                              bool showMidiInputs, bool showMidiOutputs, bool showChannelsAsStereoPairs,
                              bool hideAdvancedOptions);
    ~SmartAudioDeviceSelector() override;

    // Serves both listener bases: every change message only refits the height.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // Height = the lowest bottom edge of the children (at least 100) plus the highest top edge
    // (at most 100), giving the same margin below the controls as above them. Width unchanged.
    void fitHeightToChildren();

private:
    juce::AudioDeviceManager& manager;
};
} // namespace zq
