#pragma once

// The desktop's services answered from scripts, for every test of the panel, the toolbar and the
// burger menu: questions, prompts and modal choosers take their answers in order and write down
// what was asked (the toolbar's questions, messages and name prompts too, in `log`); errors and
// information boxes are written down; asynchronous choosers wait in `pending` for the test to
// finish them; the clipboard is a string; a modal menu picks the item named `menuChoice`. Opening
// goes to the desktop's opener itself, which FakeDesktopOpener stands in for.
#include "framework/runtime/DesktopOpener.h"
#include "framework/ui/dialogs/DesktopServices.h"

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qmtest
{
class FakeDesktop : public zq::DesktopServices
{
public:
    // "ask <title>|<message>|<first>|<second>"; true when no answer is left.
    bool ask (juce::Component*, const juce::String& title, const juce::String& message,
              const juce::String& first, const juce::String& second) override
    {
        log.add ("ask " + title + "|" + message + "|" + first + "|" + second);
        return next (answers, true);
    }
    // "error <title>|<message>"
    void showError (juce::Component*, const juce::String& title, const juce::String& message) override
    {
        log.add ("error " + title + "|" + message);
    }
    // "prompt <title>|<message>|<text>"; a scripted name replaces the text, none cancels, OK
    // with the text unchanged when no answer is left.
    bool promptForText (juce::Component*, const juce::String& title, const juce::String& message,
                        juce::String& text) override
    {
        log.add ("prompt " + title + "|" + message + "|" + text);
        const auto answer = next (names, std::optional<juce::String> (text));
        if (!answer)
            return false;
        text = *answer;
        return true;
    }
    // "ask <title>|<message>|<first>|<second>" as `ask`; a single button: "show
    // <title>|<message>|<button>", answering false.
    bool askInWindow (const Alert& alert, const juce::String& first, const juce::String& second) override
    {
        if (second.isEmpty())
        {
            log.add ("show " + alert.title + "|" + alert.message + "|" + first);
            return false;
        }
        return ask (alert.associated, alert.title, alert.message, first, second);
    }
    // Every run as promptForText's, the limit written down in `nameLimits`.
    std::unique_ptr<NamePrompt> makeNamePrompt (const Alert& alert, int maximumLength) override
    {
        struct ScriptedPrompt : NamePrompt
        {
            ScriptedPrompt (FakeDesktop& d, const Alert& a)
                : desktop (d)
                , alert (a)
            {
            }
            bool run (juce::String& text) override
            {
                return desktop.promptForText (alert.associated, alert.title, alert.message, text);
            }
            FakeDesktop& desktop;
            const Alert alert;
        };
        nameLimits.add (maximumLength);
        return std::make_unique<ScriptedPrompt> (*this, alert);
    }
    // "open <title>|<start>|<pattern>", "save <title>|<proposed>|<pattern>"; nothing chosen when
    // no file is left.
    juce::File chooseFileToOpen (const juce::String& title, const juce::File& start,
                                 const juce::String& pattern) override
    {
        log.add ("open " + title + "|" + start.getFullPathName() + "|" + pattern);
        return next (chosen, juce::File());
    }
    juce::File chooseFileToSave (const juce::String& title, const juce::File& proposed,
                                 const juce::String& pattern) override
    {
        log.add ("save " + title + "|" + proposed.getFullPathName() + "|" + pattern);
        return next (chosen, juce::File());
    }
    void launchChooser (const Chooser& chooser, ChooserDone done) override
    {
        pending.emplace_back (chooser, std::move (done));
    }
    // "<title>|<text>"
    void showInformation (const juce::String& title, const juce::String& text) override
    {
        shown.add (title + "|" + text);
    }
    bool openWithDesktop (const juce::String& path) override { return zq::platform::openWithDesktop (path); }

    juce::String getClipboardText() override { return clipboard; }
    void setClipboardText (const juce::String& text) override
    {
        clipboard = clipboardRefuses ? juce::String() : text;
    }
    // "menu": the id of the enabled item named menuChoice, 0 for none.
    int showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options&) override
    {
        log.add ("menu");
        return menuChoice.isEmpty() ? 0 : juce::jmax (0, findItem (menu, menuChoice, nullptr));
    }
    // "async menu": kept for the test to choose from.
    void showMenuAsync (const juce::PopupMenu& menu, const juce::PopupMenu::Options&) override
    {
        log.add ("async menu");
        asyncMenu = menu;
    }

    // The id of the item with that text (submenus searched too), -1 for an enabled item without
    // an id, 0 when it is missing or disabled; its action goes to `action` when asked for.
    static int findItem (const juce::PopupMenu& menu, const juce::String& text, std::function<void()>* action)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            if (item.subMenu != nullptr)
            {
                if (const auto id = findItem (*item.subMenu, text, action); id != 0)
                    return id;
            }
            else if (!item.isSeparator && item.text == text)
            {
                if (action != nullptr)
                    *action = item.action;
                return item.isEnabled ? (item.itemID != 0 ? item.itemID : -1) : 0;
            }
        }
        return 0;
    }

    juce::StringArray log;
    std::deque<bool> answers;
    std::deque<std::optional<juce::String>> names;
    std::deque<juce::File> chosen;
    juce::Array<int> nameLimits;
    juce::String clipboard;
    bool clipboardRefuses = false;
    juce::String menuChoice;
    std::optional<juce::PopupMenu> asyncMenu;
    juce::StringArray shown;
    std::vector<std::pair<Chooser, ChooserDone>> pending;

private:
    template <typename T>
    static T next (std::deque<T>& script, T whenEmpty)
    {
        if (script.empty())
            return whenEmpty;
        auto answer = std::move (script.front());
        script.pop_front();
        return answer;
    }
};
} // namespace qmtest
