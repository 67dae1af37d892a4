#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace zq
{
/** The framework's window for modal dialogs: a document window in the dialog theme
    (SnowWhiteTheme) with a native title bar, holding one content component. It takes the scale
    of the window it belongs to and, when the user clicks elsewhere while it is modal, comes
    forward and moves over the window under the mouse if it has drifted away from it.
    Made by showDialog, which runs it modally; it deletes itself when its modal state ends.
    Message thread only. */
class PluginDialog : public juce::DocumentWindow
{
public:
    PluginDialog (const juce::String& title, int requiredButtons);
    ~PluginDialog() override;

    float getDesktopScaleFactor() const override { return desktopScale; }
    void setDesktopScale (float scale) { desktopScale = scale; }

    void inputAttemptWhenModal() override;
    juce::BorderSize<int> getBorderThickness() override { return {}; }
    void closeButtonPressed() override;

    /** When showDialog showed it (ms since 1970), 0 before. Set again by tests to age the dialog. */
    juce::int64 getShowTime() const noexcept { return showTime; }
    void setShowTime (juce::int64 milliseconds) noexcept { showTime = milliseconds; }

private:
    juce::int64 showTime = 0;
    float desktopScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginDialog)
};

/** Shows `content` in a new PluginDialog titled `title`, modally, centred on `parent` (on the
    screen without one) at the parent's scale. The dialog owns the content and deletes itself
    and it when its modal state ends; then `onClosed`, when given, hears the result (0 from the
    close button; the content ends the dialog with exitCurrentModalState). `modalId` goes into
    the window's properties. Answers the dialog, which the caller does not own. */
PluginDialog* showDialog (const juce::String& title, int requiredButtons,
                          std::unique_ptr<juce::Component> content, int modalId, juce::Component* parent,
                          std::function<void (int)> onClosed = {});
} // namespace zq
