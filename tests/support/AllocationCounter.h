#pragma once

#include <cstddef>

namespace qmtest
{
// Counts heap allocations (every form of operator new) made on the calling thread
// while an instance is alive. Used to prove that real-time paths allocate nothing:
//
//     qmtest::AllocationCounter counter;
//     effect.processBlock (...);
//     EXPECT_EQ (counter.count(), 0u);
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    std::size_t count() const;

private:
    std::size_t startCount;
    bool wasCounting;
};

// Allocations made on every thread since the program started (never reset).
std::size_t allocationsOnAllThreads();

// Marks the calling thread so that allocations on it are counted into `threadAllocations()`,
// e.g. an audio thread a test starts itself. Returns the thread's running count.
void countThisThread (bool shouldCount);
std::size_t threadAllocations();
} // namespace qmtest
