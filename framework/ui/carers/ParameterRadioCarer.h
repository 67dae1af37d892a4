#pragma once

#include "framework/ui/carers/ParameterButtonCarerBase.h"

namespace zq
{
// One button of a radio group over a discrete parameter: it is on while the parameter's index
// equals its value, and turning it on sets that index. Message thread.
class ParameterRadioCarer : public ParameterButtonCarerBase
{
public:
    ParameterRadioCarer (PluginCore& core, const ParameterId& id, int value, juce::Button& button);

    int getValue() const noexcept { return value; }

    void updateContent (const juce::var&) override;
    void buttonClicked (juce::Button*) override;

private:
    const int value;
};
} // namespace zq
