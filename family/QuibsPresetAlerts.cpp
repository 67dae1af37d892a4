#include "family/QuibsPresetAlerts.h"

QuibsPresetAlerts::QuibsPresetAlerts (juce::Component& associated, juce::LookAndFeel* l)
    : associatedComponent (associated)
    , look (l)
{
}

QuibsPresetAlerts::~QuibsPresetAlerts() = default;

std::unique_ptr<juce::AlertWindow> QuibsPresetAlerts::makeWindow_ (const juce::String& title,
                                                                   const juce::String& message)
{
    auto window = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon,
                                                       &associatedComponent);
    if (look != nullptr)
        window->setLookAndFeel (look);
    return window;
}

bool QuibsPresetAlerts::askYesNo (const juce::String& title, const juce::String& message,
                                  const juce::String& yes, const juce::String& no)
{
    auto window = makeWindow_ (title, message);
    window->addButton (yes, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (no, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window->runModalLoop() == 1;
}

void QuibsPresetAlerts::showMessage (const juce::String& title, const juce::String& message,
                                     const juce::String& button)
{
    auto window = makeWindow_ (title, message);
    window->addButton (button, 0, juce::KeyPress (juce::KeyPress::returnKey),
                       juce::KeyPress (juce::KeyPress::escapeKey));
    window->runModalLoop();
}

bool QuibsPresetAlerts::runNamePrompt (bool rename, juce::String& text)
{
    if (prompt == nullptr)
    {
        prompt =
            makeWindow_ (rename ? "Rename preset" : "New preset",
                         rename ? "Enter a new name for the preset" : "Enter the name for the new preset");
        prompt->addTextEditor ("name", text, {}, false);
        auto* field = prompt->getTextEditor ("name");
        field->setInputRestrictions (maximumNameLength);
        // First in the window's focus order: the window hands the keyboard to it whenever it
        // gains the focus itself, also when the window manager gives it later than asked.
        field->setExplicitFocusOrder (1);
        prompt->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
        prompt->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }
    auto* field = prompt->getTextEditor ("name");
    // Focus can only go to a field that is showing: the window is made modal (which shows it
    // and brings it to the front) before the field takes the keyboard, selecting its text. On a
    // later run the window has the focus already and it moves to the field at once.
    prompt->enterModalState (true, nullptr, false);
    field->grabKeyboardFocus();
    if (prompt->runModalLoop() == 0)
        return false;
    text = field->getText();
    return true;
}

void QuibsPresetAlerts::endNamePrompt()
{
    prompt.reset();
}
