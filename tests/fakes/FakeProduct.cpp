/*
 * Supplies the factories the plug-in framework calls, backed by objects that count and record what
 * happens to them. Resources provide a catalog with one effect, a setup creates that effect and
 * acts as its own engine, and a core puts host automations on top. Values travel from an
 * automation through the core to the setup, and back to the host through updateFromSetup(). Tests
 * steer and observe all this through the shared control() object and each setup's record.
 * Resources have to exist before a setup is made, since the effect comes from their catalog.
 */
#include "tests/fakes/FakeProduct.h"

#include "framework/plugin/ParameterFactories.h"
#include "framework/plugin/PluginCatalog.h"
#include "framework/runtime/Utilities.h"
#include "tests/fakes/FakeEngineTable.h"

namespace fake
{
namespace
{
// Folders that live as long as the test program.
struct ProductFolders
{
    // The random name keeps test programs running at the same time out of each other's folders,
    // which matters because the destructor deletes the whole tree.
    ProductFolders()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("quib-fake-" + juce::Uuid().toString()))
    {
        const auto system = root.getChildFile ("system/Brisvane/Quib MORVIKET");
        system.createDirectory();
        system.getChildFile ("installation-info.xml")
            .replaceWithText ("<installation installedVersion=\"1.2.5\"/>");
    }
    ~ProductFolders() { root.deleteRecursively(); }

    juce::File root;
};

ProductFolders& folders()
{
    static ProductFolders instance;
    return instance;
}

zq::PluginResources* resourcesOrNull()
{
    return zq::PluginResources::getInstance();
}
} // namespace

// The alive counters are left alone: they follow constructors and destructors, and zeroing them
// while objects still live would drive them below zero later.
void ProductControl::reset()
{
    resourcesToFail = 0;
    resourcesMade = 0;
    latency = 0;
}

juce::File ProductControl::userBase() const
{
    return folders().root.getChildFile ("user");
}

juce::File ProductControl::systemBase() const
{
    return folders().root.getChildFile ("system");
}

ProductControl& control()
{
    static ProductControl instance;
    return instance;
}

//==============================================================================
FakeResources::FakeResources (const Settings& settings)
    : zq::PluginResources (settings)
    , fail (control().resourcesToFail > 0)
{
    // The outcome is fixed at construction and one failure is used up, so resourcesToFail = 2
    // makes two objects fail and the third succeed. fail is read in the initialiser list, before
    // the decrement.
    if (fail)
        --control().resourcesToFail;
}

zq::PluginResources::Settings FakeResources::makeSettings()
{
    Settings settings;
    settings.userBaseFolder = control().userBase();
    settings.systemBaseFolder = control().systemBase();
    return settings;
}

bool FakeResources::loadResources (zq::StuffRepository&)
{
    if (fail)
        setInitialisationError (failureMessage);
    return !fail;
}

std::unique_ptr<zq::PluginCatalog> FakeResources::createCatalog()
{
    auto catalog = std::make_unique<zq::PluginCatalog> (juce::StringArray());
    auto desk =
        std::make_unique<zq::PluginCatalog::CatalogEffect> (deskClassId, "Fake Desk", 0, effectTypeId, "");
    auto power = zq::createEngineBoolParameter (0, "power", "Power", 10000, true, "Off", "On", {});
    // Pairs with the skipExcludedFromPresets flag in FakeSetup::loadXml(). It has to be set before
    // the move, which leaves power empty.
    power->setExcludedFromPresets (true);
    desk->addParameter (std::move (power), {});
    desk->addParameter (zq::createEngineContinuousParameter (1, "gain", "Gain", gainRow, "dB", {}, 0.0f), {});
    desk->addParameter (zq::createEngineDiscreteParameter (2, "model", "Model", qualityRow, 0,
                                                           juce::StringArray ("A", "B", "C"), {}),
                        {});
    auto meter =
        zq::createEngineBoolParameter (-1, "meter_mode", "Meter Mode", levelRow, false, "VU", "PPM", {});
    meter->setSaved (false);
    desk->addParameter (std::move (meter), {});
    catalog->addEffect (std::move (desk));
    return catalog;
}

//==============================================================================
FakeSetup::FakeSetup()
{
    ++control().setupsAlive;
    // Without a resources instance and its catalog, effect stays null and the loop below would
    // dereference it, so create the resources first.
    if (auto* resources = resourcesOrNull(); resources != nullptr && resources->getCatalog() != nullptr)
        effect = resources->getCatalog()->createEffect (deskClassId);
    jassert (effect != nullptr);
    // Gives the engine the effect's starting values. At this point the base constructors are done,
    // so virtual calls already reach the overrides in this class.
    for (int i = 0; i < effect->getNumParameters(); ++i)
        sendParameterToEngine (effect->getParameter (i)->getId());
}

FakeSetup::~FakeSetup()
{
    --control().setupsAlive;
}

zq::Parameter* FakeSetup::getParameter (const zq::ParameterId& id)
{
    return effect->findParameter (id.parameterId);
}

// The model's side of setting a value. The overload with three arguments further down is the
// engine's side and records into parameterSends instead.
int FakeSetup::setParameter (const zq::ParameterId& id, int flags)
{
    record.changeFlags.push_back (flags);
    return zq::PluginSetup::setParameter (id, flags);
}

std::unique_ptr<juce::XmlElement> FakeSetup::createXml (int)
{
    auto xml = std::make_unique<juce::XmlElement> ("setup");
    zq::setNumberAttribute (*xml, "setup_bpm", getBpm());
    xml->addChildElement (effect->createXml().release());
    return xml;
}

