#include "framework/standalone/PluginStandaloneApplication.h"

#include "framework/runtime/InterfaceTeardown.h"
#include "framework/runtime/ProductIdentity.h"

namespace zq
{
PluginStandaloneApplication::~PluginStandaloneApplication() = default;

const juce::String PluginStandaloneApplication::getApplicationName()
{
    return productDisplayName;
}

const juce::String PluginStandaloneApplication::getApplicationVersion()
{
    return productVersion;
}

void PluginStandaloneApplication::initialise (const juce::String&)
{
    // A closed terminal or a `kill` then saves the settings instead of losing them.
    quitSignals = std::make_unique<QuitSignals> ([] { juce::JUCEApplicationBase::quit(); });
    window = std::make_unique<PluginStandaloneWindow> (productDisplayName, juce::Colour (0xffadd8e6));
    window->setVisible (true);
}

void PluginStandaloneApplication::shutdown()
{
    window.reset();
    // Looks, themes and boxes go now, while JUCE still runs, not in static destruction.
    InterfaceTeardown::run();
    quitSignals.reset();
}

juce::JUCEApplicationBase* createStandaloneApplication()
{
    return new PluginStandaloneApplication();
}
} // namespace zq
