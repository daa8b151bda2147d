#pragma once

// Which sanitizer, if any, this test program was built with. A sanitizer
// brings an allocator and address-space reservations of its own, so a test
// that watches the heap or limits the address space learns nothing under it.
// gcc names the sanitizer with a macro, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define EK_TEST_SANITIZER "AddressSanitizer"
#elif defined(__SANITIZE_THREAD__)
#define EK_TEST_SANITIZER "ThreadSanitizer"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EK_TEST_SANITIZER "AddressSanitizer"
#elif __has_feature(thread_sanitizer)
#define EK_TEST_SANITIZER "ThreadSanitizer"
#elif __has_feature(memory_sanitizer)
#define EK_TEST_SANITIZER "MemorySanitizer"
#endif
#endif

// The sanitizer's name for skip messages; empty in a plain build.
inline const char* EkTestSanitizerName()
{
#ifdef EK_TEST_SANITIZER
    return EK_TEST_SANITIZER;
#else
    return "";
#endif
}

// False under every sanitizer above: each replaces the allocator.
inline bool EkTestAllocatorIsObservable()
{
    return EkTestSanitizerName()[0] == '\0';
}