juce::String FakeSetup::loadXml (const juce::XmlElement* element, int kind)
{
    if (element == nullptr || !element->hasTagName ("setup"))
        return "Wrong tag";
    // The tempo is applied before the effect element is looked for, so XML without one still
    // changes it. The call lands in the override below and therefore also counts in bpmCalls.
    setBpm ((float)element->getDoubleAttribute ("setup_bpm", 120.0));
    const auto* effectXml = element->getChildByName ("effect");
    if (effectXml == nullptr)
        return "The preset seems to be malformed";
    const auto result =
        effect->loadXml (*effectXml, kind == presetState ? zq::Effect::skipExcludedFromPresets : 0);
    // Sent whatever the effect's loadXml() returned, so the engine is brought up to date even
    // after a load that reported a problem.
    for (int i = 0; i < effect->getNumParameters(); ++i)
        sendParameterToEngine (effect->getParameter (i)->getId());
    return result;
}

void FakeSetup::process (float** outputs, const float* const* inputs, int numSamples)
{
    // Halves the signal: tells a processed block from an untouched one. (A copy of a channel set
    // may allocate: it is read in place.)
    const auto& buses = getInputChannelSets();
    // The first input bus decides how many channels are processed, or two if there are no buses.
    // Both pointer arrays need at least that many entries, and further outputs are left untouched.
    const auto channels = juce::jmax (buses.isEmpty() ? 2 : buses.getReference (0).size(), 0);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            outputs[channel][i] = inputs[channel][i] * 0.5f;
    ++record.processes;
    record.samplesProcessed += numSamples;
}

void FakeSetup::prepare (int numInputChannels, int numOutputChannels, float sampleRate)
{
    ++record.prepares;
    record.preparedInputs = numInputChannels;
    record.preparedOutputs = numOutputChannels;
    record.preparedRate = sampleRate;
}

void FakeSetup::setBpm (float bpm)
{
    ++record.bpmCalls;
    record.lastBpm = bpm;
}

void FakeSetup::setPpqPosition (double ppq)
{
    ++record.ppqCalls;
    record.lastPpq = ppq;
}

// The block size is only recorded. The answer comes from control(), so a test can change it for
// setups that already exist.
int FakeSetup::getLatency (int blockSize)
{
    ++record.latencyCalls;
    record.lastLatencyBlockSize = blockSize;
    return control().latency.load();
}

// Returns the value unaltered, as an engine that accepts what it is given without rounding or
// limiting.
float FakeSetup::setParameter (const zq::ParameterId&, int engineIndex, float value)
{
    record.parameterSends.emplace_back (engineIndex, value);
    return value;
}

//==============================================================================
FakeAutomation::FakeAutomation (FakeCore& core, const zq::ParameterId& parameter)
    : zq::PluginAutomation (core, "xk" + parameter.parameterId, core.getSetup()->getParameterName (parameter),
                            core.getSetup()->getParameterDefaultNormalisedValue (parameter))
    , id (parameter)
{
}

// Carries the model's value to the host; applyValue() goes the other way.
void FakeAutomation::updateFromSetup()
{
    ++updates;
    reportToHost (getOwner().getSetup()->getParameterNormalisedValue (id));
}

void FakeAutomation::applyValue (bool changed)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // With no message manager there is no other thread to tell apart, so the call counts as being
    // on the message thread.
    const bool onMessageThread = messageManager == nullptr || messageManager->isThisTheMessageThread();
    ++applyCalls;
    if (!onMessageThread)
        ++applyCallsOffMessageThread;
    lastChanged = changed;
    getOwner().setParameterNormalisedValue (id, getValue(), onMessageThread, nullptr);
}

//==============================================================================
FakeCore::FakeCore (const Settings& settings)
    : zq::PluginCore (settings)
{
    // Counted before the early return, so that the destructor's decrement balances for a core
    // without a setup too.
    ++control().coresAlive;
    if (getSetup() == nullptr)
        return;
    // "meter_mode" gets no automation, so automation() cannot be used to find it.
    for (const auto* id : {"power", "gain", "model"})
        addAutomation (std::make_unique<FakeAutomation> (*this, zq::ParameterId (id)));
}

FakeCore::~FakeCore()
{
    --control().coresAlive;
}

FakeAutomation& FakeCore::automation (const juce::String& id)
{
    for (auto* a : getAutomations())
        if (auto* f = dynamic_cast<FakeAutomation*> (a); f != nullptr && f->id.parameterId == id)
            return *f;
    // An unknown id asserts in debug builds and then falls back to the first automation, so the
    // list must not be empty.
    jassertfalse;
    return *dynamic_cast<FakeAutomation*> (getAutomations().front());
}
} // namespace fake

//==============================================================================
// The product's factories, as the framework declares them.
namespace zq
{
std::unique_ptr<PluginResources> createPluginResources()
{
    // Counts attempts, including those that end in null below.
    ++fake::control().resourcesMade;
    auto resources = std::make_unique<fake::FakeResources> (fake::FakeResources::makeSettings());
    // On failure the half-made object is destroyed on return, and the caller gets null.
    if (!resources->initialise() || !resources->isInitialised())
        return nullptr;
    return resources;
}

std::unique_ptr<PluginSetup> createPluginSetup()
{
    return std::make_unique<fake::FakeSetup>();
}

std::unique_ptr<juce::AudioProcessor> createPluginCore()
{
    auto core = std::make_unique<fake::FakeCore>();
    // Done here rather than in a constructor, when the most derived class is complete, and before
    // ownership passes on.
    core->markConstructed();
    return PluginCore::handOverToHost (std::move (core));
}
} // namespace zq
