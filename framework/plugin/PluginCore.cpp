/*
 * Joins a JUCE audio processor to the setup that holds its parameters and engine, and moves state
 * between the host, presets, the undo history and that setup. Loads end in loadState, which
 * changes the current setup in place or fills a new one and passes it to the runner through a
 * handover that processBlock collects from. Parameter changes run through setParameter_, which
 * serves automations, the dirty flag and listeners in that order. Host state and MIDI are posted
 * to hostEvents and come back in the handleHost methods. Registered cores share one resources
 * object, and a core without it has no setup.
 */
#include "framework/plugin/PluginCore.h"

#include "framework/plugin/FailedAudioProcessor.h"
#include "framework/plugin/PluginAutomation.h"
#include "framework/plugin/PluginEditorComponent.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/PluginSetup.h"
#include "framework/plugin/SetupSlotRunner.h"
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/AsapUpdater.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/runtime/RealtimeSafeNotifier.h"
#include "framework/runtime/Utilities.h"

#include <algorithm>
#include <iostream>
#include <set>

namespace zq
{
namespace
{
// The live cores and the resources the first of them made, under one lock.
struct InstanceRegistry
{
    juce::CriticalSection lock;
    std::set<PluginCore*> cores;
    std::unique_ptr<PluginResources> resources;
};

InstanceRegistry& instanceRegistry()
{
    // A local static is built on the first call, and the language makes that initialisation
    // thread-safe, so cores made on different threads meet the same registry.
    static InstanceRegistry registry;
    return registry;
}

const juce::String defaultStateStepName ("Default state");
const juce::String hostStateStepName ("State loaded from host");
} // namespace

//==============================================================================
// Hands the runner's swap notifications to the core's hooks.
class PluginCore::SetupChangeForwarder : public SetupSlotRunner::Listener
{
public:
    explicit SetupChangeForwarder (PluginCore& c)
        : core (c)
    {
    }
    void handleSetupAboutToChange (int kind, PluginSetup* incoming) override
    {
        core.handleSetupAboutToChange (kind, incoming);
    }
    void handleSetupChanged (int kind, PluginSetup* previous) override
    {
        core.handleSetupChanged (kind, previous);
    }

private:
    PluginCore& core;
};

// Calls one listener operation on every listener, on the message thread; the tempo's from a
// real-time-safe notifier (the audio thread raises it), the others from an ASAP updater.
class PluginCore::ListenerCall
{
public:
    // The member pointer picks the notification, so one class serves the tempo, buses layout and
    // sample rate calls.
    ListenerCall (PluginCore& c, void (Listener::*operationToCall) (PluginCore&))
        : core (c)
        , operation (operationToCall)
    {
    }
    void run() const
    {
        core.callListeners_ ([this] (Listener& l) { (l.*operation) (core); });
    }

private:
    PluginCore& core;
    void (Listener::*operation) (PluginCore&);
};

class PluginCore::BpmNotifierToPluginCoreListeners : public RealtimeSafeNotifier
{
public:
    explicit BpmNotifierToPluginCoreListeners (PluginCore& c)
        : call (c, &Listener::bpmChanged)
    {
    }
    void handleNotification() override { call.run(); }

private:
    ListenerCall call;
};

class PluginCore::ListenerUpdater : public AsapUpdater
{
public:
    ListenerUpdater (PluginCore& c, void (Listener::*operation) (PluginCore&))
        : call (c, operation)
    {
    }
    void handleAsapUpdate() override { call.run(); }

private:
    ListenerCall call;
};

class PluginCore::BusesLayoutChangeNotifier : public ListenerUpdater
{
public:
    explicit BusesLayoutChangeNotifier (PluginCore& c)
        : ListenerUpdater (c, &Listener::busesLayoutChanged)
    {
    }
};

class PluginCore::SampleRateChangeNotifier : public ListenerUpdater
{
public:
    explicit SampleRateChangeNotifier (PluginCore& c)
        : ListenerUpdater (c, &Listener::sampleRateChanged)
    {
    }
};

//==============================================================================
PluginCore::Settings::Settings()
    : buses (BusesProperties()
                 .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                 .withOutput ("Output", juce::AudioChannelSet::stereo(), false))
{
}

// Works on a copy, as do the two methods below: calls can be chained, and the settings they are
// called on stay as they were.
PluginCore::Settings PluginCore::Settings::withPpqForwarding (bool on) const
{
    auto copy = *this;
    copy.ppqForwarding = on;
    return copy;
}

PluginCore::Settings PluginCore::Settings::withUndoOnGestureEnd (bool on) const
{
    auto copy = *this;
    copy.undoOnGestureEnd = on;
    return copy;
}

PluginCore::Settings PluginCore::Settings::withLatencyReporting (bool on) const
{
    auto copy = *this;
    copy.latencyReporting = on;
    return copy;
}

//==============================================================================
PluginCore::PluginCore (const Settings& settings)
    : juce::AudioProcessor (settings.buses)
    , ppqForwarding (settings.ppqForwarding)
    , undoOnGestureEnd (settings.undoOnGestureEnd)
    , latencyReporting (settings.latencyReporting)
{
    {
        auto& registry = instanceRegistry();
        // Held from the check to the insertion, so two cores made at once cannot both find the
        // registry empty and each create resources.
        const juce::ScopedLock sl (registry.lock);
        // Resources that already exist from elsewhere are used but not stored here, so the last
        // core does not destroy them.
        if (registry.cores.empty() && !PluginResources::isInstanceInitialised())
            registry.resources = createPluginResources();
        if (!PluginResources::isInstanceInitialised())
            return; // no setup: the host gets the fallback processor, the next core
                    // tries again
        registry.cores.insert (this);
        // Tells the destructor and getProcessorForHost that this core is in the registry; the
        // members made below exist only in such a core.
        registered = true;
    }

    latencyNotifier = std::make_unique<RealtimeSafeNotifier>();
    latencyNotifier->function = [this] { setLatencySamples (lastReportedLatency.load()); };

    runner = std::make_unique<SetupSlotRunner> (settings.spilloverSlotCount);
    runner->setPendingSetup (createPluginSetup(), presetState);
    // The first setup is swapped in without a forwarder, so the core's hooks hear only of later
    // swaps, which come through the handover's callback.
    runner->swap (nullptr);
    setupChangeForwarder = std::make_unique<SetupChangeForwarder> (*this);
    runner->getHandover().setCallback ([this] { runner->swap (setupChangeForwarder.get()); });

    // Has to follow the first swap, because the step is a snapshot of the current setup. It gives
    // the first undo something to return to.
    resetUndoHistory (defaultStateStepName);

    hostEvents.setDelegate (this);
    hostEvents.setProcessor (this);

    bpmNotifier = std::make_unique<BpmNotifierToPluginCoreListeners> (*this);
    busesLayoutNotifier = std::make_unique<BusesLayoutChangeNotifier> (*this);
    sampleRateNotifier = std::make_unique<SampleRateChangeNotifier> (*this);
}

PluginCore::~PluginCore()
{
    // Detached before anything is torn down, so that no host state or MIDI message is delivered to
    // a core that is losing its setup.
    hostEvents.setDelegate (nullptr);
    if (!registered)
        return; // never took part: the resources are someone else's

    // Members would otherwise be destroyed only after this body. Resetting the runner here lets
    // its setups go while the shared resources still exist, as the last core drops those a few
    // lines down.
    runner.reset();
    auto& registry = instanceRegistry();
    const juce::ScopedLock sl (registry.lock);
    registry.cores.erase (this);
    if (registry.cores.empty())
        registry.resources.reset();
}

// Has to be called before the first getProcessorForHost: without it even a core with a working
// setup is wrapped in the fallback, and that choice is kept.
void PluginCore::markConstructed()
{
    constructed = true;
}

juce::AudioProcessor* PluginCore::getProcessorForHost()
{
    // The first answer is final. Choosing again could wrap this core in a second fallback, and
    // each fallback takes ownership of it.
    if (auto* processor = processorForHost.load())
        return processor;

    // A core that did not register has no setup, even when resources exist by
    // now.
    if (constructed && registered && PluginResources::isInstanceInitialised())
        processorForHost = this;
    else
        processorForHost =
            std::make_unique<FailedAudioProcessor> (std::unique_ptr<juce::AudioProcessor> (this)).release();
    return processorForHost.load();
}

std::unique_ptr<juce::AudioProcessor> PluginCore::handOverToHost (std::unique_ptr<PluginCore> core)
{
    if (core == nullptr)
        return nullptr;
    auto* processor = core->getProcessorForHost();
    // Either the core itself or the fallback that now owns it: the host owns it
    // from here.
    core.release();
    return std::unique_ptr<juce::AudioProcessor> (processor);
}

// Null when there is no runner, as in a core that did not register; callers that can run in such a
// core have to check.
PluginSetup* PluginCore::getSetup() const
{
    return runner != nullptr ? runner->getSetup() : nullptr;
}

void PluginCore::setLoadStateInPlace (bool inPlace)
{
    loadInPlace = inPlace;
}

// Also concerns undo and redo, which load in place whatever setLoadStateInPlace says. JUCE's
// plug-in wrappers hold the callback lock while they process, so with this on the audio callback
// waits until the load is over.
void PluginCore::setLockDuringInPlaceLoad (bool shouldLock)
{
    lockDuringInPlaceLoad = shouldLock;
}

//==============================================================================
template <typename Call>
void PluginCore::callListeners_ (Call&& call)
{
    // Last to first; a listener removed during the walk (itself or any other) is
    // not called.
    const auto walk = listeners;
    // The walk goes over a copy, so a listener that adds or removes others cannot invalidate the
    // iterators. One added during the walk is first called by the next notification.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it)
        if (std::find (listeners.begin(), listeners.end(), *it) != listeners.end())
            call (**it);
}

void PluginCore::addListener (Listener* listener)
{
    // The list is walked by every notification, on the message thread, without a lock.
    JUCE_ASSERT_MESSAGE_THREAD
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void PluginCore::removeListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void PluginCore::setDirty (bool newDirty, bool notify)
{
    // The exchange returns the old value, so listeners hear of real changes only. With notify off
    // the flag still changes, but silently.
    if (dirty.exchange (newDirty) == newDirty)
        return;
    if (notify)
        callListeners_ ([this] (Listener& l) { l.dirtyChanged (*this); });
}

void PluginCore::setSourcePreset (const juce::String& bankName, const juce::String& presetName,
                                  const juce::String& presetIdText, bool notify)
{
    auto* setup = getSetup();
    if (setup == nullptr)
        return;
    // All three fields are written before the listeners are told once, so none of them sees a new
    // bank name beside an old preset name.
    bool changed = false;
    if (setup->getSourceBankName() != bankName)
    {
        setup->setSourceBankName (bankName);
        changed = true;
    }
    if (setup->getSourcePresetName() != presetName)
    {
        setup->setSourcePresetName (presetName);
        changed = true;
    }
    if (setup->getSourcePresetId() != presetIdText)
    {
        setup->setSourcePresetId (presetIdText);
        changed = true;
    }
    if (changed && notify)
        callListeners_ ([this] (Listener& l) { l.sourcePresetChanged (*this); });
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PluginCore::createStateXml (int kind) const
{
    auto* setup = getSetup();
    if (setup == nullptr)
        return nullptr;
    auto xml = setup->createXml (kind);
    if (xml == nullptr)
        return nullptr;
    // The attributes written from here on are the ones readCoreAttributes_ reads back, kind by
    // kind. The dirty flag and source preset go only into host state, the tempo into host and undo
    // state. A preset carries neither, so loading one leaves the tempo source as it is.
    if (kind == hostState)
    {
        xml->setAttribute ("setup_dirty", isDirty() ? 1 : 0);
        xml->setAttribute ("source_bank_name", setup->getSourceBankName());
        xml->setAttribute ("source_preset_name", setup->getSourcePresetName());
        xml->setAttribute ("source_preset_id", setup->getSourcePresetId());
    }
    if (kind == hostState || kind == undoState)
    {
        setNumberAttribute (*xml, "core_bpm", coreBpm.load());
        xml->setAttribute ("bpm_source", bpmSource.load());
    }
    return xml;
}

void PluginCore::writeStateBinary (juce::MemoryBlock& block, int kind) const
{
    // Emptied first: when there is no setup or no XML the caller gets an empty block, not what the
    // block held before.
    block.reset();
    if (auto xml = createStateXml (kind))
        copyXmlToBinary (*xml, block);
}

void PluginCore::getStateBinary (juce::MemoryBlock& block, int kind) const
{
    writeStateBinary (block, kind);
}

juce::String PluginCore::setState (const void* data, int size, int kind)
{
    // An empty string means success, and no data at all gives that too. Callers that need a real
    // state have to check for empty content first, as loadPreset and loadFromFile do.
    if (size <= 0)
        return {};
    // Outside data: read with the size cap and without document types or
    // entities.
    auto xml = OutsideXml::fromBinary (juce::MemoryBlock (data, (size_t)size));
    if (xml == nullptr)
        return "The data is not a state in binary XML form";
    return loadState (xml.get(), kind);
}

// The setup passed in matters only when the setup is the tempo source, which lets
// loadIntoNewSetup_ ask for the tempo of a setup that is not current yet.
float PluginCore::getEngineBpm (const PluginSetup* setupConcerned) const
{
    switch (bpmSource.load())
    {
        case hostBpmSource:
            return hostBpm.load();
        case coreBpmSource:
            return coreBpm.load();
        case setupBpmSource:
            return setupConcerned != nullptr ? setupConcerned->getBpm() : 120.0f;
        default:
            return 120.0f;
    }
}

void PluginCore::enterLoading_()
{
    // Loads can nest when a listener or hook starts another one. The count then goes 1, 2, 1, 0,
    // and listeners hear one start (false) and one end (true) for the whole group. Each call needs
    // its leaveLoading_.
    if (loadingNesting++ == 0)
        callListeners_ ([this] (Listener& l) { l.loadingStateChanged (*this, false); });
}

void PluginCore::leaveLoading_()
{
    if (--loadingNesting == 0)
        callListeners_ ([this] (Listener& l) { l.loadingStateChanged (*this, true); });
}

// Returns an error text, or an empty string on success. The two early returns come before
// enterLoading_, so they leave the nesting count alone and listeners hear nothing.
juce::String PluginCore::loadState (const juce::XmlElement* element, int kind)
{
    auto* setup = getSetup();
    if (setup == nullptr)
        return "The plug-in is not working";
    if (element == nullptr)
        return "There is no state to load";

    enterLoading_();
    juce::String result;
    if (loadInPlace || kind == undoState)
    {
        // What was there before goes back when the load fails.
        auto previous = setup->createXml (undoState);
        auto load = [&]
        {
            result = setup->loadXml (element, kind);
            // A load that fails halfway may already have changed values, so the snapshot is loaded
            // over them. The outcome of that second load is not kept, and the caller still gets
            // the first error.
            if (result.isNotEmpty() && previous != nullptr)
                setup->loadXml (previous.get(), undoState);
        };
        if (lockDuringInPlaceLoad)
        {
            const juce::ScopedLock sl (getCallbackLock());
            load();
        }
        else
        {
            load();
        }
    }
    else
    {
        result = loadIntoNewSetup_ (*element, kind);
    }

    // The core's own values come first, then the hook, then the listeners, so whoever handles
    // stateLoaded already finds the new tempo source, dirty flag and source preset.
    if (result.isEmpty())
    {
        readCoreAttributes_ (*element, kind);
        handleStateLoaded (kind);
        callListeners_ ([this, kind] (Listener& l) { l.stateLoaded (*this, kind); });
    }
    // Runs after a failed load as well, and before leaveLoading_, so listeners are told of the end
    // only when the automations agree with the setup.
    updateAutomationsFromSetup_();
    leaveLoading_();
    return result;
}

juce::String PluginCore::loadIntoNewSetup_ (const juce::XmlElement& element, int kind)
{
    auto* current = getSetup();
    auto fresh = createPluginSetup();
    // The new setup gets the buses, sample rate, tempo and position before it is published, so
    // this preparation is not left to the audio callback.
    fresh->setBuses (inputChannelSets, outputChannelSets);
    if (fresh->getSampleRate() != sampleRate.load())
    {
        fresh->setSampleRate (sampleRate.load());
        fresh->prepareEngine();
    }
    // The new setup has loaded nothing yet, so a tempo that comes from the setup is taken from the
    // current one.
    fresh->getEngine()->setBpm (getEngineBpm (current));
    if (ppqForwarding && bpmSource.load() == hostBpmSource)
        fresh->getEngine()->setPpqPosition (ppqPosition.load());

    // Whatever the incoming state does not carry keeps its current value.
    if (auto currentXml = current->createXml (hostState))
        fresh->loadXml (currentXml.get(), hostState);

    auto result = fresh->loadXml (&element, kind);
    if (result.isNotEmpty())
        return result; // the current setup stays; the new one goes

    // Asked again because the tempo may belong to the setup: with the setup as source, a current
    // tempo of 100 and a loaded one of 140, the engine got 100 above and gets 140 here.
    fresh->getEngine()->setBpm (getEngineBpm (fresh.get()));
    // The pending setup must be in place before publishing, because the handover's callback makes
    // the runner swap to it. The swap has to be over when this method returns: readCoreAttributes_
    // then writes the source preset into whatever getSetup returns.
    runner->setPendingSetup (std::move (fresh), kind);
    runner->getHandover().publishAndWait (*getProcessorForHost());
    return {};
}

void PluginCore::readCoreAttributes_ (const juce::XmlElement& element, int kind)
{
    // Each undo or redo marks the state as changed, even one that arrives back at the values last
    // stored.
    if (kind == undoState)
        setDirty (true, true);

    if (kind == hostState || kind == undoState)
    {
        coreBpm = (float)element.getDoubleAttribute ("core_bpm", 120.0);
        const auto source = element.getIntAttribute ("bpm_source", hostBpmSource);
        // A number that names neither the core nor the setup as source falls back to the host, so
        // the switch in getEngineBpm gets a source it knows.
        bpmSource = (source == coreBpmSource || source == setupBpmSource) ? source : (int)hostBpmSource;
    }

    if (kind == hostState)
    {
        // The underscore names, here and below, are read only when the first attribute is absent.
        // A state with neither flag counts as not dirty.
        setDirty (element.getBoolAttribute ("setup_dirty", element.getBoolAttribute ("_statedirty", false)),
                  true);
        // Written straight into the setup, not through setSourcePreset, so no sourcePresetChanged
        // is sent; listeners learn of the new source from the stateLoaded call that follows.
        auto* setup = getSetup();
        setup->setSourceBankName (element.getStringAttribute ("source_bank_name"));
        setup->setSourcePresetName (
            element.getStringAttribute ("source_preset_name", element.getStringAttribute ("_statename")));
        setup->setSourcePresetId (
            element.getStringAttribute ("source_preset_id", element.getStringAttribute ("_stateId")));
        // After the tempo attributes, so that the first step carries them.
        resetUndoHistory (hostStateStepName);
    }
}

void PluginCore::updateAutomationsFromSetup_()
{
    // JUCE expects a parameter change reported to the host to lie between the begin and end of a
    // gesture, so each automation is updated inside one of its own.
    for (auto* automation : automations)
    {
        automation->beginChangeGesture();
        automation->updateFromSetup();
        automation->endChangeGesture();
    }
}

//==============================================================================
template <typename SetOnParameter>
void PluginCore::setParameter_ (const ParameterId& id, bool notify, void* source, bool attributes,
                                SetOnParameter&& setOnParameter)
{
    auto* setup = getSetup();
    auto* parameter = setup != nullptr ? setup->getParameter (id) : nullptr;
    if (parameter == nullptr)
        return;

    // The callable changes the parameter and says whether its value really became different;
    // setting the same value again normally ends at the flag check below.
    const bool changed = setOnParameter (*parameter);
    int flags = changed ? (valueChangedFlag | (parameter->isSaved() ? savedValueChangedFlag : 0)) : 0;
    // The setup gets the proposed flags and its answer replaces them, so it has the last word on
    // whether this counts as a change. An unsaved parameter proposes only the value flag:
    // listeners are told, but the state does not become dirty.
    flags = setup->setParameter (id, flags);
    // Comes before the return for unchanged values, because some automations want a report even
    // then.
    tellGestureAutomations_ (id, (flags & valueChangedFlag) != 0);

    if ((flags & valueChangedFlag) == 0)
        return;
    if ((flags & savedValueChangedFlag) != 0)
    {
        // The dirty flag is set before the parameter listeners are called, so they already see it.
        // It is set with notify off too; only the notification is left out.
        const bool dirties = !parameter->isExcludedFromPresets() || dirtiesOnPresetExcludedChanges();
        if (dirties && !isDirty())
            setDirty (true, notify);
    }
    if (!notify)
        return;
    if (attributes)
        callListeners_ ([&] (Listener& l) { l.parameterAttributesChanged (*this, id, source); });
    else
        callListeners_ ([&] (Listener& l) { l.parameterChanged (*this, id, source); });
}

void PluginCore::setParameterNormalisedValue (const ParameterId& id, float value, bool notify, void* source)
{
    setParameter_ (id, notify, source, false,
                   [value] (Parameter& p) { return p.setNormalisedValue (value); });
}

void PluginCore::setParameterBoolValue (const ParameterId& id, bool value, bool notify, void* source)
{
    setParameter_ (id, notify, source, false, [value] (Parameter& p) { return p.setBoolValue (value); });
}

void PluginCore::setParameterIndex (const ParameterId& id, int index, bool notify, void* source)
{
    setParameter_ (id, notify, source, false, [index] (Parameter& p) { return p.setIndex (index); });
}

// Being stepped is an attribute, not a value, so listeners get parameterAttributesChanged in place
// of parameterChanged. Automations and the dirty flag are treated as for a value.
void PluginCore::setParameterStepped (const ParameterId& id, bool stepped, bool notify, void* source)
{
    setParameter_ (id, notify, source, true, [stepped] (Parameter& p) { return p.setStepped (stepped); });
}

void PluginCore::tellGestureAutomations_ (const ParameterId& id, bool changed)
{
    // Automations hear of a change from here only while a gesture is open on this id; otherwise
    // nothing is passed on.
    const auto gesture = openGestures.find (id);
    if (gesture == openGestures.end())
        return;
    for (auto* automation : gesture->second.automations)
        if (changed || !automation->skipsUnchangedReports())
            automation->parameterChanged (id, changed);
}

void PluginCore::beginParameterGesture (const ParameterId& id, bool notify)
{
    // A gesture opened again on the same id only counts: its automations take
    // part once.
    auto& gesture = openGestures[id];
    // The matching automations are collected once, when the gesture opens, and endParameterGesture
    // uses the same list. One added in between therefore gets no end without a begin.
    if (gesture.openCount++ == 0)
    {
        gesture.automations.clear();
        for (auto* automation : automations)
            if (automation->matches (id))
                gesture.automations.push_back (automation);
        for (auto* automation : gesture.automations)
        {
            // One automation can match several ids, so it keeps a count of its own. With gestures
            // on A and then B it goes 0, 1, 2 and begins only at A; ending A and then B takes it
            // to 1 and 0, and it ends only at B.
            const auto count = automation->getGestureCount();
            if (count == 0)
                automation->beginChangeGesture();
            automation->setGestureCount (count + 1);
        }
    }
    if (notify)
        callListeners_ ([&] (Listener& l) { l.gestureBegan (*this, id); });
}

void PluginCore::endParameterGesture (const ParameterId& id, bool notify)
{
    const auto gesture = openGestures.find (id);
    // An end without an open gesture touches no automation. For an id opened twice, the first end
    // only lowers the count from 2 to 1 and the second one closes the gesture.
    if (gesture != openGestures.end() && --gesture->second.openCount <= 0)
    {
        for (auto* automation : gesture->second.automations)
        {
            const auto count = automation->getGestureCount();
            automation->setGestureCount (std::max (0, count - 1));
            if (count <= 1)
            {
                automation->endChangeGesture();
                automation->markGestureJustEnded();
            }
        }
        // With the entry gone, tellGestureAutomations_ passes on nothing more for this id, and the
        // next begin collects its automations anew.
        openGestures.erase (gesture);
    }

    // The step is a snapshot taken as the gesture ends, so a drag that sets fifty values leaves
    // one step, holding the last of them and named after the parameter.
    if (undoOnGestureEnd)
        if (auto* setup = getSetup())
            addUndoStep (setup->getParameterName (id));

    if (notify)
        callListeners_ ([&] (Listener& l) { l.gestureEnded (*this, id); });
}

void PluginCore::addUndoStep (const juce::String& name)
{
    // Each step holds a whole undo state, not a difference, so undo and redo can load it through
    // loadState like other states.
    undoHistory.add (createStateXml (undoState), name);
    callListeners_ ([this] (Listener& l) { l.undoHistoryChanged (*this); });
}

void PluginCore::resetUndoHistory (const juce::String& name)
{
    // After this the history holds exactly one step, the current state, and undo cannot go back
    // past it.
    undoHistory.clear();
    addUndoStep (name);
}

bool PluginCore::undo()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return undoHistory.canUndo() && stepHistoryTo_ (undoHistory.getPosition() - 1);
}

bool PluginCore::redo()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return undoHistory.canRedo() && stepHistoryTo_ (undoHistory.getPosition() + 1);
}

bool PluginCore::stepHistoryTo_ (int position)
{
    const auto previous = undoHistory.getPosition();
    // Moved before the load, so that listeners called during it already see the new position.
    undoHistory.setPosition (position);
    // A step that cannot be loaded leaves the state as it was, so the position stays with it.
    if (loadState (undoHistory.getStep (position), undoState).isEmpty())
        return true;
    undoHistory.setPosition (previous);
    return false;
}

bool PluginCore::hasProcessedWithin (unsigned int milliseconds) const
{
    if (!processedAnyBlock.load())
        return false;
    // The unsigned subtraction stays right when the millisecond counter wraps after about 49 days:
    // a last block at 4294967290 and a present count of 10 give 16. The flag checked above is
    // needed because the stored time means nothing before the first block.
    return juce::Time::getMillisecondCounter() - lastBlockTime.load() < milliseconds;
}

//==============================================================================
void PluginCore::addAutomation (std::unique_ptr<PluginAutomation> automation)
{
    // The base class takes ownership in addParameter. The list keeps plain pointers to the same
    // objects, and attached is called once the automation is in both.
    auto* added = automation.get();
    addParameter (automation.release());
    automations.push_back (added);
    added->attached();
}

// To be called after the load or store has succeeded, since the source goes into the setup that is
// current now. The undo history starts over under the preset's name.
void PluginCore::markCleanAs_ (const juce::String& bankName, const juce::String& presetName,
                               const juce::String& idText)
{
    setSourcePreset (bankName, presetName, idText, true);
    setDirty (false, true);
    resetUndoHistory (presetName);
}

juce::String PluginCore::loadPreset (PresetManager& manager, int bank, int preset)
{
    juce::MemoryBlock content;
    if (manager.isPresetEmpty (bank, preset))
    {
        // An empty slot loads the state of a newly made setup, so choosing it gives the plug-in's
        // defaults.
        if (auto xml = createPluginSetup()->createXml (presetState))
            copyXmlToBinary (*xml, content);
    }
    else if (!manager.readPresetContent (bank, preset, content))
    {
        return "Unable to read the preset from the library";
    }
    else if (content.isEmpty())
    {
        // A filled slot without a state (an import whose content did not decode) loads nothing:
        // that is an error, not a load of the preset.
        return "The preset holds no state";
    }

    const juce::String bankName = manager.getBankName (bank);
    const juce::String presetName = manager.getPresetName (bank, preset);
    const juce::String idText (manager.getPresetId (bank, preset));

    auto result = setState (content.getData(), (int)content.getSize(), presetState);
    if (result.isEmpty())
        markCleanAs_ (bankName, presetName, idText);
    return result;
}

bool PluginCore::storePreset (PresetManager& manager, int bank, int preset, const juce::String& name)
{
    juce::MemoryBlock content;
    getStateBinary (content, presetState);
    if (!manager.storePresetContent (bank, preset, content, true))
        return false;
    if (!manager.renamePreset (bank, preset, name, true))
        return false;
    // Reached only when both the content and the name were stored; after a failure the dirty flag,
    // source preset and undo history stay as they were.
    markCleanAs_ (manager.getBankName (bank), name, juce::String (manager.getPresetId (bank, preset)));
    return true;
}

juce::String PluginCore::loadFromFile (const juce::File& file, const juce::String& presetName,
                                       const juce::String& presetIdText)
{
    const auto path = "\"" + file.getFullPathName() + "\"";
    if (file.isDirectory())
        return "Cannot load from " + path + " because it is a directory";
    if (!file.existsAsFile())
        return "Cannot load from " + path + " because it does not exist";
    juce::FileInputStream input (file);
    if (!input.openedOk())
        return "Unable to read from " + path;

    // Enough to notice a file too large for a state without reading all of it.
    juce::MemoryBlock content;
    input.readIntoMemoryBlock (content, (ssize_t)PresetManager::maxExchangeTextBytes + 16);
    if (content.isEmpty())
        return "Cannot load from " + path + " because it is empty";

    // On success the source gets an empty bank name, because a file belongs to no bank of the
    // library.
    auto result = setState (content.getData(), (int)content.getSize(), presetState);
    if (result.isEmpty())
        markCleanAs_ ({}, presetName, presetIdText);
    return result;
}

//==============================================================================
std::unique_ptr<juce::Component> PluginCore::createEditorContent()
{
    auto label = std::make_unique<juce::Label> ("editorContent", "Editor Content");
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colour (0xffff0000));
    label->setColour (juce::Label::outlineColourId, juce::Colour (0xffff0000));
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff8b0000));
    label->setSize (300, 150);
    return label;
}

