#pragma once

#include "framework/plugin/HostEventsReceiver.h"
#include "framework/plugin/Parameter.h"
#include "framework/plugin/ParameterId.h"
#include "framework/plugin/UndoHistory.h"
#include "framework/runtime/ProductIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace zq
{
class AsapUpdater;
class PluginAutomation;
class PluginSetup;
class PresetManager;
class RealtimeSafeNotifier;
class SetupSlotRunner;

// The plug-in processor of the framework: what a host drives as a juce::AudioProcessor and what
// the rest of the program talks to for parameters, state, presets and undo. The first core
// creates the process-wide PluginResources, the last one deletes them; a core whose resources
// could not be made has no setup and hands the host a silent fallback processor instead.
// Everything runs on the message thread except processBlock (audio thread), setStateInformation
// and the host automation's setValue (any thread).
class PluginCore : public juce::VSTCallbackHandler,
                   public juce::AudioProcessor,
                   public HostEventsReceiver::Delegate
{
public:
    // State kinds.
    enum StateKind
    {
        hostState = 0,
        presetState = 1,
        undoState = 2
    };

    // Tempo sources.
    enum BpmSource
    {
        hostBpmSource = 0,
        coreBpmSource = 1,
        setupBpmSource = 2
    };

    // Change flags of the parameter setters.
    enum ChangeFlags
    {
        valueChangedFlag = 0x1,
        savedValueChangedFlag = 0x100
    };

    // Open to whoever builds the settings.
    using juce::AudioProcessor::BusesProperties;

    struct Settings
    {
        Settings();

        Settings withPpqForwarding (bool) const;
        Settings withUndoOnGestureEnd (bool) const;
        Settings withLatencyReporting (bool) const;

        BusesProperties buses;
        bool ppqForwarding = true;
        bool undoOnGestureEnd = true;
        bool latencyReporting = false;
        int spilloverSlotCount = 4;
    };

    // Notifications of the core; every default does nothing. Walks go from the last listener to
    // the first, and a listener may remove itself or others during its call.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void bpmChanged (PluginCore&) {}
        virtual void busesLayoutChanged (PluginCore&) {}
        virtual void sampleRateChanged (PluginCore&) {}
        virtual void undoHistoryChanged (PluginCore&) {}
        virtual void stateLoaded (PluginCore&, int /*kind*/) {}
        virtual void loadingStateChanged (PluginCore&, bool /*finished*/) {}
        virtual void sourcePresetChanged (PluginCore&) {}
        virtual void dirtyChanged (PluginCore&) {}
        virtual void parameterChanged (PluginCore&, const ParameterId&) {}
        virtual void parameterChanged (PluginCore& core, const ParameterId& id, void* /*source*/)
        {
            parameterChanged (core, id);
        }
        virtual void parameterAttributesChanged (PluginCore&, const ParameterId&) {}
        virtual void parameterAttributesChanged (PluginCore& core, const ParameterId& id, void* /*source*/)
        {
            parameterAttributesChanged (core, id);
        }
        virtual void gestureBegan (PluginCore&, const ParameterId&) {}
        virtual void gestureEnded (PluginCore&, const ParameterId&) {}
        // Content refreshes that listeners call on themselves or each other; never the core.
        virtual void update() {}
        virtual void updateContent (const juce::var& /*unused*/) {}
    };

    explicit PluginCore (const Settings&);
    ~PluginCore() override;

    //==============================================================================
    // Lifecycle
    void markConstructed();

    // The processor the host drives: this core when it was constructed over initialised
    // resources, else a fallback processor that owns this core. Made on the first call and kept.
    juce::AudioProcessor* getProcessorForHost();

    // The one way to hand a freshly made core to a host: answers the processor the host owns
    // from now on (the core itself, or the fallback that owns it).
    static std::unique_ptr<juce::AudioProcessor> handOverToHost (std::unique_ptr<PluginCore> core);

    // Null only when the resources could not be made at construction.
    PluginSetup* getSetup() const;

    void setLoadStateInPlace (bool);
    void setLockDuringInPlaceLoad (bool);

    void addListener (Listener*);
    void removeListener (Listener*);

    bool isDirty() const { return dirty.load(); }
    void setDirty (bool newDirty, bool notify);

    void setSourcePreset (const juce::String& bankName, const juce::String& presetName,
                          const juce::String& presetIdText, bool notify);

    //==============================================================================
    // State
    std::unique_ptr<juce::XmlElement> createStateXml (int kind) const;
    void writeStateBinary (juce::MemoryBlock&, int kind) const;
    void getStateBinary (juce::MemoryBlock&, int kind) const;

    // Each answers an error text, empty on success. A failed load puts the previous state back
    // and leaves the dirty flag, the source preset and the undo history as they were.
    juce::String setState (const void* data, int size, int kind);
    juce::String loadState (const juce::XmlElement*, int kind);

    // Values that live as long as the core and are never part of its state.
    juce::NamedValueSet interfaceValues;

    int getBpmSource() const { return bpmSource.load(); }
    float getCoreBpm() const { return coreBpm.load(); }
    float getHostBpm() const { return hostBpm.load(); }
    double getPpqPosition() const { return ppqPosition.load(); }
    float getCoreSampleRate() const { return sampleRate.load(); }
    // The tempo the engine is told: by the tempo source, from the host, the core or the setup.
    float getEngineBpm (const PluginSetup* setupConcerned) const;

    //==============================================================================
    // Parameter edits, gestures, undo
    void setParameterNormalisedValue (const ParameterId&, float value, bool notify, void* source);
    void setParameterBoolValue (const ParameterId&, bool value, bool notify, void* source);
    void setParameterIndex (const ParameterId&, int index, bool notify, void* source);
    void setParameterStepped (const ParameterId&, bool stepped, bool notify, void* source);

    void beginParameterGesture (const ParameterId&, bool notify);
    void endParameterGesture (const ParameterId&, bool notify);

    void addUndoStep (const juce::String& name);
    void resetUndoHistory (const juce::String& name);
    const UndoHistory& getUndoHistory() const { return undoHistory; }
    // Steps the history and loads the step reached (kind 2); false when there is nowhere to go
    // or the step could not be loaded, which leaves the position where it was.
    bool undo();
    bool redo();
    // Whether ending a gesture records an undo step; when not, the widget carers record them.
    bool recordsUndoOnGestureEnd() const noexcept { return undoOnGestureEnd; }

    bool hasProcessedWithin (unsigned int milliseconds) const;

    //==============================================================================
    // Host automation, presets and files
    // The processor owns the parameter from now on.
    void addAutomation (std::unique_ptr<PluginAutomation>);
    const std::vector<PluginAutomation*>& getAutomations() const { return automations; }

    juce::String loadPreset (PresetManager&, int bank, int preset);
    // Answers whether the library stored and renamed the preset; only then is the state clean.
    [[nodiscard]] bool storePreset (PresetManager&, int bank, int preset, const juce::String& name);
    juce::String loadFromFile (const juce::File&, const juce::String& presetName,
                               const juce::String& presetIdText);

    //==============================================================================
    // Hooks
    virtual std::unique_ptr<juce::Component> createEditorContent();
    virtual bool shouldConfirmLosingChanges();
    virtual bool ignoresPresetExcludedChanges() { return true; }
    virtual bool dirtiesOnPresetExcludedChanges() { return !ignoresPresetExcludedChanges(); }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    virtual bool handleMidiMessage (const juce::MidiMessage&) { return false; }
    virtual void handleStateLoaded (int /*kind*/) {}
    virtual void handleSetupAboutToChange (int /*kind*/, PluginSetup* /*newSetup*/) {}
    virtual void handleSetupChanged (int /*kind*/, PluginSetup* /*oldSetup*/) {}

    //==============================================================================
    // juce::VSTCallbackHandler
    juce::pointer_sized_int handleVstManufacturerSpecific (juce::int32, juce::pointer_sized_int, void*,
                                                           float) override
    {
        return 0;
    }

    //==============================================================================
    // juce::AudioProcessor
    void processorLayoutsChanged() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    const juce::String getName() const override { return productDisplayName; }
    void prepareToPlay (double sampleRate, int blockSize) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    void releaseResources() override {}
    void setStateInformation (const void* data, int size) override;
    void getStateInformation (juce::MemoryBlock&) override;
    int getNumPrograms() override { return 1; }
    void setCurrentProgram (int) override {}
    int getCurrentProgram() override { return 0; }
    void changeProgramName (int, const juce::String&) override {}
    const juce::String getProgramName (int) override { return {}; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }

    //==============================================================================
    // HostEventsReceiver::Delegate
    void handleHostMidiMessage (const juce::MidiMessage&) override;
    void handleHostSetStateInformation (const juce::MemoryBlock&) override;

protected:
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

private:
    template <typename Call>
    void callListeners_ (Call&& call);
    void enterLoading_();
    void leaveLoading_();
    juce::String loadIntoNewSetup_ (const juce::XmlElement&, int kind);
    void readCoreAttributes_ (const juce::XmlElement&, int kind);
    bool stepHistoryTo_ (int position);
    void updateAutomationsFromSetup_();
    void markCleanAs_ (const juce::String& bankName, const juce::String& presetName,
                       const juce::String& idText);
    void updateBusesLayout_();
    void updateSampleRate_();
    void reportLatency_ (int blockSize);
    void readPlayHead_();

    template <typename SetOnParameter>
    void setParameter_ (const ParameterId&, bool notify, void* source, bool attributes, SetOnParameter&&);
    void tellGestureAutomations_ (const ParameterId&, bool changed);

    struct OpenGesture
    {
        std::vector<PluginAutomation*> automations;
        int openCount = 0;
    };

    class SetupChangeForwarder;
    class ListenerCall;
    class ListenerUpdater;
    class BpmNotifierToPluginCoreListeners;
    class BusesLayoutChangeNotifier;
    class SampleRateChangeNotifier;

    bool constructed = false;
    bool registered = false;
    bool loadInPlace = true;
    bool lockDuringInPlaceLoad = true;
    std::atomic<bool> dirty{false};

    std::vector<Listener*> listeners;

    const bool ppqForwarding;
    const bool undoOnGestureEnd;
    const bool latencyReporting;
    std::atomic<int> lastReportedLatency{0};
    std::unique_ptr<RealtimeSafeNotifier> latencyNotifier;

    // Changed only while no block runs (the host prepares between blocks); read by every block.
    juce::Array<juce::AudioChannelSet> inputChannelSets, outputChannelSets;
    BusesLayout busesLayout;
    std::atomic<float> sampleRate{0.0f};

    std::atomic<int> bpmSource{hostBpmSource};
    std::atomic<float> coreBpm{120.0f};
    std::atomic<float> hostBpm{120.0f};
    std::atomic<double> ppqPosition{0.0};
    std::atomic<juce::uint32> lastBlockTime{0};
    std::atomic<bool> processedAnyBlock{false};
    int loadingNesting = 0;

    std::unique_ptr<SetupSlotRunner> runner;
    std::unique_ptr<SetupChangeForwarder> setupChangeForwarder;
    HostEventsReceiver hostEvents;
    UndoHistory undoHistory;
    std::vector<PluginAutomation*> automations; // owned by the juce::AudioProcessor
    std::map<ParameterId, OpenGesture> openGestures;
    std::atomic<juce::AudioProcessor*> processorForHost{nullptr};

    std::unique_ptr<BpmNotifierToPluginCoreListeners> bpmNotifier;
    std::unique_ptr<BusesLayoutChangeNotifier> busesLayoutNotifier;
    std::unique_ptr<SampleRateChangeNotifier> sampleRateNotifier;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginCore)
};

// The product's core factory: a new core handed over with PluginCore::handOverToHost.
std::unique_ptr<juce::AudioProcessor> createPluginCore();
} // namespace zq
