#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif
#include <cstdint>

// Flushes subnormal results and inputs to zero for the lifetime of the object and restores the
// caller's floating-point mode afterwards. Decaying filter states then reach exact zero instead
// of crawling through subnormals, which both costs time and never ends.
class ScopedDenormalFlush
{
public:
    ScopedDenormalFlush()
    {
#if defined(__SSE__) || defined(__x86_64__)
        savedMode = _mm_getcsr();
        _mm_setcsr (savedMode | flushToZero | denormalsAreZero);
#elif defined(__aarch64__)
        std::uint64_t mode;
        asm volatile("mrs %0, fpcr" : "=r"(mode));
        savedMode = mode;
        mode |= flushToZeroArm;
        asm volatile("msr fpcr, %0" : : "r"(mode));
#endif
    }

    ~ScopedDenormalFlush()
    {
#if defined(__SSE__) || defined(__x86_64__)
        _mm_setcsr (savedMode);
#elif defined(__aarch64__)
        std::uint64_t mode = savedMode;
        asm volatile("msr fpcr, %0" : : "r"(mode));
#endif
    }

    ScopedDenormalFlush (const ScopedDenormalFlush&) = delete;
    ScopedDenormalFlush& operator= (const ScopedDenormalFlush&) = delete;

private:
#if defined(__SSE__) || defined(__x86_64__)
    static constexpr unsigned flushToZero = 0x8000;
    static constexpr unsigned denormalsAreZero = 0x0040;
    unsigned savedMode = 0;
#elif defined(__aarch64__)
    static constexpr std::uint64_t flushToZeroArm = std::uint64_t (1) << 24;
    std::uint64_t savedMode = 0;
#endif
};