bool PluginCore::shouldConfirmLosingChanges()
{
    auto* resources = PluginResources::getInstance();
    auto* preferences = resources != nullptr ? resources->getPreferences() : nullptr;
    // Without preferences the answer is to ask, as an unneeded question costs less than lost
    // changes.
    if (preferences == nullptr)
        return true;
    return (bool)preferences->getValue (PluginResources::confirmLosingChangesPreference);
}

juce::AudioProcessorEditor* PluginCore::createEditor()
{
    // The caller owns the returned editor, as JUCE requires of this method.
    return new PluginEditorComponent (*this);
}

//==============================================================================
void PluginCore::updateBusesLayout_()
{
    const auto layout = getBusesLayout();
    // Both processorLayoutsChanged and prepareToPlay come here, so an unchanged layout must not
    // prepare the runner or notify listeners again.
    if (layout.inputBuses == inputChannelSets && layout.outputBuses == outputChannelSets)
        return;
    inputChannelSets = layout.inputBuses;
    outputChannelSets = layout.outputBuses;
    busesLayout = layout;
    // The block size is not known at this point, hence 0; prepareToPlay prepares the runner again
    // with the real one. The null checks serve a core that did not register and so has neither
    // runner nor notifiers.
    if (runner != nullptr)
        runner->prepare (layout, 0);
    if (auto* setup = getSetup())
        setup->setBuses (inputChannelSets, outputChannelSets);
    if (busesLayoutNotifier != nullptr)
        busesLayoutNotifier->triggerAsapUpdate();
}

