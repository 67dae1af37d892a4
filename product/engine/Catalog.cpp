/*
 * Builds the single effect prototype and fills it with its parameters, then hands it to the base
 * catalog. Every parameter goes through add, which adjusts it before the effect takes ownership.
 * Host indices 0 to 17 must follow the same order as the automation list in Core.cpp.
 */
#include "product/engine/Catalog.h"

#include "framework/plugin/ParameterFactories.h"
#include "framework/runtime/Utilities.h"
#include "product/engine/ParameterIds.h"

namespace
{
namespace ids = desk::ids;

void add (zq::PluginCatalog::CatalogEffect& effect, std::unique_ptr<zq::Parameter> parameter)
{
    // Shifts a host index by the effect's base, so index 3 with a base of 100 would become 103. A
    // negative index is left alone, otherwise a base above zero could turn -1 into a valid host
    // position.
    if (parameter->getHostIndex() >= 0)
        parameter->setHostIndex (parameter->getHostIndex() + effect.getHostIndexBase());
    if (parameter->getId() == ids::power)
        parameter->setExcludedFromPresets (true);
    // Ownership moves here, so changes to the parameter have to be made above.
    effect.addParameter (std::move (parameter), {});
}
} // namespace

Catalog::Catalog()
    : zq::PluginCatalog (juce::StringArray())
{
    auto effect = std::make_unique<CatalogEffect> (desk::classId, "MORVIKET", 0, desk::effectTypeId, "");
    auto& e = *effect;

    const auto models = zq::splitIntoTokens ("S4000 n80 T88");
    const auto instances = zq::splitIntoTokens ("0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    std::vector<zq::ListParameterItem> speeds;
    // The number attached to a speed is not its place in the list: 30 IPS comes first but carries
    // 2, and 15 IPS comes second but carries 0. Reordering the labels must keep each pair
    // together.
    zq::addListParameterItem (speeds, "30 IPS", 2.0f);
    zq::addListParameterItem (speeds, "15 IPS", 0.0f);
    zq::addListParameterItem (speeds, "7.5 IPS", 1.0f);

    using namespace zq;
    add (e,
         createEngineBoolParameter (0, ids::power, "Power", desk::powerEngineIndex, true, "Off", "On", {}));
    add (e, createEngineBoolParameter (1, ids::consolePower, "Console Power", 0, true, "Off", "On", {}));
    add (e, createEngineDiscreteParameter (2, ids::consoleModel, "Console Model", 1, 0, models, {}));
    add (e, createEngineContinuousParameter (3, ids::inputTrim, "Input Trim", 2, "dB", {}, 0.0f));
    add (e, createEngineBoolParameter (4, ids::micPreEnable, "Mic Pre On/Off", 3, true, "Off", "On", {}));
    add (e, createEngineContinuousParameter (5, ids::mixLevel, "Mix Level", 4, "dB", {}, 0.0f));
    add (e,
         createEngineBoolParameter (6, ids::toleranceEnable, "Tolerance On/Off", 5, false, "Off", "On", {}));
    // The host index of -1 keeps this one out of the host numbering, which is why the next row
    // continues with 7, and it has no entry in Core's automation list.
    add (e, createEngineDiscreteParameter (-1, ids::instanceId, "Instance Id", 6, 0, instances, {}));
    add (e,
         createEngineBoolParameter (7, ids::meterInputMode, "Meter Input VU/PPM", 7, false, "VU", "PPM", {}));
    add (e, createEngineBoolParameter (8, ids::meterOutputMode, "Meter Output VU/PPM", 8, false, "VU", "PPM",
                                       {}));
    add (e, createEngineBoolParameter (9, ids::tapePower, "Tape Power", 9, true, "Off", "On", {}));
    add (e, createEngineContinuousParameter (10, ids::recLevel, "Rec Level", 10, "dB", {}, 0.0f));
    add (e, createEngineContinuousParameter (11, ids::playLevel, "Playback Level", 11, "dB", {}, 0.0f));
    add (e, createEngineListParameter (12, ids::tapeSpeed, "Tape Speed", 12, 1, speeds, {}));
    add (e, createEngineBoolParameter (13, ids::bias, "Bias", 13, false, "Normal", "Over", {}));
    add (e, createEngineContinuousParameter (14, ids::wowFlutter, "Wow Flutter", 14, "%", {}, 0.0f));
    add (e,
         createEngineBoolParameter (15, ids::meterTapeMode, "Meter Tape VU/PPM", 15, false, "VU", "PPM", {}));
    add (e, createEngineBoolParameter (16, ids::meterTapeSource, "Meter Tape IN/OUT", 16, true, "IN", "OUT",
                                       {}));
    // Unlike the rows above, this one is made without an engine index.
    add (e, createBoolParameter (17, ids::linkTapeLevels, "Link Tape Levels", true, "Off", "On", {}));

    // The reference e points into the object given away here, so every add has to come first.
    addEffect (std::move (effect));
}
