/*
 * Moves host MIDI and saved states from the posting thread to the delegate through reusable slots
 * and a ring of pointers. A post claims a slot, fills it, queues it and triggers an update, which
 * takes events out first in, first out and frees each slot after its delivery. The busy flag gives
 * a slot one holder from claim to release, so its contents are filled without the lock, which
 * guards only the ring.
 */
#include "framework/plugin/HostEventsReceiver.h"

namespace zq
{
void HostEventsReceiver::HostMidiMessages::deliver (Delegate* delegate)
{
    for (const auto metadata : buffer)
        delegate->handleHostMidiMessage (metadata.getMessage());
}

void HostEventsReceiver::HostSetStateInformation::deliver (Delegate* delegate)
{
    delegate->handleHostSetStateInformation (block);
}

void HostEventsReceiver::MidiNotifier::handleNotification()
{
    receiver.runUpdateOrRetryLater();
}

HostEventsReceiver::HostEventsReceiver()
    : midiSlots (std::make_unique<HostMidiMessages[]> (numMidiSlots))
    , setStateSlots (std::make_unique<HostSetStateInformation[]> (numSetStateSlots))
{
    for (int i = 0; i < numMidiSlots; ++i)
        midiSlots[i].buffer.ensureSize (midiSlotBytes);
}

HostEventsReceiver::~HostEventsReceiver()
{
    cancelPendingUpdate();
}

template <typename Slot>
Slot* HostEventsReceiver::claim_ (Slot* slots, int numSlots, std::atomic<int>& lastClaimed) noexcept
{
    // The stored index starts at -1, which the clamp turns into 0. The search wraps: with 16 slots
    // and slot 15 claimed last but still busy, (15 + 1) % 16 tries slot 0 next, and coming back to
    // start means that every slot was found busy.
    const int start = juce::jlimit (0, numSlots - 1, lastClaimed.load());
    int i = start;
    do
    {
        // The exchange sets the flag and returns its old value in one step, so of two threads
        // trying the same slot only one sees false.
        if (!slots[i].busy.exchange (true))
        {
            lastClaimed.store (i);
            return &slots[i];
        }
        i = (i + 1) % numSlots;
    } while (i != start);

    return nullptr;
}

HostEventsReceiver::HostMidiMessages* HostEventsReceiver::claimMidiSlot() noexcept
{
    return claim_ (midiSlots.get(), numMidiSlots, lastMidiSlot);
}

HostEventsReceiver::HostSetStateInformation* HostEventsReceiver::claimSetStateSlot() noexcept
{
    return claim_ (setStateSlots.get(), numSetStateSlots, lastSetStateSlot);
}

bool HostEventsReceiver::isMidiSlot_ (const HostEvent* event) const noexcept
{
    const auto* first = midiSlots.get();
    return event >= first && event < first + numMidiSlots;
}

void HostEventsReceiver::post (HostEvent* event)
{
    // Must come before queueing: once the event is in the ring, another thread may deliver it and
    // release its slot.
    if (auto* d = delegate.load())
        event->prepare (d);

    {
        const juce::ScopedLock sl (lock);
        jassert (numPending < static_cast<int> (pending.size()));
        if (numPending == static_cast<int> (pending.size()))
            return; // a slot posted twice: it is still queued once
        // With 2064 entries, firstPending 2060 and numPending 10, the event goes to 2070 % 2064 =
        // 6.
        pending[static_cast<size_t> ((firstPending + numPending) % static_cast<int> (pending.size()))] =
            event;
        ++numPending;
    }

    if (shouldUpdateAtOnce())
    {
        cancelPendingUpdate();
        runUpdateNow();
    }
    else if (isMidiSlot_ (event))
    {
        midiNotifier.notify(); // the audio thread: two atomic exchanges
    }
    else
    {
        triggerAsyncUpdate();
    }
}

bool HostEventsReceiver::postMidi (juce::MidiBuffer& hostMidi)
{
    if (hostMidi.isEmpty())
        return true;

    auto* slot = claimMidiSlot();
    if (slot == nullptr)
    {
        hostMidi.clear();
        return false;
    }

    // Cleared before the swap, so that the host gets back an empty buffer and not the messages of
    // an earlier block.
    slot->buffer.clear();
    slot->buffer.swapWith (hostMidi);
    post (slot);
    return true;
}

bool HostEventsReceiver::postSetState (const void* data, int sizeInBytes)
{
    // A negative size would become a huge one in the cast to size_t below.
    if (data == nullptr || sizeInBytes <= 0)
        return false;

    auto* slot = claimSetStateSlot();
    if (slot == nullptr)
        return false;

    slot->block.replaceAll (data, static_cast<size_t> (sizeInBytes));
    post (slot);
    return true;
}

HostEventsReceiver::HostEvent* HostEventsReceiver::takeFirstPending_()
{
    // Held for the removal only, so other threads can post while the delegate handles the event.
    const juce::ScopedLock sl (lock);
    if (numPending == 0)
        return nullptr;

    auto* event = pending[static_cast<size_t> (firstPending)];
    firstPending = (firstPending + 1) % static_cast<int> (pending.size());
    --numPending;
    return event;
}

void HostEventsReceiver::handleAsapUpdate()
{
    while (auto* event = takeFirstPending_())
    {
        // The slot is released even when the delegate throws.
        struct Release
        {
            HostEvent& event;
            ~Release() { event.busy.exchange (false); }
        } release{*event};

        // Read anew for each event, so a delegate set to null during the loop stops further
        // deliveries while the slots are still freed.
        if (auto* d = delegate.load())
            event->deliver (d);
    }
}
} // namespace zq
