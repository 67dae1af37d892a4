#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace zq
{
/** A juce::Timer that runs a stored function; message thread. */
class LambdaTimer : public juce::Timer
{
public:
    LambdaTimer() = default;
    ~LambdaTimer() override { stopTimer(); }

    void timerCallback() override
    {
        inCallback = true;
        if (function)
            function();
        inCallback = false;
    }

    bool isInCallback() const noexcept { return inCallback; }

    std::function<void()> function;

private:
    bool inCallback = false;
};
} // namespace zq