void PluginCore::updateSampleRate_()
{
    const auto rate = (float)getSampleRate();
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    // A setup that already has this rate is not prepared again. The stored rate is also what
    // loadIntoNewSetup_ gives to new setups.
    if (auto* setup = getSetup(); setup != nullptr && setup->getSampleRate() != rate)
    {
        setup->setSampleRate (rate);
        setup->prepareEngine();
    }
    if (sampleRateNotifier != nullptr)
        sampleRateNotifier->triggerAsapUpdate();
}

void PluginCore::reportLatency_ (int blockSize)
{
    // JUCE tells its listeners under a lock on the calling thread: from a block, the notifier
    // carries the report to the message thread, where the latest value is handed on.
    const auto latency = getSetup()->getEngine()->getLatency (blockSize);
    // Can run for each block, so the notifier is raised only when the value differs from the last
    // one reported.
    if (lastReportedLatency.exchange (latency) != latency)
        latencyNotifier->notify();
}

void PluginCore::processorLayoutsChanged()
{
    updateBusesLayout_();
}

void PluginCore::prepareToPlay (double, int blockSize)
{
    if (getSetup() == nullptr)
        return;
    // Layout and sample rate are brought up to date first, then the runner is prepared for the
    // block size, and only then is the engine asked for its latency. The rate argument stays
    // unused because updateSampleRate_ asks getSampleRate.
    updateBusesLayout_();
    updateSampleRate_();
    runner->prepare (busesLayout, blockSize);
    if (latencyReporting)
        reportLatency_ (blockSize);
}

