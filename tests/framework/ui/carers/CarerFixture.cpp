/*
 * Gives each test a new core with five extra parameters, a recorder that listens to it and a
 * window for widgets. SetUp adds the parameters before the recorder starts to watch, and desktop
 * stays null until showWindow is called. TearDown then takes everything apart from the outside in,
 * the core last.
 */
#include "tests/framework/ui/carers/CarerFixture.h"

#include "framework/plugin/ParameterFactories.h"
#include "tests/fakes/FakeEngineTable.h"

namespace widgettest
{
void CarerFixture::SetUp()
{
    fake::control().reset();
    // Gesture ends are kept apart from undo steps here, so edit() has to add its step itself.
    core = std::make_unique<fake::FakeCore> (zq::PluginCore::Settings().withUndoOnGestureEnd (false));
    ASSERT_NE (core->getSetup(), nullptr) << zq::PluginResources::getInitialisationError();

    auto& effect = core->setup().getEffect();
    using zq::ListParameterItem;
    effect.addParameter (zq::createEngineDiscreteParameter (-1, "toggle", "Toggle", fake::qualityRow, 0,
                                                            juce::StringArray ("Off", "On"), {}),
                         {});
    effect.addParameter (
        zq::createEngineListParameter (-1, "speed", "Speed", fake::qualityRow, 1,
                                       {ListParameterItem{"7.5", 0}, {"15", 1}, {"30", 2}, {"60", 3}}, {}),
        {});
    effect.addParameter (zq::createEngineDiscreteParameter (-1, "single", "Single", fake::qualityRow, 0,
                                                            juce::StringArray ("Only"), {}),
                         {});
    effect.addParameter (
        zq::createEngineContinuousParameter (-1, "trim", "Trim", fake::gainRow, "dB", {}, 0.0f), {});
    effect.addParameter (zq::createBoolParameter (-1, "link", "Link", true, "Off", "On", {}), {});

    recorder = std::make_unique<GestureRecorder> (*core);
    window.setSize (300, 200);
}

void CarerFixture::TearDown()
{
    // The recorder goes before the core because its destructor still unregisters from the core.
    desktop.reset();
    window.removeAllChildren();
    recorder.reset();
    core.reset();
    EXPECT_EQ (zq::PluginResources::getInstance(), nullptr);
}

void CarerFixture::showWindow()
{
    desktop = std::make_unique<DesktopHarness> (window);
}

float CarerFixture::normalised (const juce::String& id) const
{
    return core->getSetup()->getParameterNormalisedValue (id);
}

int CarerFixture::index (const juce::String& id) const
{
    return core->getSetup()->getParameterIndex (id);
}

void CarerFixture::edit (const juce::String& id, float value)
{
    // The order satisfies the recorder: it fails the test for a value set outside a gesture, and
    // for a step added before the gesture has ended.
    core->beginParameterGesture (id, true);
    core->setParameterNormalisedValue (id, value, true, nullptr);
    core->endParameterGesture (id, true);
    core->addUndoStep (core->getSetup()->getParameterName (id));
}
} // namespace widgettest
