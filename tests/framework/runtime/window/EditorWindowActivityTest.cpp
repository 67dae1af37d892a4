#include "framework/runtime/InterfaceUtilities.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// A top-level window of a fixed size, optionally holding one child that takes keyboard focus.
struct Window
{
    explicit Window (bool focusableChild)
    {
        top.setSize (200, 120);
        if (focusableChild)
        {
            field.setWantsKeyboardFocus (true);
            field.setBounds (10, 10, 50, 20);
            top.addAndMakeVisible (field);
        }
    }

    void show()
    {
        top.addToDesktop (juce::ComponentPeer::windowHasTitleBar |
                          juce::ComponentPeer::windowAppearsOnTaskbar |
                          juce::ComponentPeer::windowHasMinimiseButton);
        top.setVisible (true);
        activate();
    }

    // As a user would: the window manager does not always give a new window the focus at once.
    void activate()
    {
        const auto id = juce::String ((juce::pointer_sized_uint)top.getPeer()->getNativeHandle());
        ASSERT_TRUE (qmtest::runXdotool ({"windowmap", "--sync", id}));
        ASSERT_TRUE (qmtest::runXdotool ({"windowactivate", "--sync", id}));
    }

    juce::Component top, field;
};

struct Step
{
    const char* what;
    std::function<void()> act;
    bool expected;
};

// The cached answer against the one asked of the X server, after each event that changes a term:
// a stale cache never catches up, so the wait for both to agree fails.
void runSteps (juce::Component& editor, const std::vector<Step>& steps)
{
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_TRUE (qmtest::runMessageLoopUntil (
            [&]
            {
                const auto uncached = zq::isEditorWindowActiveUncached (editor);
                return uncached == step.expected && zq::isEditorWindowActive (editor) == uncached;
            }))
            << step.what << ": cached " << zq::isEditorWindowActive (editor) << ", asked "
            << zq::isEditorWindowActiveUncached (editor);
        // And it stays in agreement once the events have settled.
        qmtest::runMessageLoopFor (100);
        EXPECT_EQ (zq::isEditorWindowActive (editor), zq::isEditorWindowActiveUncached (editor)) << step.what;
    }
}

TEST (EditorWindowActivity, TheCachedAnswerFollowsFocusVisibilityAndMinimising)
{
    ASSERT_TRUE (qmtest::ensureVirtualDisplayWithWindowManager());
    // Whether the other window takes keyboard focus decides whether JUCE reports a focus change.
    for (const bool otherTakesFocus : {true, false})
    {
        SCOPED_TRACE (otherTakesFocus ? "the other window takes keyboard focus"
                                      : "no keyboard focus anywhere");
        Window main (false), other (otherTakesFocus);
        juce::Component editor;
        editor.setBounds (0, 0, 200, 120);
        main.top.addAndMakeVisible (editor);
        EXPECT_FALSE (zq::isEditorWindowActive (editor)); // not on screen yet

        runSteps (editor,
                  {
                      {"shown and activated", [&] { main.show(); }, true},
                      {"another window activated", [&] { other.show(); }, false},
                      {"activated again", [&] { main.activate(); }, true},
                      {"hidden", [&] { editor.setVisible (false); }, false},
                      {"shown again", [&] { editor.setVisible (true); }, true},
                      {"minimised", [&] { main.top.getPeer()->setMinimised (true); }, false},
                      {"restored",
                       [&]
                       {
                           main.top.getPeer()->setMinimised (false);
                           main.activate();
                       },
                       true},
                      {"taken out of its window", [&] { main.top.removeChildComponent (&editor); }, false},
                      {"put back", [&] { main.top.addAndMakeVisible (editor); }, true},
                      {"window closed", [&] { main.top.removeFromDesktop(); }, false},
                  });
        other.top.removeFromDesktop();
    }
}
} // namespace
