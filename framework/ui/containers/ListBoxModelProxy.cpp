/*
 * Passes list-box events to the delegate while the proxy is enabled, and tells a slow second click
 * from a double click. lastClickedRow and the timer hold that state together: a left click records
 * its row, a second one on the same row starts the timer, and a double click stops it. Selection
 * changes, background clicks, scrolling, keys and drags go through forget_, so the next click
 * counts as a first one.
 */
#include "framework/ui/containers/ListBoxModelProxy.h"

namespace zq
{
ListBoxModelProxy::~ListBoxModelProxy()
{
    stopTimer();
}

void ListBoxModelProxy::setEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled != enabled)
        forget_();
    enabled = shouldBeEnabled;
}

void ListBoxModelProxy::forget_()
{
    stopTimer();
    lastClickedRow = -1;
}

int ListBoxModelProxy::getNumRows()
{
    return delegate != nullptr ? delegate->getNumRows (*this) : 0;
}

void ListBoxModelProxy::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A list box may ask to paint rows past the last one: with 3 rows, only 0 to 2 reach the
    // delegate.
    if (delegate != nullptr && row >= 0 && row < delegate->getNumRows (*this))
        delegate->paintListBoxItem (*this, row, g, width, height, selected);
}

void ListBoxModelProxy::selectedRowsChanged (int lastRowSelected)
{
    forget_();
    if (enabled && delegate != nullptr)
        delegate->selectedRowsChanged (*this, lastRowSelected);
}

void ListBoxModelProxy::backgroundClicked (const juce::MouseEvent& event)
{
    forget_();
    if (enabled && delegate != nullptr)
        delegate->backgroundClicked (*this, event);
}

void ListBoxModelProxy::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (!enabled || delegate == nullptr)
        return;
    delegate->listBoxItemClicked (*this, row, event);
    if (!event.mods.isLeftButtonDown())
    {
        // -1 matches no row, so a timer still running expires without a report.
        lastClickedRow = -1;
        return;
    }
    // Compared before lastClickedRow is overwritten: clicks on rows 2, 2 start the timer at the
    // second, clicks on 2, 5 do not.
    if (row == lastClickedRow)
        startTimer (juce::MouseEvent::getDoubleClickTimeout() + 100);
    lastClickedRow = row;
}

void ListBoxModelProxy::listBoxItemDoubleClicked (int row, const juce::MouseEvent& event)
{
    stopTimer();
    lastClickedRow = row;
    if (enabled && delegate != nullptr)
        delegate->listBoxItemDoubleClicked (*this, row, event);
}

void ListBoxModelProxy::deleteKeyPressed (int lastRowSelected)
{
    forget_();
    if (enabled && delegate != nullptr)
        delegate->deleteKeyPressed (*this, lastRowSelected);
}

void ListBoxModelProxy::returnKeyPressed (int lastRowSelected)
{
    forget_();
    if (enabled && delegate != nullptr)
        delegate->returnKeyPressed (*this, lastRowSelected);
}

void ListBoxModelProxy::listWasScrolled()
{
    forget_();
}

juce::var ListBoxModelProxy::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    forget_();
    return enabled && delegate != nullptr ? delegate->getDragSourceDescription (*this, rows) : juce::var();
}

juce::String ListBoxModelProxy::getTooltipForRow (int row)
{
    return enabled && delegate != nullptr ? delegate->getTooltipForRow (*this, row) : juce::String();
}

void ListBoxModelProxy::timerCallback()
{
    // A juce::Timer repeats until stopped. The row is checked again below because the list may
    // have shrunk during the wait.
    stopTimer();
    if (enabled && delegate != nullptr && lastClickedRow >= 0 &&
        lastClickedRow < delegate->getNumRows (*this))
        delegate->listBoxItemClickedTwiceSlowly (*this, lastClickedRow);
}
} // namespace zq
