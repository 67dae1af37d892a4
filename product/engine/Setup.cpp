/*
 * Keeps a desk's state twice, as the parameters of an effect made from the catalog and as the rows
 * of the engine in publicEffect, and copies the first to the second. Construction and a successful
 * load both end by sending the whole effect to the engine, one parameter at a time. The meter
 * calibration and oversampling rows follow the preferences instead, through carers that hold a
 * reference to the engine. The engine therefore has to be made before the carers and to outlive
 * them.
 */
#include "product/engine/Setup.h"

#include "framework/plugin/PluginResources.h"
#include "framework/runtime/Utilities.h"
#include "product/dsp/ConsoleTape.h"
#include "product/engine/Catalog.h"
#include "product/engine/ParameterIds.h"
#include "product/engine/ProductPreferences.h"

#include <cmath>

namespace
{
const juce::Identifier setupTag ("setup");
const juce::Identifier effectTag ("effect");
const juce::Identifier versionAttribute ("version");
const juce::Identifier bpmAttribute ("setup_bpm");
const juce::Identifier idAttribute ("id");

// Written into every setup element and the newest version loadXml accepts. At 1, only version 1
// loads: 0 counts as too old and 2 as too new.
constexpr int setupVersion = 1;
constexpr float meterFullScaleDb = 3.0f;

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace

//==============================================================================
MeterCalibrationCarer::MeterCalibrationCarer (zq::PreferencesSet& setToUse, int preferenceId,
                                              TPublicEffect& effectToDrive, int index)
    : SinglePreferenceCarer (setToUse, preferenceId)
    , effect (effectToDrive)
    , engineIndex (index)
{
}

// -1.5 dB is stored as -1500 + 1000000 = 998500. A tie goes to the even neighbour: 0.0625 dB gives
// 62.5, which becomes 62 and is stored as 1000062.
int MeterCalibrationCarer::toPreferenceValue (float dB)
{
    const float milli = dB * 1000.0f;
    return (int)std::nearbyint (milli) + 1000000; // the default rounding mode: half to even
}

void MeterCalibrationCarer::updateFromPreference()
{
    // The inverse of toPreferenceValue, to the nearest thousandth of a dB: 998500 gives -1500,
    // then -1.5 dB.
    const int stored = (int)set.getValue (id);
    effect.setParameter (engineIndex, false, (float)(stored - 1000000) / 1000.0f);
}

TPublicEffectBoolPreferenceActuator::TPublicEffectBoolPreferenceActuator (zq::PreferencesSet& setToUse,
                                                                          int preferenceId,
                                                                          TPublicEffect& effectToDrive,
                                                                          int index)
    : SinglePreferenceCarer (setToUse, preferenceId)
    , effect (effectToDrive)
    , engineIndex (index)
{
}

void TPublicEffectBoolPreferenceActuator::updateFromPreference()
{
    effect.setNormalisedParameter (engineIndex, false, (bool)set.getValue (id) ? 1.0f : 0.0f);
}

//==============================================================================
Setup::Setup()
    : Setup (*zq::PluginResources::getInstance()->getCatalog(),
             *zq::PluginResources::getInstance()->getPreferences())
{
}

// The order matters: the engine comes first because the later steps write to it, and the effect
// must exist before its parameters can be sent.
Setup::Setup (const zq::PluginCatalog& catalog, zq::PreferencesSet& preferences)
{
    publicEffect = std::make_unique<TPublicEffect> (createConsoleTape());
    prepare (2, 2, 44100.0f);
    QuibsSetup::setBpm (120.0f);
    publicEffect->setParameter (ConsoleTape::rowMeterFullScale, false, meterFullScaleDb);
    publicEffect->reset();

    effect = catalog.createEffect (desk::classId);
    jassert (effect != nullptr);
    // An effect without this parameter is left as it is.
    if (auto* instance = effect->findParameter (desk::ids::instanceId))
    {
        juce::Random random;
        random.setSeedRandomly();
        // nextInt (n) draws from 0 to n - 1, so the index stays within the parameter's values.
        // Nothing compares it with other desks, so two of them can draw the same one.
        instance->setIndex (random.nextInt (instance->getNumValues()));
    }

    meterCalibrationCarer = std::make_unique<MeterCalibrationCarer> (
        preferences, productPreferences::meterCalibration, *publicEffect, ConsoleTape::rowMeterCalibration);
    meterCalibrationCarer->refresh();
    oversamplingActuator = std::make_unique<TPublicEffectBoolPreferenceActuator> (
        preferences, productPreferences::oversamplingEnable, *publicEffect, ConsoleTape::rowOversampling);
    oversamplingActuator->refresh();

    sendAllParameters_();
}

// The carers go in the reverse order of their making. Both refer to *publicEffect, which belongs
// to a base class and so still exists here.
Setup::~Setup()
{
    oversamplingActuator.reset();
    meterCalibrationCarer.reset();
}

// A setup has a single effect, so only the parameterId part of the id is looked at.
zq::Parameter* Setup::getParameter (const zq::ParameterId& id)
{
    return effect != nullptr ? effect->findParameter (id.parameterId) : nullptr;
}

// sendAllParameters_ also sends through here, so the exception holds at construction and after a
// load too.
void Setup::sendParameterToEngine (const zq::ParameterId& id)
{
    if (id.parameterId == desk::ids::linkTapeLevels)
        return;
    QuibsSetup::sendParameterToEngine (id);
}

std::unique_ptr<juce::XmlElement> Setup::createXml (int kind)
{
    auto element = QuibsSetup::createXml (kind);
    element->setAttribute (versionAttribute, setupVersion);
    zq::setNumberAttribute (*element, bpmAttribute, getBpm());
    // The parent element takes ownership of the child, hence the release().
    if (effect != nullptr)
        element->addChildElement (effect->createXml().release());
    return element;
}

// Returns an empty string on success, otherwise the text of the error.
juce::String Setup::loadXml (const juce::XmlElement* element, int kind)
{
    QuibsSetup::loadXml (element, kind);
    if (element == nullptr)
        return "The preset seems to be malformed";

    if (element->getTagName() != setupTag.toString())
        return "Wrong tag: " + quoted (setupTag.toString()) + " expected, got " +
               quoted (element->getTagName()) + " instead";

    // An absent version reads as 0 and is refused as too old.
    const int version = element->getIntAttribute (versionAttribute, 0);
    if (version <= 0)
        return "The preset has been created with a version too old to be loaded";
    if (version > setupVersion)
        return "The preset has been created with a newer version and cannot be loaded";
    // Without a stored tempo the setup gets 120, the tempo it also starts with.
    zq::PluginSetup::setBpm ((float)element->getDoubleAttribute (bpmAttribute, 120.0));

    const auto* effectElement = element->getChildByName (effectTag);
    if (effectElement == nullptr || effect == nullptr)
        return "The preset seems to be malformed";
    if (effectElement->getStringAttribute (idAttribute) != effect->getClassId())
        return "This is not a preset for " + effect->getName();

    // Only a preset leaves out the parameters marked as excluded from presets; other kinds of
    // state restore them as well.
    const auto flags = kind == presetState ? (int)zq::Effect::skipExcludedFromPresets : 0;
    const auto error = effect->loadXml (*effectElement, flags);
    if (error.isNotEmpty())
        return error;

    // Reached only once the effect has loaded without an error, so a refused preset sends no
    // parameters from here.
    sendAllParameters_();
    return {};
}

float Setup::getInputMeterLevel()
{
    return publicEffect->getMeterLevel (ConsoleTape::meterConsoleInput);
}

float Setup::getOutputMeterLevel()
{
    return publicEffect->getMeterLevel (ConsoleTape::meterConsoleOutput);
}

float Setup::getTapeMeterLevel()
{
    return publicEffect->getMeterLevel (ConsoleTape::meterTape);
}

void Setup::sendAllParameters_()
{
    if (effect == nullptr)
        return;
    for (int i = 0; i < effect->getNumParameters(); ++i)
        sendParameterToEngine (zq::ParameterId (0, effect->getParameter (i)->getId()));
}

std::unique_ptr<zq::PluginSetup> zq::createPluginSetup()
{
    // The default constructor dereferences the plug-in resources, so without them there is no
    // setup to make and the caller gets null.
    if (!zq::PluginResources::isInstanceInitialised())
        return nullptr;
    return std::make_unique<Setup>();
}
