// The smallest JUCE window on the application's JUCE library: one opaque component of the
// editor's size in a window, nothing moving. With --audio it also runs a silent JACK client, as
// the application does. Its CPU use is the floor every figure of bench/app/measure-startup is
// measured against.
//
// Three options add, each to the one before, with JUCE alone, what the application's editor
// cannot do without:
// --periods runs the two fixed 20 ms periods every editor has, the editor's tick (a JUCE timer
// whose callback does nothing) and the notifier's poll (a thread waiting 20 ms at a time);
// --reels also turns two reels of the tape machine's size on a panel, each step of each reel
// repainting as many points as a step of the application's reels does (the frames differ there),
// drawn as the editor draws them: an opaque panel's art under each reel's frame with alpha;
// --needles also moves three needles of the meters' size, where the editor's three shown meters
// are, on every tick, each move repainting about as many points as a needle's move with a tone.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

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

// The notifier's poll: it wakes every 20 ms whether or not anything is pending.
class Poll final : public juce::Thread
{
public:
    Poll()
        : juce::Thread ("floor poll")
    {
        startThread();
    }
    ~Poll() override { stopThread (1000); }
    void run() override
    {
        while (!threadShouldExit())
            wait (20);
    }
};

// A reel or a needle: two frames with alpha, alike but for one block, shown in turn.
class Sprite final : public juce::Component
{
public:
    Sprite (int width, int height, juce::Rectangle<int> changingBlock)
        : block (changingBlock)
    {
        for (size_t which = 0; which < frames.size(); ++which)
        {
            frames[which] = juce::Image (juce::Image::ARGB, width, height, true);
            juce::Graphics g (frames[which]);
            g.setColour (juce::Colour (0xff3a3a3a));
            g.fillEllipse (0.0f, 0.0f, (float)width, (float)height);
            g.setColour (which == 0 ? juce::Colour (0xffb0b0b0) : juce::Colour (0xff707070));
            g.fillRect (block);
        }
        setSize (width, height);
    }
    void step()
    {
        shown = 1 - shown;
        repaint (block);
    }
    void paint (juce::Graphics& g) override { g.drawImageAt (frames[shown], 0, 0); }

private:
    std::array<juce::Image, 2> frames;
    juce::Rectangle<int> block;
    size_t shown = 0;
};

// A panel: opaque art over all of it, as the editor's panels are.
class Panel final : public juce::Component
{
public:
    Panel()
    {
        setOpaque (true);
        setSize (900, 520);
        art = juce::Image (juce::Image::RGB, getWidth(), getHeight(), false);
        juce::Graphics g (art);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff505a60), 0.0f, 0.0f,
                                                 juce::Colour (0xff202428), (float)getWidth(),
                                                 (float)getHeight(), false));
        g.fillAll();
    }
    void paint (juce::Graphics& g) override { g.drawImageAt (art, 0, 0); }

private:
    juce::Image art;
};

class Content final : public juce::Component, private juce::Timer
{
public:
    Content (bool periods, bool reels, bool needles)
    {
        setOpaque (true);
        setSize (900, 560);
        if (reels || needles)
        {
            panel = std::make_unique<Panel>();
            panel->setTopLeftPosition (0, 40);
            addAndMakeVisible (*panel);
            // Each step of the application's reels repaints 30,450 points.
            add (304, 199, {65, 12, 174, 175}, {0, 20}, reelSprites);
            add (294, 199, {60, 12, 174, 175}, {304, 20}, reelSprites);
        }
        if (needles)
            for (const auto at :
                 {juce::Point<int> (6, 75), juce::Point<int> (755, 75), juce::Point<int> (233, 323)})
                add (140, 76, {54, 20, 32, 32}, at, needleSprites);
        if (periods || reels || needles)
        {
            poll = std::make_unique<Poll>();
            startTimer (20);
        }
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202020)); }

private:
    void add (int width, int height, juce::Rectangle<int> block, juce::Point<int> at,
              std::vector<std::unique_ptr<Sprite>>& into)
    {
        into.push_back (std::make_unique<Sprite> (width, height, block));
        into.back()->setTopLeftPosition (at);
        panel->addAndMakeVisible (*into.back());
    }

    // The needles move on every tick; the reels step every 50 ms, on the tick that reaches the
    // next step.
    void timerCallback() override
    {
        for (auto& needle : needleSprites)
            needle->step();
        const auto step = juce::Time::getMillisecondCounter() / 50;
        if (step == lastStep)
            return;
        lastStep = step;
        for (auto& reel : reelSprites)
            reel->step();
    }

    std::unique_ptr<Panel> panel;
    std::vector<std::unique_ptr<Sprite>> reelSprites, needleSprites;
    std::unique_ptr<Poll> poll;
    juce::uint32 lastStep = 0;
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
        window->setContentOwned (new Content (commandLine.contains ("--periods"),
                                              commandLine.contains ("--reels"),
                                              commandLine.contains ("--needles")),
                                 true);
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
