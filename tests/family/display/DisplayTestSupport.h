#pragma once

#include "framework/standalone/PluginStandaloneApplication.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <gtest/gtest.h>

namespace familytest
{
// Acts on the modal component on top as soon as one shows: the test's hand inside a modal loop
// it started itself. Each step runs once, on the message thread, from within that loop.
class ModalHand : private juce::Timer
{
public:
    using Step = std::function<void (juce::Component& modal)>;

    explicit ModalHand (std::vector<Step> s)
        : steps (std::move (s))
    {
        startTimer (10);
    }
    ~ModalHand() override { stopTimer(); }

    bool finished() const { return next == steps.size() && !waiting; }

private:
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr || waiting || next == steps.size())
            return;
        // The next step waits until this modal state has ended (a key press clicks its button
        // asynchronously), also when the same window is made modal again at once.
        waiting = true;
        juce::ModalComponentManager::getInstance()->attachCallback (
            modal, juce::ModalCallbackFunction::create ([this] (int) { waiting = false; }));
        steps[next++](*modal);
    }

    std::vector<Step> steps;
    size_t next = 0;
    bool waiting = false;
};

inline void press (juce::Component& modal, int keyCode)
{
    modal.keyPressed (juce::KeyPress (keyCode));
}

// The texts an alert window shows: title, message and button captions.
inline juce::String describeAlert (juce::Component& modal)
{
    auto* alert = dynamic_cast<juce::AlertWindow*> (&modal);
    if (alert == nullptr)
        return "<not an alert>";
    juce::StringArray parts;
    parts.add (alert->getName());
    // The message, from the accessible description JUCE gives the window: "<title>. <message>".
    parts.add (alert->getDescription().fromFirstOccurrenceOf (alert->getName() + ". ", false, false));
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            parts.add (button->getButtonText());
    return parts.joinIntoString ("|");
}

// The program's virtual display, started before anything asks JUCE about the screen: a base
// listed first, so that it comes up before the fixture's members.
struct WithDisplay
{
    WithDisplay()
    {
        started = qmtest::ensureVirtualDisplay();
        // Run as the application does: JUCE then handles X errors instead of Xlib exiting on them.
        juce::JUCEApplicationBase::createInstance = &zq::createStandaloneApplication;
    }
    bool started = false;
};

struct DisplayFixture : WithDisplay, ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (started) << "Xvfb could not be started"; }
};
} // namespace familytest
