/*
 * Supplies the plugin tests with a ready-made effect and awkward float values. makeFakeEffect
 * builds the effect from the framework's own parameter factories on the fake engine table and
 * takes its list entries from tapeSpeedItems. Tests that need type codes beyond those add
 * CodedParameter objects to the effect or to a clone of it.
 */
#pragma once

#include "framework/plugin/FloatParameter.h"
#include "framework/plugin/ParameterFactories.h"
#include "framework/plugin/PluginCatalog.h"
#include "tests/fakes/FakeEngineTable.h"

#include <limits>

namespace plugintest
{
// A float parameter that reports another type code: the kinds the engine forwarding knows but no
// class of the framework reports (1, 13).
class CodedParameter : public zq::FloatParameter
{
public:
    CodedParameter (int code, const juce::String& id, int engineIndex, float value)
        : zq::FloatParameter (-1, id, id, {}, value, {})
        , typeCode (code)
    {
        setEngineIndex (engineIndex);
    }

    // The copy constructor is private, so std::make_unique could not call it, while new inside a
    // member can. The copy carries typeCode along, so a clone reports the same code.
    std::unique_ptr<zq::Parameter> clone() const override
    {
        return std::unique_ptr<zq::Parameter> (new CodedParameter (*this));
    }
    int getTypeCode() const override { return typeCode; }

private:
    CodedParameter (const CodedParameter&) = default;
    int typeCode;
};

// The engine values differ from the list positions on purpose of telling them apart: position 0
// has value 2, position 1 has 0 and position 2 has 1. A mix-up of index and value therefore shows
// in a test.
inline std::vector<zq::ListParameterItem> tapeSpeedItems()
{
    std::vector<zq::ListParameterItem> items;
    zq::addListParameterItem (items, "30 IPS", 2.0f);
    zq::addListParameterItem (items, "15 IPS", 0.0f);
    zq::addListParameterItem (items, "7.5 IPS", 1.0f);
    return items;
}

// The prototype of a made-up effect on the fake engine table, with one parameter of each kind.
inline std::unique_ptr<zq::PluginCatalog::CatalogEffect> makeFakeEffect (const juce::String& category = {})
{
    auto effect = std::make_unique<zq::PluginCatalog::CatalogEffect> ("FAKE_EQ", "Fake EQ", 0,
                                                                      fake::effectTypeId, category);
    auto power = zq::createEngineBoolParameter (0, "power", "Power", 10000, true, "Off", "On", {});
    // Has to happen before the move below, which leaves the local pointer empty.
    power->setExcludedFromPresets (true);
    effect->addParameter (std::move (power), {});
    effect->addParameter (
        zq::createEngineContinuousParameter (1, "gain", "Gain", fake::gainRow, "dB", {}, 0.0f), {});
    effect->addParameter (
        zq::createEngineDiscreteParameter (2, "model", "Model", 4, 0, juce::StringArray ("A", "B", "C"), {}),
        {});
    effect->addParameter (
        zq::createEngineListParameter (3, "tape_speed", "Tape Speed", 5, 1, tapeSpeedItems(), {}), {});
    effect->addParameter (zq::createBoolParameter (4, "link", "Link", true, "Off", "On", {}), {});
    auto scratch = std::make_unique<zq::FloatParameter> (-1, "scratch", "Scratch", "", 1.0f, "");
    // Gives the tests one parameter that is marked as not saved.
    scratch->setSaved (false);
    effect->addParameter (std::move (scratch), {});
    return effect;
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace plugintest
