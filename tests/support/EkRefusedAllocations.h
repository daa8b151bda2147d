#pragma once

// Included by exactly one source of a test program whose cases ask for
// impossible sizes on purpose: under AddressSanitizer or ThreadSanitizer such
// a request then comes back as null, as it does from glibc, instead of
// aborting the process, so the code's own handling of a refused allocation is
// what gets tested. Each sanitizer reads only its own function.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
