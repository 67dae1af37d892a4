#include "tests/support/LockCounter.h"

#include "support/Sanitizers.h"

#include <pthread.h>

namespace
{
__attribute__ ((tls_model ("initial-exec"))) thread_local bool countingOnThisThread = false;
__attribute__ ((tls_model ("initial-exec"))) thread_local std::size_t locksOnThisThread = 0;
} // namespace

namespace qmtest
{
LockCounter::LockCounter()
    : start (locksOnThisThread)
    , wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

LockCounter::~LockCounter()
{
    countingOnThisThread = wasCounting;
}

std::size_t LockCounter::count() const
{
    return locksOnThisThread - start;
}

#if defined(QM_SANITIZER_OWNS_LIBC)
bool LockCounter::isAvailable()
{
    return false;
}
#else
bool LockCounter::isAvailable()
{
    return true;
}
#endif
} // namespace qmtest

#if !defined(QM_SANITIZER_OWNS_LIBC)

// The program's own entry points count and hand the work to glibc's, reached under the names
// glibc keeps for them (bound to their version: they are not offered to new programs).
__asm__(".symver qm_glibc_mutex_lock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver qm_glibc_mutex_trylock, __pthread_mutex_trylock@GLIBC_2.2.5");

extern "C"
{
    int qm_glibc_mutex_lock (pthread_mutex_t*);
    int qm_glibc_mutex_trylock (pthread_mutex_t*);

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        if (countingOnThisThread)
            ++locksOnThisThread;
        return qm_glibc_mutex_lock (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        if (countingOnThisThread)
            ++locksOnThisThread;
        return qm_glibc_mutex_trylock (mutex);
    }
}

#endif
