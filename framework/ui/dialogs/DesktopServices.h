#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace zq
{
// What the program asks of the desktop: questions, message boxes, the name prompt, file choosers,
// opening files and folders with the desktop's handler, the clipboard and popup menus. The
// bank-and-preset panel, its list boxes, the toolbar's preset commands and the burger menu go
// through one object of this kind, so that a test can answer in place of the user. Message thread.
class DesktopServices
{
public:
    struct Chooser
    {
        juce::String title;
        juce::File start;
        juce::String pattern;
        int flags = 0; // juce::FileBrowserComponent flags
    };
    using ChooserDone = std::function<void (const juce::Array<juce::File>& chosen)>;

    // An alert window of the caller's making, unlike ask's and promptForText's, which the
    // associated component's look makes: no icon, associated with `associated`, drawn by `look`
    // (none: the window's own), which outlives it.
    struct Alert
    {
        juce::Component* associated = nullptr;
        juce::LookAndFeel* look = nullptr;
        juce::String title;
        juce::String message;
    };

    // A prompt that stays open between its runs, so that a run after a refusal shows what the
    // user typed. Its window goes with it.
    class NamePrompt
    {
    public:
        virtual ~NamePrompt() = default;
        // One modal run with the keyboard in the field. False when cancelled; otherwise `text`
        // becomes what the field holds. The first run shows `text`; later runs keep the field.
        virtual bool run (juce::String& text) = 0;
    };

    virtual ~DesktopServices() = default;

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
    // A modal alert window: the first button answers true, on Return; a second answers false, on
    // Escape. Without a second, the one button takes both keys and answers false.
    virtual bool askInWindow (const Alert& alert, const juce::String& firstButton,
                              const juce::String& secondButton) = 0;
    // A name prompt: the alert window with a field "name" of at most maximumLength characters,
    // first in the focus order, and "OK" (Return) / "Cancel" (Escape).
    virtual std::unique_ptr<NamePrompt> makeNamePrompt (const Alert& alert, int maximumLength) = 0;
    // Native choosers; the file is empty when nothing was chosen. The save chooser warns before a
    // chosen file is overwritten.
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::File& start,
                                         const juce::String& pattern) = 0;
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::File& proposed,
                                         const juce::String& pattern) = 0;
    // An asynchronous chooser: returns at once; `done` runs on the message thread once it is
    // closed, with nothing chosen when it was cancelled.
    virtual void launchChooser (const Chooser& chooser, ChooserDone done) = 0;
    // An informational message box with one OK button and no icon; returns at once.
    virtual void showInformation (const juce::String& title, const juce::String& text) = 0;
    // Hands a file or folder to the desktop's handler, as one argument: opened, never run. False
    // when there is no handler to hand it to.
    virtual bool openWithDesktop (const juce::String& path) = 0;
    virtual juce::String getClipboardText() = 0;
    virtual void setClipboardText (const juce::String& text) = 0;
    // A modal menu: the chosen id, 0 when dismissed.
    virtual int showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) = 0;
    // An asynchronous menu whose items carry their own actions.
    virtual void showMenuAsync (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) = 0;

    // The desktop's own: JUCE's alert windows, choosers, clipboard and menus. Process-wide.
    static DesktopServices& desktop();
};

} // namespace zq
