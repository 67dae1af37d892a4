#pragma once

#include "framework/ui/dialogs/DesktopServices.h"

namespace zq
{
// The panel's dialog conventions, for the panel and its helpers: a confirmation is a question
// "Yes" / "No", an error a box with "OK", both associated with the panel's alertParent as the
// host has set it when the question comes.
class PresetPanelQuestions
{
public:
    PresetPanelQuestions (DesktopServices& servicesToUse, juce::Component* const& alertParentToUse)
        : services (servicesToUse)
        , alertParent (alertParentToUse)
    {
    }

    bool confirm (const juce::String& title, const juce::String& message) const
    {
        return services.ask (alertParent, title, message, "Yes", "No");
    }
    bool ask (const juce::String& title, const juce::String& message, const juce::String& firstButton,
              const juce::String& secondButton) const
    {
        return services.ask (alertParent, title, message, firstButton, secondButton);
    }
    void error (const juce::String& title, const juce::String& message) const
    {
        services.showError (alertParent, title, message);
    }

    DesktopServices& services;

private:
    juce::Component* const& alertParent;
};
} // namespace zq
