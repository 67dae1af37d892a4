/*
 * Turns the preset questions into calls on the desktop services, each carrying the same component
 * and look. Message boxes leave nothing behind, while the name prompt is kept from its first run
 * until endNamePrompt.
 */
#include "family/QuibsPresetAlerts.h"

QuibsPresetAlerts::QuibsPresetAlerts (juce::Component& associated, juce::LookAndFeel* l,
                                      zq::DesktopServices& s)
    : associatedComponent (associated)
    , look (l)
    , services (s)
{
}

QuibsPresetAlerts::~QuibsPresetAlerts() = default;

zq::DesktopServices::Alert QuibsPresetAlerts::alert_ (const juce::String& title,
                                                      const juce::String& message) const
{
    return {&associatedComponent, look, title, message};
}

bool QuibsPresetAlerts::askYesNo (const juce::String& title, const juce::String& message,
                                  const juce::String& yes, const juce::String& no)
{
    return services.askInWindow (alert_ (title, message), yes, no);
}

void QuibsPresetAlerts::showMessage (const juce::String& title, const juce::String& message,
                                     const juce::String& button)
{
    (void)services.askInWindow (alert_ (title, message), button, {});
}

bool QuibsPresetAlerts::runNamePrompt (bool rename, juce::String& text)
{
    // The wording is fixed when the prompt is made, so `rename` has no effect on later runs;
    // changing between the two kinds needs endNamePrompt in between.
    if (prompt == nullptr)
        prompt = services.makeNamePrompt (
            alert_ (rename ? "Rename preset" : "New preset",
                    rename ? "Enter a new name for the preset" : "Enter the name for the new preset"),
            maximumNameLength);
    return prompt->run (text);
}

void QuibsPresetAlerts::endNamePrompt()
{
    prompt.reset();
}
