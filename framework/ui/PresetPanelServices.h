#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zq
{
// What the bank-and-preset panel asks of the desktop: questions, error boxes, the name prompt,
// file choosers, the clipboard and popup menus. The panel and its list boxes go through one
// object of this kind, so that a test can answer in place of the user. Message thread.
class PresetPanelServices
{
public:
    virtual ~PresetPanelServices() = default;

    // A modal question without icon; true for the first button.
    virtual bool ask (juce::Component* associated, const juce::String& title, const juce::String& message,
                      const juce::String& firstButton, const juce::String& secondButton) = 0;
    // An asynchronous message box without icon and with the one button "OK".
    virtual void showError (juce::Component* associated, const juce::String& title,
                            const juce::String& message) = 0;
    // A modal alert window with a text editor named "name" holding text, and "OK" / "Cancel".
    // On OK, text becomes what the editor holds and the answer is true.
    virtual bool promptForText (juce::Component* associated, const juce::String& title,
                                const juce::String& message, juce::String& text) = 0;
    // Native choosers; the file is empty when nothing was chosen. The save chooser warns before a
    // chosen file is overwritten.
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::File& start,
                                         const juce::String& pattern) = 0;
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::File& proposed,
                                         const juce::String& pattern) = 0;
    virtual juce::String getClipboardText() = 0;
    virtual void setClipboardText (const juce::String& text) = 0;
    // A modal menu: the chosen id, 0 when dismissed.
    virtual int showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) = 0;
    // An asynchronous menu whose items carry their own actions.
    virtual void showMenuAsync (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) = 0;

    // The desktop's own: JUCE's alert windows, choosers, clipboard and menus. Process-wide.
    static PresetPanelServices& desktop();
};

// The panel's dialog conventions, for the panel and its helpers: a confirmation is a question
// "Yes" / "No", an error a box with "OK", both associated with the panel's alertParent as the
// host has set it when the question comes.
class PresetPanelQuestions
{
public:
    PresetPanelQuestions (PresetPanelServices& servicesToUse, juce::Component* const& alertParentToUse)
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

    PresetPanelServices& services;

private:
    juce::Component* const& alertParent;
};
} // namespace zq
