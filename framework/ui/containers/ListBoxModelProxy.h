#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// A list-box model that owns no data: it hands every question and event of its list box to a
// delegate, passing itself first so that one delegate can serve several lists. It adds the slow
// second click (a second left click on the row clicked last, too late for a double click),
// reported once the double-click time plus 100 ms has passed. A disabled proxy still counts and
// paints rows but passes no event on. Message thread; the timer is a message-thread timer.
class ListBoxModelProxy : public juce::ListBoxModel, private juce::Timer
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual int getNumRows (ListBoxModelProxy&) = 0;
        virtual void paintListBoxItem (ListBoxModelProxy&, int row, juce::Graphics&, int width, int height,
                                       bool selected) = 0;
        virtual void selectedRowsChanged (ListBoxModelProxy&, int lastSelectedRow) = 0;
        virtual void backgroundClicked (ListBoxModelProxy&, const juce::MouseEvent&) = 0;
        virtual void listBoxItemClicked (ListBoxModelProxy&, int row, const juce::MouseEvent&) = 0;
        virtual void listBoxItemClickedTwiceSlowly (ListBoxModelProxy&, int row) = 0;
        virtual void listBoxItemDoubleClicked (ListBoxModelProxy&, int row, const juce::MouseEvent&) = 0;
        virtual void deleteKeyPressed (ListBoxModelProxy&, int lastSelectedRow) = 0;
        virtual void returnKeyPressed (ListBoxModelProxy&, int lastSelectedRow) = 0;
        virtual juce::var getDragSourceDescription (ListBoxModelProxy&, const juce::SparseSet<int>& rows) = 0;
        // Rows have no tooltip unless a delegate gives one.
        virtual juce::String getTooltipForRow (ListBoxModelProxy&, int /*row*/) { return {}; }
    };

    ListBoxModelProxy() = default;
    ~ListBoxModelProxy() override;

    // Set before the list box asks anything; not owned.
    void setDelegate (Delegate* newDelegate) noexcept { delegate = newDelegate; }
    Delegate* getDelegate() const noexcept { return delegate; }

    // A change stops the slow-click timer and forgets the last clicked row.
    void setEnabled (bool shouldBeEnabled);
    bool isEnabled() const noexcept { return enabled; }

    int getLastClickedRow() const noexcept { return lastClickedRow; }
    bool isWaitingForSlowClick() const { return isTimerRunning(); }

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    void listWasScrolled() override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    juce::String getTooltipForRow (int row) override;

    // The slow-click timer's expiry; public so that tests need not wait for it.
    void timerCallback() override;

private:
    void forget_();

    Delegate* delegate = nullptr;
    bool enabled = false;
    int lastClickedRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListBoxModelProxy)
};
} // namespace zq
