#pragma once

#include "framework/plugin/Parameter.h"
#include "framework/plugin/ParameterId.h"
#include "framework/runtime/RealtimeSafeNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace zq
{
class PluginCore;

// A host-automatable parameter that stands for one parameter of the core's setup. A value the
// host sets (from any thread) reaches the model on the message thread: off it, setValue only
// stores the float and raises a real-time-safe notifier, so several values that arrive before
// the message thread runs are applied once, with the latest value. In non-real-time rendering
// the value is applied on the host's thread. While a gesture of the core is open on it, host
// values are ignored; the model's changes during the gesture are reported to the host.
// The product says which parameter it stands for and how values move.
class PluginAutomation : public juce::AudioProcessorParameterWithID
{
public:
    PluginAutomation (PluginCore& owner, const juce::String& parameterId, const juce::String& name,
                      float defaultValue);
    ~PluginAutomation() override;

    //==============================================================================
    float getValue() const override { return value.load(); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue; }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }

    //==============================================================================
    virtual bool matches (const ParameterId&) const = 0;
    // Takes the model's current value and reports it to the host (through reportToHost).
    virtual void updateFromSetup() = 0;
    virtual void parameterChanged (const ParameterId&, bool /*changed*/) { updateFromSetup(); }
    // Hands the stored value to the model.
    virtual void applyValue (bool changed) = 0;
    virtual void attached() {}

    //==============================================================================
    // Bookkeeping of the core's gestures.
    int getGestureCount() const { return gestureCount.load(); }
    void setGestureCount (int count) { gestureCount.store (count); }
    void markGestureJustEnded() { gestureJustEnded.store (true); }
    bool isApplying() const { return applying.load(); }

    bool skipsUnchangedReports() const { return skipUnchangedReports; }

    PluginCore& getOwner() const { return owner; }

protected:
    // Stores the value and tells the host, so that getValue answers what the host was told and
    // a later host value equal to the old one is not taken for unchanged.
    void reportToHost (float newValue);

    bool skipUnchangedValues = true;
    bool skipUnchangedReports = true;
    bool deferOffMessageThread = true;
    bool applyAtOnceWhenNotRealtime = true;
    bool keepDeferredCallAfterApplying = true;

private:
    class ActionFromHostAsyncCaller;

    void applyHostValue_ (bool changed);
    void applyNow_ (bool changed);

    PluginCore& owner;
    const float defaultValue;
    std::atomic<float> value;
    std::atomic<int> gestureCount{0};
    std::atomic<bool> gestureJustEnded{false};
    std::atomic<bool> applying{false};
    std::unique_ptr<ActionFromHostAsyncCaller> deferredCaller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAutomation)
};
} // namespace zq
