#pragma once

#include "framework/runtime/RealtimeSafeNotifier.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

namespace zq
{
/** A queue of objects to delete on the message thread, written by one thread at a time (the
    audio thread, say) without a lock or an allocation, and emptied by its notifier on the
    message thread. At most `capacity - 1` objects wait at once: retire refuses more and leaves
    the object with the caller, so that nothing is ever lost.

    retire: the writing thread. collect, destructor: message thread.
*/
template <typename Object, int capacity = 64>
class LockFreeGarbageCollection : public RealtimeSafeNotifier
{
public:
    LockFreeGarbageCollection() = default;
    ~LockFreeGarbageCollection() override { collect(); }

    /** Takes the object and raises the notifier; false (object left in place) when full. */
    bool retire (std::unique_ptr<Object>& object)
    {
        if (object == nullptr)
            return true;

        int start1, size1, start2, size2;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 + size2 < 1)
            return false;

        waiting[static_cast<size_t> (size1 > 0 ? start1 : start2)] = object.release();
        fifo.finishedWrite (1);
        notify();
        return true;
    }

    /** Deletes everything waiting. */
    void collect()
    {
        consumePending();
        while (fifo.getNumReady() > 0)
        {
            int start1, size1, start2, size2;
            fifo.prepareToRead (1, start1, size1, start2, size2);
            auto& entry = waiting[static_cast<size_t> (size1 > 0 ? start1 : start2)];
            std::unique_ptr<Object> deleted (entry);
            entry = nullptr;
            fifo.finishedRead (1);
            deleted.reset(); // after the entry is free: a destructor may retire more
        }
    }

    int getNumWaiting() const noexcept { return fifo.getNumReady(); }

    void handleNotification() override { collect(); }

private:
    juce::AbstractFifo fifo{capacity};
    std::array<Object*, capacity> waiting{};
};
} // namespace zq
