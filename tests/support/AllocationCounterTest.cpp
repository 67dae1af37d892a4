#include "tests/support/AllocationCounter.h"

#include "support/Sanitizers.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace
{
// Stores the results where the optimiser must keep them, so no allocation is elided.
void* volatile sink = nullptr;

struct AlignedBlock
{
    alignas (64) char bytes[64];
};

// ThreadSanitizer's allocator does not report the C aligned forms to its hooks; real-time code
// here never calls them, and the other builds count them.
#if defined(QM_THREAD_SANITIZER)
constexpr bool seesCAlignedForms = false;
#else
constexpr bool seesCAlignedForms = true;
#endif
} // namespace

// The real-time tests rely on the hook seeing every way a block is taken from the heap and
// given back, on the counting thread only.
TEST (AllocationCounter, SeesEveryFormOfAllocationAndFree)
{
    struct Form
    {
        const char* name;
        void (*run)();
        bool cAligned;
    };
    const Form forms[] = {
        {"malloc",
         []
         {
             sink = std::malloc (24);
             std::free (sink);
         },
         false},
        {"calloc",
         []
         {
             sink = std::calloc (3, 8);
             std::free (sink);
         },
         false},
        {"aligned_alloc",
         []
         {
             sink = std::aligned_alloc (64, 128);
             std::free (sink);
         },
         true},
        {"posix_memalign",
         []
         {
             void* block = nullptr;
             if (posix_memalign (&block, 64, 100) == 0)
                 sink = block;
             std::free (sink);
         },
         true},
        {"new",
         []
         {
             sink = new int (1);
             delete static_cast<int*> (sink);
         },
         false},
        {"new[]",
         []
         {
             sink = new double[7];
             delete[] static_cast<double*> (sink);
         },
         false},
        {"aligned new",
         []
         {
             sink = new AlignedBlock;
             delete static_cast<AlignedBlock*> (sink);
         },
         false},
        {"nothrow new",
         []
         {
             sink = new (std::nothrow) int (2);
             delete static_cast<int*> (sink);
         },
         false},
    };

    for (const auto& form : forms)
    {
        if (form.cAligned && !seesCAlignedForms)
            continue;
        qmtest::AllocationCounter counter;
        form.run();
        EXPECT_EQ (counter.count(), 1u) << form.name;
        EXPECT_EQ (counter.frees(), 1u) << form.name;
    }

    {
        // Growing a block is an allocation whether or not it moves.
        void* block = std::malloc (16);
        qmtest::AllocationCounter counter;
        sink = std::realloc (block, 1 << 20);
        EXPECT_GE (counter.count(), 1u);
        std::free (sink);
        EXPECT_GE (counter.frees(), 1u);
    }

    {
        qmtest::AllocationCounter counter;
        std::free (nullptr);
        EXPECT_EQ (counter.frees(), 0u);
    }
}

TEST (AllocationCounter, CountsOnlyTheCallingThread)
{
    qmtest::AllocationCounter counter;
    EXPECT_EQ (counter.count(), 0u);

    auto one = std::make_unique<int> (1);
    std::vector<float> many (100);
    EXPECT_EQ (counter.count(), 2u);

    std::size_t otherThreadCount = 0;
    std::thread other (
        [&]
        {
            qmtest::countThisThread (true);
            const auto before = qmtest::threadAllocations();
            sink = std::malloc (10);
            std::free (sink);
            otherThreadCount = qmtest::threadAllocations() - before;
            qmtest::countThisThread (false);
        });
    other.join();
    EXPECT_EQ (otherThreadCount, 1u);

    // std::thread allocates its state on this thread; the other thread's block is not counted here.
    const auto afterThread = counter.count();
    sink = std::malloc (10);
    EXPECT_EQ (counter.count(), afterThread + 1);
    std::free (sink);
}
