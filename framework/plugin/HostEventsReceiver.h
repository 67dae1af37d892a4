#pragma once

#include "framework/runtime/AsapUpdater.h"
#include "framework/runtime/RealtimeSafeNotifier.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>

namespace zq
{
/** Carries what a host hands the plug-in on its own threads, MIDI with each audio block and
    saved states from any thread, to the message thread, where the delegate (the core) handles
    them one at a time, in the order they came.

    Events live in preallocated slots claimed with an atomic flag (dropped when every slot is
    busy) and are queued under a short lock into a list that never allocates. MIDI posted from
    the audio thread is passed on through a RealtimeSafeNotifier (no allocation, no system
    call); a state from another host thread is posted to the message thread. On the message
    thread, without a message manager, or while the processor renders non-realtime, events are
    delivered at once on the posting thread.
*/
class HostEventsReceiver : public AsapUpdater
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void handleHostMidiMessage (const juce::MidiMessage&) = 0;
        virtual void handleHostSetStateInformation (const juce::MemoryBlock&) = 0;
    };

    class HostEvent
    {
    public:
        virtual ~HostEvent() = default;
        virtual void prepare (Delegate*) {}
        virtual void deliver (Delegate*) = 0;

        bool isBusy() const noexcept { return busy.load(); }

    private:
        friend class HostEventsReceiver;
        std::atomic<bool> busy{false};
    };

    class HostMidiMessages : public HostEvent
    {
    public:
        void deliver (Delegate*) override;
        juce::MidiBuffer buffer;
    };

    class HostSetStateInformation : public HostEvent
    {
    public:
        void deliver (Delegate*) override;
        juce::MemoryBlock block;
    };

    static constexpr int numMidiSlots = 2048;
    static constexpr int numSetStateSlots = 16;
    // Room of each MIDI slot's buffer: swapping a slot with the host's buffer hands the host
    // this much storage, so that it can fill its next block without allocating.
    static constexpr size_t midiSlotBytes = 2048;

    HostEventsReceiver();
    ~HostEventsReceiver() override;

    /** Not owned; null for none (events are then dropped on delivery, their slots released). */
    void setDelegate (Delegate* newDelegate) noexcept { delegate = newDelegate; }

    /** Claim a free slot on the thread that received the event, starting at the slot claimed
        last; null when every slot is busy. */
    HostMidiMessages* claimMidiSlot() noexcept;
    HostSetStateInformation* claimSetStateSlot() noexcept;

    /** Queues a claimed slot; its flag is cleared once it has been delivered. */
    void post (HostEvent* event);

    /** Audio thread: hands the block's MIDI over by swapping buffers; the host's buffer is
        left empty even when every slot is busy (false: the messages were dropped). */
    bool postMidi (juce::MidiBuffer& hostMidi);

    /** Any thread: copies a host state into a slot and queues it. False when dropped (no
        bytes, or every slot busy). */
    bool postSetState (const void* data, int sizeInBytes);

    /** Delivers every queued event, one at a time, without holding the lock meanwhile. */
    void handleAsapUpdate() override;

private:
    class MidiNotifier : public RealtimeSafeNotifier
    {
    public:
        explicit MidiNotifier (HostEventsReceiver& receiverToRun)
            : receiver (receiverToRun)
        {
        }
        void handleNotification() override;

    private:
        HostEventsReceiver& receiver;
    };

    template <typename Slot>
    static Slot* claim_ (Slot* slots, int numSlots, std::atomic<int>& lastClaimed) noexcept;
    bool isMidiSlot_ (const HostEvent* event) const noexcept;
    HostEvent* takeFirstPending_();

    std::atomic<Delegate*> delegate{nullptr};

    juce::CriticalSection lock;
    // Each slot is queued at most once at a time, so this never overflows.
    std::array<HostEvent*, numMidiSlots + numSetStateSlots> pending{};
    int firstPending = 0, numPending = 0;

    std::unique_ptr<HostMidiMessages[]> midiSlots;
    std::unique_ptr<HostSetStateInformation[]> setStateSlots;
    std::atomic<int> lastMidiSlot{-1}, lastSetStateSlot{-1};

    MidiNotifier midiNotifier{*this};
};
} // namespace zq
