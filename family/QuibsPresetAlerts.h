#pragma once

#include "family/QuibsPresetCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The preset commands' questions as modal alert windows without an icon, associated with the
// editor content: the confirming button first, on Return; the refusing one second, on Escape.
// The name prompt's field "name" takes at most 63 characters. Message thread; every call runs a
// nested modal loop.
class QuibsPresetAlerts : public QuibsPresetDialogs
{
public:
    // `look` draws the windows (none: the associated component's); it outlives them.
    QuibsPresetAlerts (juce::Component& associatedComponent, juce::LookAndFeel* look);
    ~QuibsPresetAlerts() override;

    bool askYesNo (const juce::String& title, const juce::String& message, const juce::String& yes,
                   const juce::String& no) override;
    void showMessage (const juce::String& title, const juce::String& message,
                      const juce::String& button) override;
    bool runNamePrompt (bool rename, juce::String& text) override;
    void endNamePrompt() override;

    static constexpr int maximumNameLength = 63;

private:
    std::unique_ptr<juce::AlertWindow> makeWindow_ (const juce::String& title, const juce::String& message);

    juce::Component& associatedComponent;
    juce::LookAndFeel* look;
    std::unique_ptr<juce::AlertWindow> prompt;
};
