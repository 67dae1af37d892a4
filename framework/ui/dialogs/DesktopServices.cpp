/*
 * Answers the program's desktop requests with JUCE windows, choosers and menus. The blocking calls
 * run a modal loop until the user answers, and messages go on being handled meanwhile, so state
 * read before such a call may have changed after it; the asynchronous ones return at once. Alert
 * windows are made in two ways: ask and promptForText leave it to the associated component's look,
 * while askInWindow and the name prompt go through makeAlertWindow. Where a window offers two
 * buttons, the value 1 accepts and 0 refuses.
 */
#include "framework/ui/dialogs/DesktopServices.h"

#include "framework/runtime/DesktopOpener.h"

namespace zq
{
namespace
{
juce::LookAndFeel& lookAndFeelFor (juce::Component* associated)
{
    // Without an associated component the default look is used, so a caller may pass null.
    return associated != nullptr ? associated->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
}

std::unique_ptr<juce::AlertWindow> makeAlertWindow (const DesktopServices::Alert& alert)
{
    auto window = std::make_unique<juce::AlertWindow> (alert.title, alert.message,
                                                       juce::MessageBoxIconType::NoIcon, alert.associated);
    if (alert.look != nullptr)
        window->setLookAndFeel (alert.look);
    return window;
}

// Keeps one window for several runs. It is made in the first run, since that is when the initial
// text arrives; later runs ignore the incoming text. If the first run starts with "Lead", the user
// enters "Bass" and the caller refuses it, the next run still shows "Bass".
class AlertNamePrompt final : public DesktopServices::NamePrompt
{
public:
    AlertNamePrompt (const DesktopServices::Alert& a, int maximum)
        : alert (a)
        , maximumLength (maximum)
    {
    }

    bool run (juce::String& text) override
    {
        if (window == nullptr)
        {
            window = makeAlertWindow (alert);
            window->addTextEditor ("name", text, {}, false);
            auto* field = window->getTextEditor ("name");
            field->setInputRestrictions (maximumLength);
            // First in the window's focus order: the window hands the keyboard to it whenever it
            // gains the focus itself, also when the window manager gives it later than asked.
            field->setExplicitFocusOrder (1);
            window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
            window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
        }
        auto* field = window->getTextEditor ("name");
        // Focus can only go to a field that is showing: the window is made modal (which shows it
        // and brings it to the front) before the field takes the keyboard, selecting its text. On
        // a later run the window has the focus already and it moves to the field at once.
        window->enterModalState (true, nullptr, false);
        field->grabKeyboardFocus();
        // The window is already modal, so this only runs its loop. The result is the value of the
        // button: 0 is Cancel, and text then keeps what the caller passed. The window still
        // belongs to the unique_ptr, as enterModalState was told not to delete it.
        if (window->runModalLoop() == 0)
            return false;
        text = field->getText();
        return true;
    }

private:
    // A copy, because the window is made in run, when the struct given to makeNamePrompt may be
    // gone. The pointers in it are copied as they are, so the component and the look must still
    // exist at the first run.
    const DesktopServices::Alert alert;
    const int maximumLength;
    std::unique_ptr<juce::AlertWindow> window;
};

class Desktop final : public DesktopServices
{
public:
    bool ask (juce::Component* associated, const juce::String& title, const juce::String& message,
              const juce::String& firstButton, const juce::String& secondButton) override
    {
        std::unique_ptr<juce::AlertWindow> window (
            lookAndFeelFor (associated)
                .createAlertWindow (title, message, firstButton, secondButton, {},
                                    juce::MessageBoxIconType::NoIcon, 2, associated));
        // A two-button window gives 1 for the first button and 0 for the second.
        return window->runModalLoop() == 1;
    }

    void showError (juce::Component* associated, const juce::String& title,
                    const juce::String& message) override
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::NoIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton ("OK")
                                          .withAssociatedComponent (associated),
                                      nullptr);
    }

    bool promptForText (juce::Component* associated, const juce::String& title, const juce::String& message,
                        juce::String& text) override
    {
        // Asked for with no buttons, so that OK and Cancel can be added below with their own
        // values and keys.
        std::unique_ptr<juce::AlertWindow> window (lookAndFeelFor (associated)
                                                       .createAlertWindow (title, message, {}, {}, {},
                                                                           juce::MessageBoxIconType::NoIcon,
                                                                           0, associated));
        window->addTextEditor ("name", text, {}, false);
        window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
        window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
        if (window->runModalLoop() != 1)
            return false;
        text = window->getTextEditorContents ("name");
        return true;
    }

    bool askInWindow (const Alert& alert, const juce::String& firstButton,
                      const juce::String& secondButton) override
    {
        auto window = makeAlertWindow (alert);
        if (secondButton.isEmpty())
        {
            // A single button leaves nothing to decide: both keys press it, and the loop's result
            // is not used.
            window->addButton (firstButton, 0, juce::KeyPress (juce::KeyPress::returnKey),
                               juce::KeyPress (juce::KeyPress::escapeKey));
            window->runModalLoop();
            return false;
        }
        window->addButton (firstButton, 1, juce::KeyPress (juce::KeyPress::returnKey));
        window->addButton (secondButton, 0, juce::KeyPress (juce::KeyPress::escapeKey));
        return window->runModalLoop() == 1;
    }

    std::unique_ptr<NamePrompt> makeNamePrompt (const Alert& alert, int maximumLength) override
    {
        return std::make_unique<AlertNamePrompt> (alert, maximumLength);
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::File& start,
                                 const juce::String& pattern) override
    {
        juce::FileChooser chooser (title, start, pattern);
        return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::File& proposed,
                                 const juce::String& pattern) override
    {
        juce::FileChooser chooser (title, proposed, pattern);
        return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
    }

    void launchChooser (const Chooser& request, ChooserDone done) override
    {
        // Made for one use: the completion holds the chooser, which goes when the completion does.
        auto chooser = std::make_shared<juce::FileChooser> (request.title, request.start, request.pattern,
                                                            true, false, nullptr);
        // Returns while the chooser is still open. The captured shared_ptr keeps it alive until
        // the completion; without it the chooser would be destroyed as this method returns.
        chooser->launchAsync (request.flags,
                              [chooser, done = std::move (done)] (const juce::FileChooser& finished) mutable
                              {
                                  juce::Array<juce::File> chosen;
                                  // Empty entries are left out, so done receives an empty array
                                  // when nothing was chosen, and it is called in that case too.
                                  for (const auto& file : finished.getResults())
                                      if (file != juce::File())
                                          chosen.add (file);
                                  done (chosen);
                              });
    }

    void showInformation (const juce::String& title, const juce::String& text) override
    {
        // As the operating system's plain box: JUCE's stand-in for it draws an icon half outside.
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, text);
    }

    bool openWithDesktop (const juce::String& path) override { return platform::openWithDesktop (path); }

    juce::String getClipboardText() override { return juce::SystemClipboard::getTextFromClipboard(); }
    void setClipboardText (const juce::String& text) override
    {
        juce::SystemClipboard::copyTextToClipboard (text);
    }

    int showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        // JUCE shows a menu through a non-const method, so the caller's const menu is copied.
        auto copy = menu;
        return copy.showMenu (options);
    }

    void showMenuAsync (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        // The copy may go as soon as this returns, although the menu is still open: the open menu
        // keeps its own items.
        auto copy = menu;
        copy.showMenuAsync (options);
    }
};
} // namespace

DesktopServices& DesktopServices::desktop()
{
    // Made on the first call and kept until the process ends, so callers may hold on to the
    // reference.
    static Desktop services;
    return services;
}
} // namespace zq
