// The smallest JUCE window on the application's JUCE library: one opaque component of the
// editor's size in a window, nothing moving. With --audio it also runs a silent JACK client, as
// the application does. Its CPU use is the floor every figure of bench/app/measure-startup is
// measured against.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
class Silence final : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int channel = 0; channel < numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                juce::FloatVectorOperations::clear (outputs[channel], numSamples);
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
};

class Content final : public juce::Component
{
public:
    Content()
    {
        setOpaque (true);
        setSize (900, 560);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202020)); }
};

class FloorApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Quib floor"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        if (commandLine.contains ("--audio"))
        {
            devices = std::make_unique<juce::AudioDeviceManager>();
            devices->setCurrentAudioDeviceType ("JACK", false);
            devices->initialiseWithDefaultDevices (2, 2);
            devices->addAudioCallback (&silence);
        }
        window = std::make_unique<juce::DocumentWindow> ("Quib floor", juce::Colours::black,
                                                         juce::DocumentWindow::closeButton);
        window->setUsingNativeTitleBar (true);
        window->setContentOwned (new Content(), true);
        window->setVisible (true);
    }

    void shutdown() override
    {
        window.reset();
        if (devices != nullptr)
            devices->removeAudioCallback (&silence);
        devices.reset();
    }

private:
    Silence silence;
    std::unique_ptr<juce::AudioDeviceManager> devices;
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

START_JUCE_APPLICATION (FloorApplication)
