#include "framework/ui/dialogs/DesktopServices.h"

#include "framework/runtime/DesktopOpener.h"

namespace zq
{
namespace
{
juce::LookAndFeel& lookAndFeelFor (juce::Component* associated)
{
    return associated != nullptr ? associated->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
}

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
        chooser->launchAsync (request.flags,
                              [chooser, done = std::move (done)] (const juce::FileChooser& finished) mutable
                              {
                                  juce::Array<juce::File> chosen;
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
        auto copy = menu;
        return copy.showMenu (options);
    }

    void showMenuAsync (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        auto copy = menu;
        copy.showMenuAsync (options);
    }
};
} // namespace

DesktopServices& DesktopServices::desktop()
{
    static Desktop services;
    return services;
}
} // namespace zq
