#pragma once

// Which sanitizer owns the C library's allocator and mutex functions in this build, for the test
// hooks that count them. GCC says so with __SANITIZE_*__, clang with __has_feature.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QM_THREAD_SANITIZER 1
#endif
#if __has_feature(address_sanitizer)
#define QM_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QM_THREAD_SANITIZER 1
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QM_ADDRESS_SANITIZER 1
#endif
#if defined(QM_THREAD_SANITIZER) || defined(QM_ADDRESS_SANITIZER)
#define QM_SANITIZER_OWNS_LIBC 1
#endif
