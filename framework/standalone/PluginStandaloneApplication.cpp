#include "framework/standalone/PluginStandaloneApplication.h"

namespace zq
{
namespace
{
const char* const productName = "Quib MORVIKET";
const char* const productVersion = "1.2.5";
} // namespace

PluginStandaloneApplication::~PluginStandaloneApplication() = default;

const juce::String PluginStandaloneApplication::getApplicationName()
{
    return productName;
}

const juce::String PluginStandaloneApplication::getApplicationVersion()
{
    return productVersion;
}

void PluginStandaloneApplication::initialise (const juce::String&)
{
    window = std::make_unique<PluginStandaloneWindow> (productName, juce::Colour (0xffadd8e6));
    window->setVisible (true);
}

juce::JUCEApplicationBase* createStandaloneApplication()
{
    return new PluginStandaloneApplication();
}
} // namespace zq
