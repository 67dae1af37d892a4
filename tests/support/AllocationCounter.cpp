#include "tests/support/AllocationCounter.h"

#include "support/Sanitizers.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace
{
// Plain data in static TLS: touching it from inside malloc neither allocates nor recurses.
__attribute__ ((tls_model ("initial-exec"))) thread_local bool countingOnThisThread = false;
__attribute__ ((tls_model ("initial-exec"))) thread_local std::size_t allocationsOnThisThread = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local std::size_t freesOnThisThread = 0;

inline void noteAllocation() noexcept
{
    if (countingOnThisThread)
        ++allocationsOnThisThread;
}

inline void noteFree (const volatile void* block) noexcept
{
    if (block != nullptr && countingOnThisThread)
        ++freesOnThisThread;
}
} // namespace

namespace qmtest
{
AllocationCounter::AllocationCounter()
    : startAllocations (allocationsOnThisThread)
    , startFrees (freesOnThisThread)
    , wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

AllocationCounter::~AllocationCounter()
{
    countingOnThisThread = wasCounting;
}

std::size_t AllocationCounter::count() const
{
    return allocationsOnThisThread - startAllocations;
}

std::size_t AllocationCounter::frees() const
{
    return freesOnThisThread - startFrees;
}

void countThisThread (bool shouldCount)
{
    countingOnThisThread = shouldCount;
}

std::size_t threadAllocations()
{
    return allocationsOnThisThread;
}

std::size_t threadFrees()
{
    return freesOnThisThread;
}
} // namespace qmtest

#if defined(QM_SANITIZER_OWNS_LIBC)

// The sanitizer's allocator serves malloc, the C++ operators and the aligned forms alike and
// reports each of them to these hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
void onSanitizerMalloc (const volatile void*, std::size_t)
{
    noteAllocation();
}
void onSanitizerFree (const volatile void* block)
{
    noteFree (block);
}

[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree);
} // namespace

#else

// glibc lets a program replace its allocator's entry points; these count and hand the work to
// glibc's own allocator, so every block still comes from (and returns to) one heap. The C++
// runtime's operator new and delete call malloc and free, so they are counted here too.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);
    void* __libc_memalign (std::size_t, std::size_t);
    void* __libc_valloc (std::size_t);
    void* __libc_pvalloc (std::size_t);

    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (block, size);
    }

    void free (void* block) noexcept
    {
        noteFree (block);
        __libc_free (block);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
        if (!powerOfTwo || alignment % sizeof (void*) != 0)
            return EINVAL;
        noteAllocation();
        void* block = __libc_memalign (alignment, size);
        if (block == nullptr)
            return ENOMEM;
        *result = block;
        return 0;
    }

    void* valloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_valloc (size);
    }

    void* pvalloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_pvalloc (size);
    }
}

#endif
