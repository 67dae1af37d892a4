#include "framework/ui/dialogs/PluginDialog.h"

#include "framework/runtime/InterfaceUtilities.h"
#include "framework/ui/themes/SnowWhitePalette.h"
#include "framework/ui/themes/SnowWhiteTheme.h"

namespace zq
{
PluginDialog::PluginDialog (const juce::String& title, int requiredButtons)
    : juce::DocumentWindow (title, SnowWhitePalette::window, requiredButtons, true)
{
    setLookAndFeel (SnowWhiteTheme::getInstance());
    setUsingNativeTitleBar (true);
}

PluginDialog::~PluginDialog()
{
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void PluginDialog::closeButtonPressed()
{
    exitModalState (0);
}

void PluginDialog::inputAttemptWhenModal()
{
    juce::DocumentWindow::inputAttemptWhenModal();

    // A dialog left behind somewhere else comes to the window the user is working in.
    constexpr juce::int64 settleTime = 1000;
    if (showTime != 0 && juce::Time::currentTimeMillis() - showTime >= settleTime && isOnDesktop())
    {
        auto& desktop = juce::Desktop::getInstance();
        if (auto* under =
                desktop.findComponentAt (desktop.getMainMouseSource().getScreenPosition().roundToInt()))
        {
            const auto target = under->getTopLevelComponent()->getScreenBounds();
            const auto own = getScreenBounds();
            if (target.isEmpty() || own.isEmpty() || !target.intersects (own))
            {
                const juce::Point<int> centred (target.getX() + target.getWidth() / 2 - own.getWidth() / 2,
                                                target.getY() + target.getHeight() / 2 - own.getHeight() / 2);
                // Both rectangles are in screen coordinates; the window's own position is in its
                // own scale, which the zoom of the editor it belongs to sets.
                const auto screenToOwn = desktop.getGlobalScaleFactor() / getDesktopScaleFactor();
                setTopLeftPosition ((centred.toFloat() * screenToOwn).roundToInt());
            }
        }
    }
    toFront (true);
}

PluginDialog* showDialog (const juce::String& title, int requiredButtons,
                          std::unique_ptr<juce::Component> content, int modalId, juce::Component* parent,
                          std::function<void (int)> onClosed)
{
    auto dialog = std::make_unique<PluginDialog> (title, requiredButtons);
    dialog->setContentOwned (content.release(), true);
    dialog->setResizable (false, false);
    dialog->setAccessible (false);
    // Inside a plug-in host there is no application whose windows could keep it in front.
    if (juce::JUCEApplicationBase::getInstance() == nullptr)
        dialog->setAlwaysOnTop (true);
    dialog->setDesktopScale (parent != nullptr
                                 ? juce::Component::getApproximateScaleFactorForComponent (parent)
                                 : juce::Desktop::getInstance().getGlobalScaleFactor());
    dialog->centreAroundComponent (parent, dialog->getWidth(), dialog->getHeight());
    setModalId (*dialog, modalId);

    auto* shown = dialog.release(); // the modal manager deletes it when its modal state ends
    shown->enterModalState (
        true, onClosed ? juce::ModalCallbackFunction::create (std::move (onClosed)) : nullptr, true);
    shown->setShowTime (juce::Time::currentTimeMillis());
    return shown;
}
} // namespace zq
