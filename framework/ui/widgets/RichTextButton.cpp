/*
 * Sets a button up from its options record in one constructor pass, and takes a click only where
 * the JUCE component and the settable hit area both accept the point.
 */
#include "framework/ui/widgets/RichTextButton.h"

namespace zq
{
RichTextButton::RichTextButton (const juce::String& name, const Options& options)
    : LeftClickOnly<juce::TextButton> (name)
{
    // A JUCE text button would otherwise show its name.
    setButtonText ({});
    for (const auto& property : options.properties)
        getProperties().set (property.name, property.value);
    setClickingTogglesState (options.clickingTogglesState);
    setRadioGroupId (options.radioGroupId, juce::sendNotification);
    if (options.lookAndFeel != nullptr)
        setLookAndFeel (options.lookAndFeel);
    for (const auto& [id, colour] : options.colours)
        setColour (id, colour);
    setWantsKeyboardFocus (options.wantsKeyboardFocus);
}

bool RichTextButton::hitTest (int x, int y)
{
    // Fetches the look-and-feel on each test, so one set later takes effect at once.
    return juce::TextButton::hitTest (x, y) && SettableHitArea::hitTest (x, y, getLookAndFeel());
}
} // namespace zq
