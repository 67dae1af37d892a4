/*
 * Opens a popup menu on a button click and holds a parameter gesture open while it shows. The menu
 * runs asynchronously: its result comes back through a MenuCallback to menuFinished_, which
 * applies it, ends the gesture and records an undo step if something changed.
 */
#include "framework/ui/carers/ParameterMenuCarerBase.h"

namespace zq
{
// One per menu shown; the modal manager deletes it once it has run.
class ParameterMenuCarerBase::MenuCallback : public juce::ModalComponentManager::Callback
{
public:
    MenuCallback (ParameterMenuCarerBase& owner, int number)
        : carer (&owner)
        , menuNumber (number)
    {
    }

    void modalStateFinished (int result) override
    {
        if (auto* owner = carer.get())
            owner->menuFinished_ (menuNumber, result);
    }

private:
    // Weak, as the carer can be deleted while its menu is still showing; the result is then
    // dropped.
    juce::WeakReference<ParameterMenuCarerBase> carer;
    const int menuNumber;
};

ParameterMenuCarerBase::ParameterMenuCarerBase (PluginCore& coreToUse, const ParameterId& id,
                                                juce::Button& buttonToCare)
    : SingleParameterWidgetCarer (coreToUse, id)
    , button (buttonToCare)
{
    button.addListener (this);
}

ParameterMenuCarerBase::~ParameterMenuCarerBase()
{
    button.removeListener (this);
    // Turns the weak references held by pending callbacks null.
    masterReference.clear();
}

juce::PopupMenu::Options ParameterMenuCarerBase::getMenuOptions()
{
    return juce::PopupMenu::Options().withTargetComponent (targetComponent);
}

void ParameterMenuCarerBase::buttonClicked (juce::Button*)
{
    if (getParameter() == nullptr)
        return;
    menu = std::make_unique<juce::PopupMenu>();
    if (menuLookAndFeel != nullptr)
        menu->setLookAndFeel (menuLookAndFeel);
    fillMenu (*menu);
    beginGesture();
    const auto number = ++menusShown;
    menu->showMenuAsync (getMenuOptions(), std::make_unique<MenuCallback> (*this, number).release());
}

void ParameterMenuCarerBase::menuFinished_ (int menuNumber, int result)
{
    // After a second click menusShown is 2, so the first menu's late result, numbered 1, is
    // ignored and the newer menu is kept.
    const bool current = menuNumber == menusShown && menu != nullptr;
    const bool changed = current && applyMenuResult (*menu, result);
    // Balances the begin made when this menu was shown, even if it was dismissed or replaced.
    endGesture();
    if (changed)
        recordUndoStep();
    if (current)
        menu.reset();
}
} // namespace zq
