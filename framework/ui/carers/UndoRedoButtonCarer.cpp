/*
 * Passes a button's clicks to the core's undo or redo and takes its enabled state from the
 * history. A click does not refresh the button itself; that comes back through the listener calls.
 */
#include "framework/ui/carers/UndoRedoButtonCarer.h"

namespace zq
{
UndoRedoButtonCarer::UndoRedoButtonCarer (PluginCore& coreToUse, juce::Button& buttonToCare,
                                          juce::uint8 directionToUse)
    : PluginWidgetCarer (coreToUse)
    , button (buttonToCare)
    , direction (directionToUse)
{
    // The enabled state is not set here; it waits for the first update().
    button.addListener (this);
}

UndoRedoButtonCarer::~UndoRedoButtonCarer()
{
    button.removeListener (this);
}

void UndoRedoButtonCarer::updateContent (const juce::var&)
{
    const auto& history = core.getUndoHistory();
    button.setEnabled (isRedo_() ? history.canRedo() : history.canUndo());
}

void UndoRedoButtonCarer::buttonClicked (juce::Button*)
{
    // A loaded step tells every carer through stateLoaded; a failed one changes nothing.
    if (isRedo_())
        core.redo();
    else
        core.undo();
}
} // namespace zq
