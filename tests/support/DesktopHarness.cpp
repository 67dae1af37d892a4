/*
 * Shows a component in a desktop window of its own and feeds its peer made-up input events,
 * waiting on the message loop where the window or the queue needs time. Held keys, held buttons
 * and a running event time are kept between calls. Mouse moves, presses, drags and releases first
 * update that state and then go through one sender, which merges it into the event and into JUCE's
 * global modifiers.
 */
#include "tests/support/DesktopHarness.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace widgettest
{
DesktopHarness::DesktopHarness (juce::Component& contentToShow, juce::Point<int> screenPosition)
    : content (contentToShow)
    , time (juce::Time::currentTimeMillis())
{
    content.setTopLeftPosition (screenPosition);
    content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    content.setVisible (true);
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([this] { return content.isShowing(); }));
}

bool DesktopHarness::focus (juce::Component& component)
{
    // A window that X has not mapped yet takes no focus: ask again until it has.
    return qmtest::runMessageLoopUntil (
        [&component]
        {
            component.grabKeyboardFocus();
            return component.hasKeyboardFocus (false);
        });
}

void DesktopHarness::runPostedMessages()
{
    // Shared with the callback, so the flag outlives this function if the wait gives up before the
    // message arrives.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([delivered] { return *delivered; }));
}

DesktopHarness::~DesktopHarness()
{
    // The modifiers are global to JUCE; keys or buttons still held here would leak into the next
    // test.
    juce::ModifierKeys::currentModifiers = {};
    if (content.isOnDesktop())
        content.removeFromDesktop();
}

juce::Point<float> DesktopHarness::toPeer_ (juce::Point<float> position) const
{
    return peer().globalToLocal (content.localPointToGlobal (position));
}

// Each event comes 20 ms after the last and carries held keys and buttons together. Whether it
// acts as a move, press, drag or release follows from how the button flags differ from the event
// before, so callers change buttons first.
void DesktopHarness::send_ (juce::Point<float> position)
{
    const auto mods = keys.withFlags (buttons.getRawFlags());
    juce::ModifierKeys::currentModifiers = mods;
    time += 20;
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer_ (position), mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, time);
}

void DesktopHarness::holdKeys (juce::ModifierKeys newKeys)
{
    keys = newKeys.withoutMouseButtons();
    // Set before the peer is told, since the call below passes no modifiers of its own.
    juce::ModifierKeys::currentModifiers = keys.withFlags (buttons.getRawFlags());
    peer().handleModifierKeysChange();
}

void DesktopHarness::move (juce::Point<float> position)
{
    send_ (position);
}

void DesktopHarness::press (juce::Point<float> position, juce::ModifierKeys newButtons)
{
    // Only the first button of a chord jumps the clock and moves the pointer there with no button
    // down. From time t, the move is sent at t + 2020 and the press at t + 2040. A further button
    // joins the gesture under way.
    if (!buttons.isAnyMouseButtonDown())
    {
        time += 2000; // never a double click with the press before
        send_ (position);
    }
    // Keyboard flags in newButtons are masked out; held keys come from holdKeys alone.
    buttons = buttons.withFlags (newButtons.getRawFlags() & juce::ModifierKeys::allMouseButtonModifiers);
    send_ (position);
}

void DesktopHarness::drag (juce::Point<float> position)
{
    send_ (position);
}

void DesktopHarness::release (juce::Point<float> position)
{
    buttons = {};
    send_ (position);
}

void DesktopHarness::releaseSome (juce::Point<float> position, juce::ModifierKeys buttonsLetGo)
{
    // With left and right down, letting go of right sends an event that still carries left.
    buttons = buttons.withoutFlags (buttonsLetGo.getRawFlags());
    send_ (position);
}

void DesktopHarness::click (juce::Point<float> position, juce::ModifierKeys newButtons)
{
    press (position, newButtons);
    release (position);
}

void DesktopHarness::wheel (juce::Point<float> position, float deltaY)
{
    // The pointer is moved there first, so the wheel event follows at the same place 20 ms later.
    send_ (position);
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    time += 20;
    peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer_ (position), time,
                             details);
}

void DesktopHarness::key (const juce::KeyPress& keyPress)
{
    peer().handleKeyPress (keyPress);
}

juce::Point<float> DesktopHarness::pointerOnScreen()
{
    // Asked of the X server itself, not of JUCE's record of the last event. JUCE's own query
    // first: its round trip makes the server carry out every request this program sent before.
    juce::ignoreUnused (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    juce::ChildProcess xdotool;
    if (!xdotool.start (juce::StringArray{"xdotool", "getmouselocation", "--shell"}))
        return {-1.0f, -1.0f};
    const auto lines = juce::StringArray::fromLines (xdotool.readAllProcessOutput());
    // Reads lines of the form "X=640", giving 640 here; a missing key gives -1, the same value as
    // when the tool cannot start.
    const auto value = [&lines] (const char* key)
    {
        for (const auto& line : lines)
            if (line.startsWith (juce::String (key) + "="))
                return line.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
        return -1.0f;
    };
    return {value ("X"), value ("Y")};
}
} // namespace widgettest
