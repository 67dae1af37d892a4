#pragma once

#include "framework/ui/carers/SingleParameterWidgetCarer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zq
{
// The base of the carers whose button pops up a menu that sets the parameter. A click opens the
// parameter's gesture and shows the menu asynchronously; when the menu closes the chosen item is
// applied, the gesture ends and, when a value was set, one undo step is recorded. The menu's
// callback holds the carer weakly: a carer destroyed while its menu shows ends the gesture, and
// the menu's later result does nothing. A menu opened while an earlier one is still pending
// supersedes it: the earlier result is never applied, only its gesture ends. The button, the
// look-and-feel and the target component are referenced, not owned. Message thread.
class ParameterMenuCarerBase : public SingleParameterWidgetCarer, public juce::Button::Listener
{
public:
    ParameterMenuCarerBase (PluginCore& core, const ParameterId& id, juce::Button& button);
    ~ParameterMenuCarerBase() override;

    void setMenuLookAndFeel (juce::LookAndFeel* lookAndFeel) noexcept { menuLookAndFeel = lookAndFeel; }
    void setMenuTargetComponent (juce::Component* target) noexcept { targetComponent = target; }

    // The button shows no value.
    void updateContent (const juce::var&) override {}

    virtual void fillMenu (juce::PopupMenu& menu) = 0;
    // Applies the chosen item (0: dismissed); true when it set a value.
    virtual bool applyMenuResult (juce::PopupMenu& menu, int result) = 0;
    virtual juce::PopupMenu::Options getMenuOptions();
    void buttonClicked (juce::Button*) override;

    bool isShowingMenu() const noexcept { return menu != nullptr; }

private:
    class MenuCallback;
    void menuFinished_ (int menuNumber, int result);

    juce::Button& button;
    std::unique_ptr<juce::PopupMenu> menu;
    juce::LookAndFeel* menuLookAndFeel = nullptr;
    juce::Component* targetComponent = nullptr;
    int menusShown = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ParameterMenuCarerBase)
};
} // namespace zq
