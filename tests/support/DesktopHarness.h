#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace widgettest
{
// Puts a component on this program's Xvfb desktop as a window of its own and sends it mouse,
// wheel and key events through its peer, the way X events reach JUCE. Positions are in the
// component's coordinates. Event times advance on their own, by more than the double-click
// time between presses, so that no two presses make a double click. Message thread.
class DesktopHarness
{
public:
    explicit DesktopHarness (juce::Component& content, juce::Point<int> screenPosition = {100, 100});
    ~DesktopHarness();

    juce::ComponentPeer& peer() const { return *content.getPeer(); }

    // Keyboard modifiers held from now on (Shift, Ctrl, Alt), told to the peer as X would.
    void holdKeys (juce::ModifierKeys keys);

    void move (juce::Point<float> position);
    void press (juce::Point<float> position,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void drag (juce::Point<float> position);
    // Lets go of every button.
    void release (juce::Point<float> position);
    // Lets go of some buttons while others stay down.
    void releaseSome (juce::Point<float> position, juce::ModifierKeys buttonsLetGo);
    void click (juce::Point<float> position,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void wheel (juce::Point<float> position, float deltaY);
    void key (const juce::KeyPress& key);

    // Gives the component keyboard focus, waiting for its window to be mapped if need be.
    static bool focus (juce::Component& component);

    // Runs the message loop until everything posted so far has been delivered (the queue is
    // first in, first out).
    static void runPostedMessages();

    // Where the system pointer is now, in screen coordinates, as the X server has it.
    static juce::Point<float> pointerOnScreen();

private:
    void send_ (juce::Point<float> position);
    juce::Point<float> toPeer_ (juce::Point<float> position) const;

    juce::Component& content;
    juce::ModifierKeys keys, buttons;
    juce::int64 time = 0;
};
} // namespace widgettest
