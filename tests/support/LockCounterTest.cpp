/*
 * Locks one mutex on this thread and then on a second, checking that each thread's count moves
 * only with its own locks.
 */
#include "tests/support/LockCounter.h"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>

TEST (LockCounter, CountsEveryLockTakenOnTheCallingThreadOnly)
{
    if (!qmtest::LockCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer owns the mutex functions";

    std::mutex mutex;
    std::size_t otherThread = 0;
    qmtest::LockCounter counter;
    {
        const std::lock_guard<std::mutex> locked (mutex);
    }
    EXPECT_EQ (counter.count(), 1u);
    // The uncontended try_lock adds one and unlock adds nothing, so 1 becomes 2.
    if (mutex.try_lock())
        mutex.unlock();
    EXPECT_EQ (counter.count(), 2u);

    std::thread other (
        [&]
        {
            qmtest::LockCounter own;
            const std::lock_guard<std::mutex> locked (mutex);
            otherThread = own.count();
        });
    other.join();
    EXPECT_EQ (otherThread, 1u);
    // Read afresh because starting and joining a thread may lock mutexes on this one.
    const auto afterThread = counter.count();
    {
        const std::lock_guard<std::mutex> locked (mutex);
    }
    EXPECT_EQ (counter.count(), afterThread + 1) << "the other thread's lock is not counted here";
}
