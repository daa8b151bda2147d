#pragma once

#include <cstdlib>

// A property every input must keep: a failure aborts, so that the fuzzer
// keeps the input and the replay test fails.
inline void EkFuzzCheck(bool condition)
{
    if (!condition)
        std::abort();
}
