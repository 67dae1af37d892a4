/*
 * Turns a core's notifications into lines of text that tests can compare as a whole. A count per
 * parameter tells how many of its gestures are open, and one flag shared by all parameters tells
 * whether a gesture has ended since the last step. The callbacks update and check both as each
 * notification arrives. The core must outlive the recorder, whose destructor unregisters from it.
 */
#include "tests/framework/ui/carers/GestureRecorder.h"

#include "framework/plugin/PluginSetup.h"

#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>

namespace widgettest
{
GestureRecorder::GestureRecorder (zq::PluginCore& coreToWatch)
    : core (coreToWatch)
{
    core.addListener (this);
}

GestureRecorder::~GestureRecorder()
{
    core.removeListener (this);
    for (const auto& [id, count] : open)
        EXPECT_EQ (count, 0) << "a gesture on " << id << " was never ended";
}

int GestureRecorder::steps() const
{
    int count = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    for (const auto& line : trace)
        if (line.rfind ("step ", 0) == 0)
            ++count;
    return count;
}

bool GestureRecorder::anyGestureOpen() const
{
    for (const auto& entry : open)
        if (entry.second > 0)
            return true;
    return false;
}

void GestureRecorder::parameterChanged (zq::PluginCore&, const zq::ParameterId& id)
{
    std::ostringstream line;
    // Three significant digits hide float noise, so 0.7f is written as 0.7.
    line << "set " << id.parameterId << " " << std::setprecision (3)
         << core.getSetup()->getParameterNormalisedValue (id);
    trace.push_back (line.str());
    EXPECT_GT (open[id.parameterId], 0) << line.str() << ": set outside a gesture";
}

void GestureRecorder::gestureBegan (zq::PluginCore&, const zq::ParameterId& id)
{
    ++open[id.parameterId];
    trace.push_back ("begin " + id.parameterId.toStdString());
}

void GestureRecorder::gestureEnded (zq::PluginCore&, const zq::ParameterId& id)
{
    EXPECT_GT (open[id.parameterId], 0) << "end without a begin on " << id.parameterId;
    --open[id.parameterId];
    gestureEndedSinceStep = true;
    trace.push_back ("end " + id.parameterId.toStdString());
}

void GestureRecorder::undoHistoryChanged (zq::PluginCore&)
{
    const auto& history = core.getUndoHistory();
    const auto name = history.getStepName (history.getPosition()).toStdString();
    trace.push_back ("step " + name);
    EXPECT_FALSE (anyGestureOpen()) << "step " << name << " recorded inside a gesture";
    EXPECT_TRUE (gestureEndedSinceStep) << "step " << name << " recorded with no gesture finished";
    gestureEndedSinceStep = false;
}
} // namespace widgettest
