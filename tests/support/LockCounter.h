#pragma once

#include <cstddef>

namespace qmtest
{
// Counts the mutexes locked (pthread_mutex_lock and pthread_mutex_trylock, which serve
// juce::CriticalSection and std::mutex alike) on the calling thread while an instance is alive.
// Used to prove that a real-time path takes no lock but the ones it is allowed.
//
// Only plain builds can count: under AddressSanitizer or ThreadSanitizer the sanitizer owns
// these functions, `isAvailable()` answers false and nothing is counted.
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    LockCounter (const LockCounter&) = delete;
    LockCounter& operator= (const LockCounter&) = delete;

    std::size_t count() const;

    static bool isAvailable();

private:
    std::size_t start;
    bool wasCounting;
};
} // namespace qmtest