void PluginCore::readPlayHead_()
{
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return;

    auto* engine = getSetup()->getEngine();
    // A host that gives a position without a tempo counts as 120.
    const auto bpm = position->getBpm().hasValue() ? (float)*position->getBpm() : 120.0f;
    if (bpm != hostBpm.load())
    {
        hostBpm = bpm;
        // The host tempo is stored and announced whatever the source, but it reaches the engine
        // only when the host is the source.
        if (bpmSource.load() == hostBpmSource)
            engine->setBpm (bpm);
        bpmNotifier->notify();
    }

    // While the transport neither plays nor records, the stored position and the engine's stay
    // where they were.
    if (ppqForwarding && (position->getIsPlaying() || position->getIsRecording()))
    {
        // JUCE gives the position in quarter notes and the engine gets whole notes: 6 quarters
        // become 1.5.
        const auto ppq = position->getPpqPosition().hasValue() ? *position->getPpqPosition() * 0.25 : 0.0;
        if (ppq != ppqPosition.load())
        {
            ppqPosition = ppq;
            if (bpmSource.load() == hostBpmSource)
                engine->setPpqPosition (ppq);
        }
    }
}

void PluginCore::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    auto* processor = processorForHost.load();
    // Comes before anything that asks for the setup, so the latency, the tempo and the rendering
    // of this block all start from what was collected.
    runner->getHandover().collect (processor != nullptr ? *processor : *this, true);

    const auto numSamples = buffer.getNumSamples();
    if (latencyReporting)
        reportLatency_ (numSamples);
    readPlayHead_();

    // JUCE skips work on a buffer marked as cleared, so the mark has to go before samples are
    // written through raw pointers.
    buffer.setNotClear();
    if (numSamples > 0)
    {
        // The time is stored before the flag, so when hasProcessedWithin sees the flag there is a
        // real time to compare with. An empty block changes neither.
        lastBlockTime = juce::Time::getMillisecondCounter();
        processedAnyBlock = true;
        runner->render (const_cast<float**> (buffer.getArrayOfWritePointers()),
                        buffer.getArrayOfReadPointers(), numSamples, busesLayout, sampleRate.load());
    }

    // MIDI takes no part in rendering this block: it is posted and comes back through
    // handleHostMidiMessage.
    if (acceptsMidi() && !midi.isEmpty())
        hostEvents.postMidi (midi);
}

