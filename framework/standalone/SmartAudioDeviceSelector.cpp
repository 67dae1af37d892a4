/*
 * Fits the selector's height to its child controls at construction and again at each change
 * message from the device manager. It registers with the manager through its second listener base
 * and leaves through the same one in the destructor, so the manager must outlive it.
 */
#include "framework/standalone/SmartAudioDeviceSelector.h"

namespace zq
{
SmartAudioDeviceSelector::SmartAudioDeviceSelector (juce::AudioDeviceManager& deviceManager,
                                                    int minInputChannels, int maxInputChannels,
                                                    int minOutputChannels, int maxOutputChannels,
                                                    bool showMidiInputs, bool showMidiOutputs,
                                                    bool showChannelsAsStereoPairs, bool hideAdvancedOptions)
    : juce::AudioDeviceSelectorComponent (deviceManager, minInputChannels, maxInputChannels,
                                          minOutputChannels, maxOutputChannels, showMidiInputs,
                                          showMidiOutputs, showChannelsAsStereoPairs, hideAdvancedOptions)
    , manager (deviceManager)
{
    fitHeightToChildren();
    // With two ChangeListener bases a plain `this` would be ambiguous; the removal must name the
    // same base to match this registration.
    manager.addChangeListener (static_cast<DummyChangeListener*> (this));
}

SmartAudioDeviceSelector::~SmartAudioDeviceSelector()
{
    manager.removeChangeListener (static_cast<DummyChangeListener*> (this));
}

void SmartAudioDeviceSelector::changeListenerCallback (juce::ChangeBroadcaster*)
{
    fitHeightToChildren();
}

void SmartAudioDeviceSelector::fitHeightToChildren()
{
    // Children spanning 15 to 39 and 45 to 300 give 300 + 15 = 315; without children the height is
    // 200.
    int lowestBottom = 100;
    int highestTop = 100;

    for (auto* child : getChildren())
    {
        lowestBottom = juce::jmax (lowestBottom, child->getBottom());
        highestTop = juce::jmin (highestTop, child->getY());
    }

    setSize (getWidth(), lowestBottom + highestTop);
}
} // namespace zq
