/*
 * Calls a list box model proxy the way a list box would and checks what reaches its delegate. The
 * delegate is a recorder that turns the calls it logs into short strings such as "click 1", so a
 * test can compare text. Step sequences decide when a pair of clicks starts the slow-click timer,
 * and the tests fire the expiry by calling timerCallback themselves instead of waiting. The last
 * test covers the disabled proxy, which still counts and paints rows but holds events back.
 */
#include "framework/ui/containers/ListBoxModelProxy.h"

#include <gtest/gtest.h>

namespace
{
struct Recorder : zq::ListBoxModelProxy::Delegate
{
    // Five rows make 0 to 4 valid. A test can lower the number in mid-sequence to make a clicked
    // row vanish.
    int rows = 5;
    juce::StringArray calls;

    int getNumRows (zq::ListBoxModelProxy&) override { return rows; }
    void paintListBoxItem (zq::ListBoxModelProxy&, int row, juce::Graphics&, int, int, bool) override
    {
        calls.add ("paint " + juce::String (row));
    }
    void selectedRowsChanged (zq::ListBoxModelProxy&, int row) override
    {
        calls.add ("selected " + juce::String (row));
    }
    void backgroundClicked (zq::ListBoxModelProxy&, const juce::MouseEvent&) override
    {
        calls.add ("background");
    }
    void listBoxItemClicked (zq::ListBoxModelProxy&, int row, const juce::MouseEvent&) override
    {
        calls.add ("click " + juce::String (row));
    }
    void listBoxItemClickedTwiceSlowly (zq::ListBoxModelProxy&, int row) override
    {
        calls.add ("slow " + juce::String (row));
    }
    void listBoxItemDoubleClicked (zq::ListBoxModelProxy&, int row, const juce::MouseEvent&) override
    {
        calls.add ("double " + juce::String (row));
    }
    void deleteKeyPressed (zq::ListBoxModelProxy&, int row) override
    {
        calls.add ("delete " + juce::String (row));
    }
    void returnKeyPressed (zq::ListBoxModelProxy&, int row) override
    {
        calls.add ("return " + juce::String (row));
    }
    juce::var getDragSourceDescription (zq::ListBoxModelProxy&, const juce::SparseSet<int>&) override
    {
        // Any value that is not void will do: a void answer from the proxy then proves that the
        // delegate was not asked.
        return 7;
    }
};

// Builds a single click at the origin. The event points at the component, which must therefore
// outlive it.
juce::MouseEvent eventWith (juce::Component& component, juce::ModifierKeys mods)
{
    // Initialised on the first call and not at program start, so the desktop is not touched before
    // a test needs it.
    static auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
}

const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
} // namespace

