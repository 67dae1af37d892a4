#pragma once

// A stand-in product for the tests of the plug-in core and resources: resources that can be told
// to fail, a setup whose engine records what it is told, and a core with host automation.
#include "framework/plugin/Effect.h"
#include "framework/plugin/PluginAutomation.h"
#include "framework/plugin/PluginCore.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/PluginSetup.h"

#include <atomic>
#include <vector>

namespace fake
{
inline const char* const deskClassId = "FAKE_DESK";

// What the next resources and setups do, and what they have been asked; tests reset it.
struct ProductControl
{
    int resourcesToFail = 0;     // the next so many createPluginResources calls fail
    int resourcesMade = 0;       // createPluginResources calls
    std::atomic<int> latency{0}; // what every engine reports
    std::atomic<int> setupsAlive{0};
    std::atomic<int> coresAlive{0};

    void reset();
    // The base folders the fake resources live in (made on first use, removed at exit).
    juce::File userBase() const;
    juce::File systemBase() const;
};
ProductControl& control();

class FakeResources : public zq::PluginResources
{
public:
    explicit FakeResources (const Settings&);

    static Settings makeSettings();
    static inline const char* failureMessage = "fake resources told to fail";

protected:
    bool loadResources (zq::StuffRepository&) override;
    std::unique_ptr<zq::PluginCatalog> createCatalog() override;

private:
    bool fail;
};

// The engine counts its calls with atomics: the audio thread may not allocate.
struct EngineRecord
{
    std::atomic<int> prepares{0}, processes{0}, samplesProcessed{0};
    std::atomic<int> preparedInputs{-1}, preparedOutputs{-1};
    std::atomic<float> preparedRate{0};
    std::atomic<int> bpmCalls{0}, ppqCalls{0}, latencyCalls{0};
    std::atomic<float> lastBpm{0};
    std::atomic<double> lastPpq{-1};
    std::atomic<int> lastLatencyBlockSize{-1};
    std::vector<std::pair<int, float>> parameterSends; // message thread: engine index, value
    std::vector<int> changeFlags;                      // every value set through the core
};

// "setup" element with "setup_bpm" and the effect; loading checks the tag, then the effect.
class FakeSetup : public zq::PluginSetup, public zq::PluginSetup::Engine
{
public:
    FakeSetup();
    ~FakeSetup() override;

    zq::Parameter* getParameter (const zq::ParameterId&) override;
    int setParameter (const zq::ParameterId&, int changeFlags) override;
    std::unique_ptr<juce::XmlElement> createXml (int kind) override;
    juce::String loadXml (const juce::XmlElement*, int kind) override;
    zq::PluginSetup::Engine* getEngine() override { return this; }

    void process (float** outputs, const float* const* inputs, int numSamples) override;
    void prepare (int numInputChannels, int numOutputChannels, float sampleRate) override;
    void setSideChainChannels (int) override {}
    void setBpm (float) override;
    void setPpqPosition (double) override;
    int getLatency (int blockSize) override;
    float setParameter (const zq::ParameterId&, int engineIndex, float value) override;
    void decayMeters (int) override {}

    zq::Effect& getEffect() { return *effect; }
    EngineRecord record;

private:
    std::unique_ptr<zq::Effect> effect;
};

class FakeCore;

// Stands for one parameter; counts the values it hands to the model.
class FakeAutomation : public zq::PluginAutomation
{
public:
    FakeAutomation (FakeCore&, const zq::ParameterId&);

    bool matches (const zq::ParameterId& other) const override { return other == id; }
    void updateFromSetup() override;
    void applyValue (bool changed) override;
    void attached() override { ++attachedCalls; }

    const zq::ParameterId id;
    std::atomic<int> applyCalls{0};
    std::atomic<int> applyCallsOffMessageThread{0};
    std::atomic<bool> lastChanged{false};
    int attachedCalls = 0;
    int updates = 0;
};

// The fake product's core: automations for "power", "gain" and "model"; it reports latency.
class FakeCore : public zq::PluginCore
{
public:
    explicit FakeCore (const Settings& settings = Settings().withLatencyReporting (true));
    ~FakeCore() override;

    FakeSetup& setup() { return *static_cast<FakeSetup*> (getSetup()); }
    FakeAutomation& automation (const juce::String& id);

    void handleStateLoaded (int kind) override { statesLoaded.push_back (kind); }
    void handleSetupAboutToChange (int, zq::PluginSetup* incoming) override
    {
        incomingSetups.push_back (incoming);
    }
    void handleSetupChanged (int, zq::PluginSetup* previous) override { previousSetups.push_back (previous); }

    std::vector<int> statesLoaded;
    std::vector<zq::PluginSetup*> incomingSetups, previousSetups;
    int midiMessagesHandled = 0;
    bool handleMidiMessage (const juce::MidiMessage&) override
    {
        ++midiMessagesHandled;
        return false;
    }
};
} // namespace fake
