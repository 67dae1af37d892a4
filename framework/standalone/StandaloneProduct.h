#pragma once

// Stop-gap until the plug-in core's header declares the product's core factory.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace zq
{
std::unique_ptr<juce::AudioProcessor> createPluginCore();
} // namespace zq
