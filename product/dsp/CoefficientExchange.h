#pragma once

#include "product/dsp/CodePath.h"

#include <atomic>

inline namespace QM_DSP_PATH
{

// Hands whole records (coefficient sets, settings) from one writer thread to one reader thread
// without locks: three slots, the writer fills its private one and swaps it with the shared
// "ready" slot; the reader swaps the ready slot for its own when a new one is there. The reader
// therefore always sees one complete record, never a mix of two. Neither side blocks or allocates.
template <typename Record>
class CoefficientExchange
{
public:
    explicit CoefficientExchange (const Record& initial = Record())
    {
        for (auto& slot : slots)
            slot = initial;
    }

    CoefficientExchange (const CoefficientExchange&) = delete;
    CoefficientExchange& operator= (const CoefficientExchange&) = delete;

    // Writer side: copies the record into the private slot and makes it the newest one.
    void publish (const Record& record)
    {
        slots[writerSlot] = record;
        writerSlot = ready.exchange (writerSlot | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    // Reader side: the newest complete record; `changed` tells whether it differs from the last call.
    const Record& read (bool& changed)
    {
        changed = (ready.load (std::memory_order_relaxed) & freshBit) != 0;
        if (changed)
            readerSlot = ready.exchange (readerSlot, std::memory_order_acq_rel) & indexMask;
        return slots[readerSlot];
    }

    // Reader side, without looking for a newer record.
    const Record& current() const { return slots[readerSlot]; }

private:
    static constexpr int freshBit = 4;
    static constexpr int indexMask = 3;

    Record slots[3];
    std::atomic<int> ready{1};
    int writerSlot = 2;
    int readerSlot = 0;
};
} // namespace QM_DSP_PATH
