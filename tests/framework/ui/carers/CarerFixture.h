#pragma once

#include "tests/fakes/FakeProduct.h"
#include "tests/framework/ui/carers/GestureRecorder.h"
#include "tests/support/DesktopHarness.h"

#include <gtest/gtest.h>
#include <memory>

namespace widgettest
{
// A core of the fake product whose widgets record the undo steps (as the product's do), with a
// few more parameters for the carers: "toggle" (discrete, two values), "speed" (list, four
// values), "single" (discrete, one value), "trim" (continuous, default 0.5) and "link" (bool).
// A recorder watches every gesture; a 300 by 200 window is there for the widgets.
class CarerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window with the widgets added so far.
    void showWindow();
    float normalised (const juce::String& id) const;
    int index (const juce::String& id) const;
    // Sets a value the way an edit does, with its gesture and step.
    void edit (const juce::String& id, float value);

    std::unique_ptr<fake::FakeCore> core;
    std::unique_ptr<GestureRecorder> recorder;
    juce::Component window;
    std::unique_ptr<DesktopHarness> desktop;
};
} // namespace widgettest
