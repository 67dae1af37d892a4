/*
 * Supplies the parts of a setup that do not depend on the product: storing its state, answering
 * parameter queries and passing values to the engine. A set parameter goes through
 * sendParameterToEngine, which picks the value form by type code, while a new bus layout goes
 * through prepareEngine, which turns the stored buses and rate into engine calls. The engine and
 * the parameters come from virtual getters that may answer null, so the code here checks the
 * pointer before each use.
 */
#include "framework/plugin/PluginSetup.h"

namespace zq
{
namespace
{
// Type codes the engine forwarding knows (see Parameter).
enum TypeCode
{
    reservedValue = 1,
    engineContinuous = 2,
    engineBool = 5,
    engineDiscrete = 7,
    engineList = 9,
    trigger = 13
};

// Compares before assigning, so the setters built on it can tell their caller whether anything
// really changed.
bool replace (juce::String& field, const juce::String& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// A bus that is not in the layout counts as 0 channels, so a layout with one input bus gives 0 for
// bus 1.
int channelsOf (const juce::Array<juce::AudioChannelSet>& buses, int bus)
{
    return bus < buses.size() ? buses.getReference (bus).size() : 0;
}
} // namespace

// By default a tail is over at the first check. A setup with an audible decay has to override this
// to be kept in its spillover slot.
bool PluginSetup::isTailFinished (float)
{
    return true;
}

void PluginSetup::deactivated() {}

int PluginSetup::setParameter (const ParameterId& id, int changeFlags)
{
    // Forwarded without comparing values, so setting the same value again still reaches the
    // engine.
    sendParameterToEngine (id);
    return changeFlags;
}

void PluginSetup::sendParameterToEngine (const ParameterId& id)
{
    auto* parameter = getParameter (id);
    auto* engine = getEngine();
    if (parameter == nullptr || engine == nullptr)
        return;

    const auto engineIndex = parameter->getEngineIndex();
    switch (parameter->getTypeCode())
    {
        // Here a negative engine index means that the engine has no such parameter, and nothing is
        // sent.
        case reservedValue:
            if (engineIndex >= 0)
                engine->setParameter (id, engineIndex, parameter->getUserValue());
            break;
        case engineContinuous:
        case engineDiscrete:
        case engineList:
            engine->setParameter (id, engineIndex, parameter->getUserValue());
            break;
        // The engine gets exactly 1 or 0, whatever the user value is.
        case engineBool:
            engine->setParameter (id, engineIndex, parameter->getBoolValue() ? 1.0f : 0.0f);
            break;
        case trigger:
        {
            const auto value = parameter->getUserValue();
            // A trigger fires once: the non-zero value is sent and then reset to 0, so that
            // sending the parameter again does not fire it twice. With a negative index the value
            // is neither sent nor reset.
            if (engineIndex >= 0 && value != 0.0f)
            {
                engine->setParameter (id, engineIndex, value);
                parameter->setUserValue (0.0f);
            }
            break;
        }
        default:
            break;
    }
}

bool PluginSetup::setSourceBankName (const juce::String& name)
{
    return replace (sourceBankName, name);
}

bool PluginSetup::setSourcePresetName (const juce::String& name)
{
    return replace (sourcePresetName, name);
}

bool PluginSetup::setSourcePresetId (const juce::String& id)
{
    return replace (sourcePresetId, id);
}

bool PluginSetup::setBpm (float newBpm)
{
    const bool changed = !(newBpm == bpm);
    // Only stored here; the engine is not told of the new tempo.
    bpm = newBpm;
    return changed;
}

void PluginSetup::setBuses (const juce::Array<juce::AudioChannelSet>& inputs,
                            const juce::Array<juce::AudioChannelSet>& outputs)
{
    if (inputs == inputChannelSets && outputs == outputChannelSets)
        return;
    inputChannelSets = inputs;
    outputChannelSets = outputs;
    // Both layouts must be stored first, because prepareEngine reads them from the fields.
    prepareEngine();
}

void PluginSetup::prepareEngine()
{
    auto* engine = getEngine();
    if (engine == nullptr)
        return;

    // Only this local copy is limited: a stored 8000 reaches the engine as 11025, while
    // getSampleRate still answers 8000. SetupSlotRunner compares that stored rate with the rate of
    // the block.
    auto rate = sampleRate;
    if (rate == 0.0f)
        rate = 44100.0f;
    else if (rate < 11025.0f)
        rate = 11025.0f;
    else if (rate > 192000.0f)
        rate = 192000.0f;

    engine->prepare (channelsOf (inputChannelSets, 0), channelsOf (outputChannelSets, 0), rate);
    // With a limit of 2, a mono side-chain bus gives 1; with the default limit of 0 the engine is
    // told 0 for any bus.
    engine->setSideChainChannels (juce::jmin (sideChainLimit, channelsOf (inputChannelSets, 1)));
}

juce::String PluginSetup::getParameterName (const ParameterId& id)
{
    auto* parameter = getParameter (id);
    return parameter != nullptr ? parameter->getName() : juce::String();
}

bool PluginSetup::getParameterBoolValue (const ParameterId& id)
{
    auto* parameter = getParameter (id);
    return parameter != nullptr && parameter->getBoolValue();
}

int PluginSetup::getParameterIndex (const ParameterId& id)
{
    auto* parameter = getParameter (id);
    return parameter != nullptr ? parameter->getIndex() : 0;
}

float PluginSetup::getParameterNormalisedValue (const ParameterId& id)
{
    auto* parameter = getParameter (id);
    return parameter != nullptr ? parameter->getNormalisedValue() : 0.0f;
}

float PluginSetup::getParameterDefaultNormalisedValue (const ParameterId& id)
{
    auto* parameter = getParameter (id);
    return parameter != nullptr ? parameter->getDefaultNormalisedValue() : 0.0f;
}
} // namespace zq
