#pragma once

#include "framework/plugin/PluginCore.h"

#include <map>
#include <string>
#include <vector>

namespace widgettest
{
// Listens to a core and writes down, in order, every gesture begin and end, every value set and
// every undo step: "begin gain", "set gain 0.7", "end gain", "step Gain". It fails the running
// test at once when a value is set outside a gesture on its parameter, or when an undo step is
// recorded while a gesture is open or with no gesture finished since the step before; and, when
// it goes, when a gesture was left open.
class GestureRecorder : public zq::PluginCore::Listener
{
public:
    explicit GestureRecorder (zq::PluginCore& core);
    ~GestureRecorder() override;

    std::vector<std::string> trace;
    void clear() { trace.clear(); }
    int steps() const;
    bool anyGestureOpen() const;

    void parameterChanged (zq::PluginCore&, const zq::ParameterId&) override;
    void gestureBegan (zq::PluginCore&, const zq::ParameterId&) override;
    void gestureEnded (zq::PluginCore&, const zq::ParameterId&) override;
    void undoHistoryChanged (zq::PluginCore&) override;

private:
    zq::PluginCore& core;
    std::map<juce::String, int> open;
    bool gestureEndedSinceStep = false;
};
} // namespace widgettest
