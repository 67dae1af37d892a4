#pragma once

#include "framework/standalone/PluginStandaloneWindow.h"
#include "framework/standalone/QuitSignals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zq
{
// The standalone application: one instance per machine, one main window for the process.
class PluginStandaloneApplication : public juce::JUCEApplication
{
public:
    PluginStandaloneApplication() = default;
    ~PluginStandaloneApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}

    PluginStandaloneWindow* getWindow() const { return window.get(); }

private:
    std::unique_ptr<QuitSignals> quitSignals; // SIGTERM and SIGHUP quit as Ctrl-C does
    std::unique_ptr<PluginStandaloneWindow> window;
};

// JUCE's application factory for the program entry (JUCE takes ownership of the result).
juce::JUCEApplicationBase* createStandaloneApplication();
} // namespace zq
