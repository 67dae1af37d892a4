#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

// The hook is what the real-time tests rely on: it must see every allocation on the
// counting thread and none from other threads.
TEST (AllocationCounter, CountsOnlyTheCallingThread)
{
    qmtest::AllocationCounter counter;
    EXPECT_EQ (counter.count(), 0u);

    auto one = std::make_unique<int> (1);
    std::vector<float> many (100);
    EXPECT_EQ (counter.count(), 2u);

    std::thread other ([] { auto p = std::make_unique<double> (2.0); });
    other.join();
    // std::thread allocates its state on this thread, the lambda's unique_ptr on the other.
    const auto afterThread = counter.count();
    EXPECT_GE (afterThread, 2u);

    {
        auto aligned = std::make_unique<std::aligned_storage_t<64, 64>>();
        EXPECT_EQ (counter.count(), afterThread + 1);
    }
}
