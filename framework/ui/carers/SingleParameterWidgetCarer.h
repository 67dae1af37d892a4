#pragma once

#include "framework/ui/carers/PluginWidgetCarer.h"

namespace zq
{
// A carer bound to one parameter of the current setup: it refreshes its widget when that
// parameter changes or a state is loaded, opens and closes the parameter's gestures and records
// one undo step per finished edit (unless the core records steps at gesture end itself). An
// empty id, or a parameter the current setup does not have, makes it inert. A carer destroyed
// with a gesture open ends it. Message thread.
class SingleParameterWidgetCarer : public PluginWidgetCarer
{
public:
    SingleParameterWidgetCarer (PluginCore& core, const ParameterId& id);
    ~SingleParameterWidgetCarer() override;

    // Takes in changed attributes of the parameter (range, steps); refreshes here.
    virtual void reconfigure();

    const ParameterId& getParameterId() const noexcept { return parameterId; }

    void stateLoaded (PluginCore&, int kind) override;
    void parameterChanged (PluginCore&, const ParameterId&) override;
    void parameterAttributesChanged (PluginCore&, const ParameterId&) override;

protected:
    // Whether the id is this carer's own: same effect index and id text, and not empty.
    bool matches (const ParameterId& id) const;
    // The parameter in the current setup; null when the id is empty or the setup lacks it.
    Parameter* getParameter() const;

    void beginGesture();
    void endGesture();
    bool isInGesture() const noexcept { return openGestures > 0; }
    // One step named after the parameter's display name.
    void recordUndoStep();

    // An edit that came without a press of the widget (keyboard, accessibility, a click sent by
    // code): it gets a gesture of its own and its undo step, as a press and release would.
    template <typename Edit>
    void editInGestureOfItsOwn (Edit&& edit)
    {
        beginGesture();
        edit();
        endGesture();
        recordUndoStep();
    }

    const ParameterId parameterId;

private:
    int openGestures = 0;
};
} // namespace zq
