#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// How an editor opens the audio settings of the window that plays it. That window belongs to the
// standalone layer, above the editors that ask for it, so the standalone layer fills the function
// in when it makes its window; in a plug-in host nothing fills it and open() does nothing.
// Message thread.
class AudioSettingsOpener
{
public:
    // Opens the dialog of the window that holds `inside`, centred around `centreAround`, drawn
    // with `lookAndFeel` on `dialogColour`; nothing when no such window holds it.
    using Function = void (*) (juce::Component& inside, juce::Component* centreAround,
                               juce::LookAndFeel* lookAndFeel, juce::Colour dialogColour);

    static void set (Function opener) noexcept { function = opener; }
    static Function get() noexcept { return function; }

    static void open (juce::Component& inside, juce::Component* centreAround, juce::LookAndFeel* lookAndFeel,
                      juce::Colour dialogColour)
    {
        if (function != nullptr)
            function (inside, centreAround, lookAndFeel, dialogColour);
    }

private:
    static inline Function function = nullptr;
};
} // namespace zq