// Each case: a sequence of steps, then whether the timer runs and what its expiry reports.
TEST (ListBoxModelProxy, ASecondLeftClickOnTheSameRowAloneStartsTheSlowClick)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> steps; // "L2" left click row 2, "R2" right click, "scroll", "select",
                                        // "delete", "return", "double2", "background", "drag", "shrink"
        bool waiting;
        const char* afterExpiry; // the last call after the timer's expiry, or "" for none
    };
    // In the first case the second L1 finds row 1 clicked before, so the timer runs and its expiry
    // reports "slow 1". In "the row gone before expiry", row 4 is valid among 5 rows when clicked;
    // shrinking to 4 rows leaves 0 to 3, so the timer still runs but its expiry reports nothing.
    const Case cases[] = {
        {"two clicks on row 1", {"L1", "L1"}, true, "slow 1"},
        {"one click", {"L1"}, false, ""},
        {"clicks on two rows", {"L1", "L2"}, false, ""},
        {"a scroll between", {"L1", "scroll", "L1"}, false, ""},
        {"a selection change between", {"L1", "select", "L1"}, false, ""},
        {"the delete key between", {"L1", "delete", "L1"}, false, ""},
        {"the return key between", {"L1", "return", "L1"}, false, ""},
        {"a background click between", {"L1", "background", "L1"}, false, ""},
        {"a drag between", {"L1", "drag", "L1"}, false, ""},
        {"a right click, then a left one", {"R1", "L1"}, false, ""},
        {"a double click stops it", {"L1", "L1", "double1"}, false, ""},
        {"the row gone before expiry", {"L4", "L4", "shrink"}, true, ""},
        {"a third slow click starts again", {"L1", "L1", "expire", "L1"}, true, "slow 1"},
    };
    // Serves only as the target of the mouse events, so the cases can share it.
    juce::Component component;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both are new for each case, so no clicked row or running timer carries over. The
        // recorder comes first because the proxy points to it and must go before it.
        Recorder recorder;
        zq::ListBoxModelProxy proxy;
        proxy.setDelegate (&recorder);
        // Needed because a proxy starts out disabled and would ignore the clicks.
        proxy.setEnabled (true);
        for (const juce::String step : c.steps)
        {
            // The prefix test is case-sensitive, so "return" is not taken for a right click. The
            // digits after the letter give the row: "L4" clicks row 4.
            if (step.startsWith ("L"))
                proxy.listBoxItemClicked (step.substring (1).getIntValue(), eventWith (component, left));
            else if (step.startsWith ("R"))
                proxy.listBoxItemClicked (step.substring (1).getIntValue(), eventWith (component, right));
            else if (step == "scroll")
                proxy.listWasScrolled();
            else if (step == "select")
                proxy.selectedRowsChanged (3);
            else if (step == "delete")
                proxy.deleteKeyPressed (1);
            else if (step == "return")
                proxy.returnKeyPressed (1);
            else if (step == "background")
                proxy.backgroundClicked (eventWith (component, left));
            else if (step == "drag")
                proxy.getDragSourceDescription ({});
            else if (step.startsWith ("double"))
                proxy.listBoxItemDoubleClicked (step.getLastCharacters (1).getIntValue(),
                                                eventWith (component, left));
            else if (step == "shrink")
                recorder.rows = 4;
            else if (step == "expire")
                proxy.timerCallback();
        }
        EXPECT_EQ (proxy.isWaitingForSlowClick(), c.waiting);
        // Steps such as clicks have already filled the log. Only an entry beyond this count was
        // caused by the expiry.
        const auto before = recorder.calls.size();
        if (proxy.isWaitingForSlowClick())
            proxy.timerCallback();
        // One expiry ends the wait, so the slow click is reported once and not repeated by a
        // running timer.
        EXPECT_FALSE (proxy.isWaitingForSlowClick());
        const auto last =
            recorder.calls.size() > before ? recorder.calls[recorder.calls.size() - 1] : juce::String();
        EXPECT_EQ (last, c.afterExpiry);
    }
}

// The proxy is left as constructed, which is disabled, until the second half enables it.
TEST (ListBoxModelProxy, ADisabledProxyPaintsAndCountsButPassesNoEventOn)
{
    juce::Component component;
    Recorder recorder;
    zq::ListBoxModelProxy proxy;
    proxy.setDelegate (&recorder);

    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    EXPECT_EQ (proxy.getNumRows(), 5);
    proxy.paintListBoxItem (2, g, 10, 10, false);
    // With 5 rows the last index is 4, so this call is dropped although painting works while
    // disabled.
    proxy.paintListBoxItem (5, g, 10, 10, false); // not a row
    // Two left clicks on one row would start the timer if the proxy were enabled.
    proxy.listBoxItemClicked (1, eventWith (component, left));
    proxy.listBoxItemClicked (1, eventWith (component, left));
    proxy.selectedRowsChanged (1);
    proxy.deleteKeyPressed (1);
    proxy.returnKeyPressed (1);
    proxy.backgroundClicked (eventWith (component, left));
    proxy.listBoxItemDoubleClicked (1, eventWith (component, left));
    EXPECT_TRUE (proxy.getDragSourceDescription ({}).isVoid());
    EXPECT_TRUE (proxy.getTooltipForRow (1).isEmpty());
    EXPECT_FALSE (proxy.isWaitingForSlowClick());
    // The whole log is compared, so any event that slipped through would add to it.
    EXPECT_EQ (recorder.calls.joinIntoString (","), "paint 2");

    proxy.setEnabled (true);
    proxy.listBoxItemClicked (1, eventWith (component, left));
    proxy.listBoxItemClicked (1, eventWith (component, left));
    ASSERT_TRUE (proxy.isWaitingForSlowClick());
    proxy.setEnabled (false); // stops the timer
    EXPECT_FALSE (proxy.isWaitingForSlowClick());
    // Disabling also drops the remembered row; -1 cannot be a row index.
    EXPECT_EQ (proxy.getLastClickedRow(), -1);
}
