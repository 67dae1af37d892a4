#pragma once

#include "framework/ui/carers/ParameterButtonCarerBase.h"

namespace zq
{
// Keeps a button's toggle state at a switch parameter (a bool, or a discrete or list parameter
// with exactly two values) and sets the parameter when the button is clicked. Other parameters
// are left alone. Message thread.
class ParameterSwitchCarer : public ParameterButtonCarerBase
{
public:
    using ParameterButtonCarerBase::ParameterButtonCarerBase;

    void updateContent (const juce::var&) override;
    void buttonClicked (juce::Button*) override;
};
} // namespace zq
