#include "framework/plugin/PluginAutomation.h"

#include "framework/plugin/PluginCore.h"
#include "framework/runtime/MessageThread.h"

#include <thread>

namespace zq
{
// Carries host values to the message thread; the changed flags of every value raised before
// the message thread runs are combined.
class PluginAutomation::ActionFromHostAsyncCaller : public RealtimeSafeNotifier
{
public:
    explicit ActionFromHostAsyncCaller (PluginAutomation& a)
        : automation (a)
    {
    }

    void collect (bool changed)
    {
        if (changed)
            changedByte.fetch_or (1);
    }

    void handleNotification() override { automation.applyNow_ (changedByte.exchange (0) != 0); }

private:
    PluginAutomation& automation;
    std::atomic<juce::uint8> changedByte{0};
};

PluginAutomation::PluginAutomation (PluginCore& core, const juce::String& parameterId,
                                    const juce::String& name, float newDefaultValue)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (parameterId, 0), name)
    , owner (core)
    , defaultValue (newDefaultValue)
    , value (newDefaultValue)
    , deferredCaller (std::make_unique<ActionFromHostAsyncCaller> (*this))
{
}

PluginAutomation::~PluginAutomation() = default;

void PluginAutomation::setValue (float newValue)
{
    const bool changed = newValue != value.load();
    if (changed)
        value.store (newValue);
    applyHostValue_ (changed);
}

void PluginAutomation::reportToHost (float newValue)
{
    value.store (newValue);
    sendValueChangedMessageToListeners (newValue);
}

void PluginAutomation::applyHostValue_ (bool changed)
{
    if (gestureCount.load() > 0)
        return;

    const bool justEnded = gestureJustEnded.exchange (false);
    if (!justEnded && !changed && skipUnchangedValues)
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (deferOffMessageThread && messageManager != nullptr && !isMessageThread())
    {
        deferredCaller->collect (changed);
        deferredCaller->notify();

        // The processor the host drives is the core itself whenever it has automation.
        if (!owner.isNonRealtime())
            return;

        // Offline rendering does not wait for the message thread: apply here unless it came first.
        std::this_thread::yield();
        if (deferredCaller->isPending() && applyAtOnceWhenNotRealtime)
        {
            applyValue (changed);
            if (!keepDeferredCallAfterApplying)
                deferredCaller->consumePending();
        }
        return;
    }

    applyNow_ (changed);
}

void PluginAutomation::applyNow_ (bool changed)
{
    applying.store (true);
    applyValue (changed);
    applying.store (false);
}
} // namespace zq
