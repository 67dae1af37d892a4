#pragma once

#include "family/QuibsSetup.h"
#include "framework/plugin/PluginCatalog.h"
#include "framework/runtime/PreferencesSet.h"

// Drives an engine row in dB from an int preference holding round(dB * 1000) + 1000000.
class MeterCalibrationCarer : public zq::PreferencesSet::SinglePreferenceCarer
{
public:
    MeterCalibrationCarer (zq::PreferencesSet& set, int preferenceId, TPublicEffect& effect, int engineIndex);

    // The stored form of a level: dB * 1000 in single precision, rounded half to even.
    static int toPreferenceValue (float dB);

    void updateFromPreference() override;

private:
    TPublicEffect& effect;
    int engineIndex;
};

// Drives an engine row's normalised value with a bool preference: 1 for true, 0 for false.
class TPublicEffectBoolPreferenceActuator : public zq::PreferencesSet::SinglePreferenceCarer
{
public:
    TPublicEffectBoolPreferenceActuator (zq::PreferencesSet& set, int preferenceId, TPublicEffect& effect,
                                         int engineIndex);

    void updateFromPreference() override;

private:
    TPublicEffect& effect;
    int engineIndex;
};

// The desk's setup: a ConsoleTape in the wrapper, a copy of the catalog's desk with its own
// random instance id, meter calibration and oversampling from the preferences, full scale at
// 3 dB. Its XML is the "setup" element with version, tempo, scribbles and the effect.
class Setup : public QuibsSetup
{
public:
    // On the catalog and the preferences of the plug-in resources, which must be initialised.
    Setup();
    Setup (const zq::PluginCatalog& catalog, zq::PreferencesSet& preferences);
    ~Setup() override;

    zq::Parameter* getParameter (const zq::ParameterId& id) override;
    // Everything but "link_tape_levels", which the engine never sees.
    void sendParameterToEngine (const zq::ParameterId& id) override;
    std::unique_ptr<juce::XmlElement> createXml (int kind) override;
    juce::String loadXml (const juce::XmlElement* element, int kind) override;

    // Levels in dB for the editor's meters. Called on the message thread (the editor's meter
    // timer) while the audio thread renders: each reads the last level the engine published into
    // an atomic, without locking or allocating.
    float getInputMeterLevel();
    float getOutputMeterLevel();
    float getTapeMeterLevel();

private:
    std::unique_ptr<MeterCalibrationCarer> meterCalibrationCarer;
    std::unique_ptr<TPublicEffectBoolPreferenceActuator> oversamplingActuator;

    void sendAllParameters_();
};
