/*
 * Lets LookAndFeel_V2 build the alert window, then sets this object on it, so the window stops
 * resolving its look through a parent or the default.
 */
#include "framework/ui/themes/FixedLookAndFeel.h"

namespace zq
{
juce::AlertWindow*
FixedLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                     const juce::String& button1, const juce::String& button2,
                                     const juce::String& button3, juce::MessageBoxIconType iconType,
                                     int numButtons, juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3,
                                                            iconType, numButtons, associatedComponent);
    // The window does not own this object, which must outlive it.
    window->setLookAndFeel (this);
    return window;
}
} // namespace zq