void PluginCore::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A cleared buffer is silent in all channels, so there is nothing to copy.
    if (buffer.hasBeenCleared())
        return;
    const auto outputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    // The inputs already lie in the first channels and pass through untouched; outputs beyond them
    // get a copy of channel 0. With one input and two outputs, channel 1 repeats channel 0.
    for (int channel = getTotalNumInputChannels(); channel < outputs; ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, buffer.getNumSamples());
}

void PluginCore::setStateInformation (const void* data, int size)
{
    // Only posted here; the load itself happens in handleHostSetStateInformation. Empty data is
    // dropped.
    if (size > 0)
        hostEvents.postSetState (data, size);
}

void PluginCore::getStateInformation (juce::MemoryBlock& block)
{
    getStateBinary (block, hostState);
}

void PluginCore::handleHostMidiMessage (const juce::MidiMessage& message)
{
    handleMidiMessage (message);
}

void PluginCore::handleHostSetStateInformation (const juce::MemoryBlock& block)
{
    const auto error = setState (block.getData(), (int)block.getSize(), hostState);
    // JUCE's setStateInformation returns nothing, so the host cannot be told of a failed load and
    // the error goes to the error stream.
    if (error.isNotEmpty())
        std::cerr << "Failed loading the state from the host: " << error << "\n";
}
} // namespace zq
