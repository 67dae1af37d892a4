#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace zq
{
// The main window of the standalone application. It asks the product for its processor, plays
// it from the computer's audio and MIDI devices, shows its editor, and keeps the device setup,
// the processor's state and its own position in "standalone.xml" in the user folder between
// runs. Message thread only; the device manager calls the player on the audio thread.
class PluginStandaloneWindow : public juce::DocumentWindow
{
public:
    PluginStandaloneWindow (const juce::String& title, juce::Colour backgroundColour);
    ~PluginStandaloneWindow() override;

    void closeButtonPressed() override;

    // Opens the audio settings dialog without waiting for it, centred around `centreAround`.
    void openAudioSettingsDialog (juce::Component* centreAround, juce::LookAndFeel* lookAndFeel = nullptr);

    juce::Colour getDialogColour() const { return dialogColour; }
    void setDialogColour (juce::Colour colour) { dialogColour = colour; }

    juce::AudioProcessor* getProcessor() const { return processor.get(); }
    juce::AudioDeviceManager* getDeviceManager() const { return deviceManager.get(); }

    // "standalone.xml" in the user folder of the plug-in resources; when those were not made,
    // the same folder computed from the default resource settings.
    static juce::File getSettingsFile();

    // Decodes a state kept in JUCE's base64 form ("<size>.<characters>") only when the size is
    // what the characters hold; false, with `block` empty, for anything else.
    static bool decodeState (const juce::String& text, juce::MemoryBlock& block);

    // `wanted` when it lies entirely within the user areas; otherwise moved, keeping its size,
    // to lie within their bounding box (left and top edges win when it is larger than the box).
    static juce::Rectangle<int> placeWithinUserAreas (juce::Rectangle<int> wanted,
                                                      const juce::Array<juce::Rectangle<int>>& userAreas);

private:
    void endModalStates_();
    void restorePosition_();
    void saveAndRelease_();

    juce::Colour dialogColour;
    bool dialogResizable = false;
    int dialogWidth = 500;
    int dialogHeight = 450;

    juce::AudioProcessorPlayer player{false};
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginStandaloneWindow)
};
} // namespace zq
