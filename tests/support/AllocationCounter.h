#pragma once

#include <cstddef>

namespace qmtest
{
// Counts the heap allocations and frees made on the calling thread while an instance is alive:
// malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign and every form of operator
// new, and free and every operator delete. Used to prove that real-time paths allocate and free
// nothing, also inside JUCE's containers, which call malloc and realloc directly:
//
//     qmtest::AllocationCounter counter;
//     effect.processBlock (...);
//     EXPECT_EQ (counter.heapCalls(), 0u);
//
// A plain build replaces the C allocator's entry points (forwarding to glibc's own); under
// AddressSanitizer or ThreadSanitizer, which own malloc themselves, the sanitizer's allocator
// hooks count instead (ThreadSanitizer's do not see aligned_alloc and posix_memalign, which no
// real-time path calls).
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    // realloc counts as one allocation (a sanitizer build also sees the free of the old block).
    std::size_t count() const;
    // Frees of real blocks; free (nullptr) is not counted.
    std::size_t frees() const;
    // Allocations and frees together: what a real-time path must keep at 0.
    std::size_t heapCalls() const { return count() + frees(); }

private:
    std::size_t startAllocations, startFrees;
    bool wasCounting;
};

// Marks the calling thread so that allocations and frees on it are counted into
// `threadAllocations()` and `threadFrees()`, e.g. an audio thread a test starts itself.
void countThisThread (bool shouldCount);
std::size_t threadAllocations();
std::size_t threadFrees();
inline std::size_t threadHeapCalls() { return threadAllocations() + threadFrees(); }
} // namespace qmtest
