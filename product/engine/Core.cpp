/*
 * Sets up the plug-in core: it picks framework settings, registers the automated parameters,
 * chooses what the editor window shows and maps channel counts to AAX ids. The factory at the end
 * builds the core, marks it constructed and passes it to the host, in that order.
 */
#include "product/engine/Core.h"

#include "framework/plugin/PluginResources.h"
#include "product/engine/ParameterIds.h"
// The one place the engine reaches into the editor: it makes it.
#include "product/editor/Editor.h"

namespace
{
zq::PluginCore::Settings coreSettings()
{
    return zq::PluginCore::Settings()
        .withPpqForwarding (false)
        .withUndoOnGestureEnd (false)
        .withLatencyReporting (true);
}

// Packs four characters with the first in the highest byte, so "jcaa" becomes 0x6a636161. The
// array length of 5 counts the terminating zero and rejects codes of another length at compile
// time.
constexpr juce::int32 fourCharacters (const char (&code)[5])
{
    return (juce::int32) (((juce::uint32)code[0] << 24) | ((juce::uint32)code[1] << 16) |
                          ((juce::uint32)code[2] << 8) | (juce::uint32)code[3]);
}

namespace ids = desk::ids;

// In host index order.
const char* const automatedIds[] = {
    ids::power,           ids::consolePower,   ids::consoleModel,    ids::inputTrim,
    ids::micPreEnable,    ids::mixLevel,       ids::toleranceEnable, ids::meterInputMode,
    ids::meterOutputMode, ids::tapePower,      ids::recLevel,        ids::playLevel,
    ids::tapeSpeed,       ids::bias,           ids::wowFlutter,      ids::meterTapeMode,
    ids::meterTapeSource, ids::linkTapeLevels,
};
} // namespace

Core::Core()
    : QuibsCore (coreSettings(), false)
{
    // Without resources or a setup the core still constructs, but registers no automation.
    if (!zq::PluginResources::isInstanceInitialised() || getSetup() == nullptr)
        return;
    // The list order has to match the host indices 0 to 17 given in the catalog.
    for (const auto* id : automatedIds)
        addAutomation (std::make_unique<Automation> (*this, zq::ParameterId (0, id)));
}

std::unique_ptr<juce::Component> Core::createEditorContent()
{
    // The assets are checked before an Editor is built, so a failed check leads to a label instead
    // of an editor without graphics.
    if (Editor::checkAssets())
        return std::make_unique<Editor> (this);
    return createErrorMessageLabel (
        "Error loading graphic resources.\n\nTo fix the issue, please re-install\n" QM_PRODUCT_NAME
        " ver. " QM_PRODUCT_VERSION);
}

juce::int32 Core::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                  const juce::AudioChannelSet& mainOutputLayout,
                                                  bool idForAudioSuite) const
{
    const auto inputs = mainInputLayout.size();
    const auto outputs = mainOutputLayout.size();
    // Mono and stereo each have a separate id for AudioSuite; other layouts, including mono to
    // stereo, go to the base class.
    if (inputs == 1 && outputs == 1)
        return idForAudioSuite ? fourCharacters ("jyaa") : fourCharacters ("jcaa");
    if (inputs == 2 && outputs == 2)
        return idForAudioSuite ? fourCharacters ("jyab") : fourCharacters ("jcab");
    return QuibsCore::getAAXPluginIDForMainBusConfig (mainInputLayout, mainOutputLayout, idForAudioSuite);
}

std::unique_ptr<juce::AudioProcessor> zq::createPluginCore()
{
    auto core = std::make_unique<Core>();
    // Called once the constructor has returned, when the object is complete, and before the host
    // receives it.
    core->markConstructed();
    return zq::PluginCore::handOverToHost (std::move (core));
}
