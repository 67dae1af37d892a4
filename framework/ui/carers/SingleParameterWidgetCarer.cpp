/*
 * Narrows the core's notifications to one parameter and counts the gestures opened on it. The
 * parameter is looked up in the current setup at each use, so no pointer to it is kept across a
 * change of setup. An edit runs between beginGesture and endGesture, and its undo step follows.
 */
#include "framework/ui/carers/SingleParameterWidgetCarer.h"

#include "framework/plugin/PluginSetup.h"

namespace zq
{
SingleParameterWidgetCarer::SingleParameterWidgetCarer (PluginCore& coreToUse, const ParameterId& id)
    : PluginWidgetCarer (coreToUse)
    , parameterId (id)
{
}

SingleParameterWidgetCarer::~SingleParameterWidgetCarer()
{
    // Out of the listener list first: the gesture's end must not reach a half-destroyed carer.
    core.removeListener (this);
    while (openGestures > 0)
        endGesture();
}

void SingleParameterWidgetCarer::reconfigure()
{
    update();
}

bool SingleParameterWidgetCarer::matches (const ParameterId& id) const
{
    return parameterId.parameterId.isNotEmpty() && id == parameterId;
}

Parameter* SingleParameterWidgetCarer::getParameter() const
{
    if (parameterId.parameterId.isEmpty())
        return nullptr;
    auto* setup = core.getSetup();
    return setup != nullptr ? setup->getParameter (parameterId) : nullptr;
}

void SingleParameterWidgetCarer::stateLoaded (PluginCore&, int)
{
    if (getParameter() != nullptr)
        update();
}

void SingleParameterWidgetCarer::parameterChanged (PluginCore&, const ParameterId& id)
{
    if (matches (id))
        update();
}

void SingleParameterWidgetCarer::parameterAttributesChanged (PluginCore&, const ParameterId& id)
{
    if (matches (id))
        update();
}

void SingleParameterWidgetCarer::beginGesture()
{
    if (getParameter() == nullptr)
        return;
    ++openGestures;
    core.beginParameterGesture (parameterId, true);
}

void SingleParameterWidgetCarer::endGesture()
{
    // A beginGesture that found no parameter counted nothing, so its matching end is dropped here
    // and the core never gets more ends than begins.
    if (openGestures == 0)
        return;
    --openGestures;
    core.endParameterGesture (parameterId, true);
}

void SingleParameterWidgetCarer::recordUndoStep()
{
    // The core then records the step itself when the gesture ends; another one here would double
    // it.
    if (core.recordsUndoOnGestureEnd())
        return;
    if (auto* parameter = getParameter())
        core.addUndoStep (parameter->getName());
}
} // namespace zq
