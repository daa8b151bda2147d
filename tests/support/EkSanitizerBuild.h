#pragma once

// Which sanitizer, if any, this test program was built with. Sanitizers that
// replace malloc keep their own heap: what a test reads from glibc's heap
// (mallinfo2, mallopt limits, an interposed malloc) tells nothing about the
// memory the program really uses. gcc names the sanitizer with a macro,
// clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define EK_TEST_SANITIZER "AddressSanitizer"
#define EK_TEST_ADDRESS_SANITIZER
#elif defined(__SANITIZE_THREAD__)
#define EK_TEST_SANITIZER "ThreadSanitizer"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EK_TEST_SANITIZER "AddressSanitizer"
#define EK_TEST_ADDRESS_SANITIZER
#elif __has_feature(thread_sanitizer)
#define EK_TEST_SANITIZER "ThreadSanitizer"
#elif __has_feature(memory_sanitizer)
#define EK_TEST_SANITIZER "MemorySanitizer"
#endif
#endif

// The sanitizer's name for skip messages; empty in a plain build.
constexpr const char* EkTestSanitizerName()
{
#ifdef EK_TEST_SANITIZER
    return EK_TEST_SANITIZER;
#else
    return "";
#endif
}

constexpr bool EkTestRunsUnderSanitizer()
{
    return EkTestSanitizerName()[0] != '\0';
}

// False under every sanitizer above: each brings an allocator of its own.
constexpr bool EkTestAllocatorIsObservable()
{
    return !EkTestRunsUnderSanitizer();
}
