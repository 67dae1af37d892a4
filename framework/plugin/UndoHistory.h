#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace zq
{
// The undo history of a plug-in core: state snapshots (kind 2) with their step names and the
// position of the step the current state corresponds to (-1 when empty). No size limit.
// Message thread only.
class UndoHistory
{
public:
    // Drops the redo steps after the position, then appends the step and moves onto it.
    void add (std::unique_ptr<juce::XmlElement> snapshot, const juce::String& name)
    {
        ++position;
        steps.removeRange (position, steps.size() - position);
        names.removeRange (position, names.size() - position);
        steps.add (snapshot.release());
        names.add (name);
    }

    void clear()
    {
        steps.clear();
        names.clear();
        position = -1;
    }

    int getPosition() const { return position; }
    int getNumSteps() const { return steps.size(); }
    const juce::XmlElement* getStep (int index) const { return steps[index]; }
    juce::String getStepName (int index) const { return names[index]; }

    bool canUndo() const { return position >= 1; }
    bool canRedo() const { return steps.size() > 0 && position < steps.size() - 1; }

    // Moves the position without loading anything; the core loads the step.
    void setPosition (int newPosition) { position = newPosition; }

private:
    int position = -1;
    juce::OwnedArray<juce::XmlElement> steps;
    juce::StringArray names;
};
} // namespace zq
