#pragma once

#include "framework/ui/dialogs/DesktopServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The preset commands' questions as modal alert windows without an icon, associated with the
// editor content, asked through the desktop services: the confirming button first, on Return;
// the refusing one second, on Escape. The name prompt's field "name" takes at most 63
// characters. Message thread; every call runs a nested modal loop.
class QuibsPresetAlerts
{
public:
    // `look` draws the windows (none: the associated component's); it outlives them, as do the
    // component and the services.
    QuibsPresetAlerts (juce::Component& associatedComponent, juce::LookAndFeel* look,
                       zq::DesktopServices& services = zq::DesktopServices::desktop());
    ~QuibsPresetAlerts();

    // True for the first button.
    bool askYesNo (const juce::String& title, const juce::String& message, const juce::String& yes,
                   const juce::String& no);
    void showMessage (const juce::String& title, const juce::String& message, const juce::String& button);
    // One run of the name prompt. False when cancelled; otherwise `text` holds what the field
    // holds. The first run of a prompt shows `text`; later runs keep what the user typed, until
    // endNamePrompt closes the prompt.
    bool runNamePrompt (bool rename, juce::String& text);
    void endNamePrompt();

    static constexpr int maximumNameLength = 63;

private:
    zq::DesktopServices::Alert alert_ (const juce::String& title, const juce::String& message) const;

    juce::Component& associatedComponent;
    juce::LookAndFeel* look;
    zq::DesktopServices& services;
    std::unique_ptr<zq::DesktopServices::NamePrompt> prompt;

    JUCE_DECLARE_NON_COPYABLE (QuibsPresetAlerts)
};
