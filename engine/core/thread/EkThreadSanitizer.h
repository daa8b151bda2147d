#pragma once

// Tells ThreadSanitizer about orderings it cannot see: locks and hand-overs
// that happen inside the toolkit's libraries, which are not built with the
// sanitizer. Without the sanitizer every call compiles to nothing. gcc names
// the sanitizer with a macro, clang with __has_feature.
#if defined(__SANITIZE_THREAD__)
#define EK_THREAD_SANITIZER
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define EK_THREAD_SANITIZER
#endif
#endif

#ifdef EK_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

// What one thread wrote before releasing `address` is seen by the thread
// that acquires it afterwards.
inline void EkThreadSanitizerRelease([[maybe_unused]] const void* address)
{
#ifdef EK_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(address));
#endif
}

inline void EkThreadSanitizerAcquire([[maybe_unused]] const void* address)
{
#ifdef EK_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(address));
#endif
}

// A lock at `lock` taken and given back around the real locking calls,
// shared (`write` false) or exclusive. The sanitizer ignores what the real
// calls do in between, so their atomics and futexes add no noise.
inline void EkThreadSanitizerBeforeLock([[maybe_unused]] const void* lock,
                                        [[maybe_unused]] bool write)
{
#ifdef EK_THREAD_SANITIZER
    __tsan_mutex_pre_lock(const_cast<void*>(lock), write ? 0u : __tsan_mutex_read_lock);
#endif
}

inline void EkThreadSanitizerAfterLock([[maybe_unused]] const void* lock,
                                       [[maybe_unused]] bool write)
{
#ifdef EK_THREAD_SANITIZER
    __tsan_mutex_post_lock(const_cast<void*>(lock), write ? 0u : __tsan_mutex_read_lock, 0);
#endif
}

inline void EkThreadSanitizerBeforeUnlock([[maybe_unused]] const void* lock,
                                          [[maybe_unused]] bool write)
{
#ifdef EK_THREAD_SANITIZER
    __tsan_mutex_pre_unlock(const_cast<void*>(lock), write ? 0u : __tsan_mutex_read_lock);
#endif
}

inline void EkThreadSanitizerAfterUnlock([[maybe_unused]] const void* lock,
                                         [[maybe_unused]] bool write)
{
#ifdef EK_THREAD_SANITIZER
    __tsan_mutex_post_unlock(const_cast<void*>(lock), write ? 0u : __tsan_mutex_read_lock);
#endif
}
