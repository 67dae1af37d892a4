#pragma once

// Stop-gap until the plug-in core and resources land: the product factory and the user folder.
#include <juce_audio_processors/juce_audio_processors.h>

juce::AudioProcessor* createPluginCore();

namespace zq
{
inline const char* const productName = "Quib MORVIKET";
inline const char* const productVersion = "1.2.5";

inline juce::File standaloneUserFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library/Application Support/Brisvane/Quib MORVIKET");
}
} // namespace zq
