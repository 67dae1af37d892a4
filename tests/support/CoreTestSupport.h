/*
 * Runs tests against a fake plugin core that is built through zq::createPluginCore, and records
 * what the core announces. The fixture resets the shared fake controls, creates the processor and
 * attaches its listener before the test body. Afterwards it detaches, destroys the processor and
 * checks that no resources or setups survive. A separate helper redirects std::cerr into a string
 * for as long as it lives.
 */
#pragma once

#include "tests/fakes/FakeProduct.h"

#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace coretest
{
// Counts every notification of a core.
struct RecordingListener : public zq::PluginCore::Listener
{
    void bpmChanged (zq::PluginCore&) override { ++bpm; }
    void busesLayoutChanged (zq::PluginCore&) override { ++buses; }
    void sampleRateChanged (zq::PluginCore&) override { ++sampleRate; }
    void undoHistoryChanged (zq::PluginCore&) override { ++undoHistory; }
    void stateLoaded (zq::PluginCore& core, int kind) override
    {
        // Recorded before the hook runs, so a hook that reads loadedKinds already finds this load
        // in it.
        loadedKinds.push_back (kind);
        if (onStateLoaded)
            onStateLoaded (core);
    }
    void loadingStateChanged (zq::PluginCore&, bool finished) override { loading.push_back (finished); }
    void sourcePresetChanged (zq::PluginCore&) override { ++sourcePreset; }
    void dirtyChanged (zq::PluginCore&) override { ++dirty; }
    void parameterChanged (zq::PluginCore&, const zq::ParameterId& id) override
    {
        changed.push_back (id.parameterId);
    }
    void parameterAttributesChanged (zq::PluginCore&, const zq::ParameterId& id) override
    {
        attributesChanged.push_back (id.parameterId);
    }
    void gestureBegan (zq::PluginCore&, const zq::ParameterId& id) override
    {
        began.push_back (id.parameterId);
    }
    void gestureEnded (zq::PluginCore&, const zq::ParameterId& id) override
    {
        ended.push_back (id.parameterId);
    }

    int bpm = 0, buses = 0, sampleRate = 0, undoHistory = 0, sourcePreset = 0, dirty = 0;
    std::vector<int> loadedKinds;
    std::vector<bool> loading;
    std::vector<juce::String> changed, attributesChanged, began, ended;
    std::function<void (zq::PluginCore&)> onStateLoaded;
};

// A working fake core, made the way a host gets it; no resources are left behind.
class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::control().reset();
        ASSERT_EQ (zq::PluginResources::getInstance(), nullptr) << "an earlier test left resources";
        processor = zq::createPluginCore();
        core = dynamic_cast<fake::FakeCore*> (processor.get());
        ASSERT_NE (core, nullptr) << zq::PluginResources::getInitialisationError();
        core->addListener (&listener);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so core may still be null
        // here.
        if (core != nullptr)
            core->removeListener (&listener);
        // The checks below hold only once the processor is gone; core dangles from here on.
        processor.reset();
        EXPECT_EQ (zq::PluginResources::getInstance(), nullptr);
        EXPECT_EQ (fake::control().setupsAlive.load(), 0);
    }

    float normalised (const juce::String& id) { return core->getSetup()->getParameterNormalisedValue (id); }
    zq::Parameter& parameter (const juce::String& id) { return *core->getSetup()->getParameter (id); }

    std::unique_ptr<juce::AudioProcessor> processor;
    // Not owned: the same object as processor, seen as its concrete type.
    fake::FakeCore* core = nullptr;
    RecordingListener listener;
};

// Captures what is written to the standard error stream during its life.
class CapturedErrors
{
public:
    CapturedErrors()
        : previous (std::cerr.rdbuf (captured.rdbuf()))
    {
    }
    // Puts the old buffer back before captured is destroyed, or std::cerr would write into a dead
    // one. Nested captures must end in reverse order.
    ~CapturedErrors() { std::cerr.rdbuf (previous); }
    std::string text() const { return captured.str(); }

private:
    // Declared before previous because the constructor's initialiser for previous already uses
    // this stream's buffer.
    std::ostringstream captured;
    std::streambuf* previous;
};
} // namespace coretest
