#pragma once

#include "framework/ui/carers/ParameterMenuCarerBase.h"

namespace zq
{
// A button that pops up the parameter's value texts, the current one ticked, and sets the
// chosen one. Message thread.
class ParameterValueMenuCarer : public ParameterMenuCarerBase
{
public:
    using ParameterMenuCarerBase::ParameterMenuCarerBase;

    void fillMenu (juce::PopupMenu&) override;
    bool applyMenuResult (juce::PopupMenu&, int result) override;
};
} // namespace zq
