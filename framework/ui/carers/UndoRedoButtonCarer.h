#pragma once

#include "framework/ui/carers/PluginWidgetCarer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// Makes a button undo (direction undoDirection, 0) or redo (any other direction, redoDirection
// among them) one step of the core's undo history, and keeps it enabled only while a step in that
// direction exists. The first step of the history cannot be undone. A step that fails to load
// leaves the history where it was. The button is referenced, not owned. Message thread.
class UndoRedoButtonCarer : public PluginWidgetCarer, public juce::Button::Listener
{
public:
    static constexpr juce::uint8 undoDirection = 0;
    static constexpr juce::uint8 redoDirection = 1;

    UndoRedoButtonCarer (PluginCore& core, juce::Button& button, juce::uint8 direction);
    ~UndoRedoButtonCarer() override;

    void undoHistoryChanged (PluginCore&) override { update(); }
    void stateLoaded (PluginCore&, int) override { update(); }
    void updateContent (const juce::var&) override;
    void buttonClicked (juce::Button*) override;

private:
    bool isRedo_() const noexcept { return direction != undoDirection; }

    juce::Button& button;
    const juce::uint8 direction;
};
} // namespace zq
