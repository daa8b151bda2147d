#pragma once

#include <cstddef>

// Counts the C allocator's blocks of the calling thread while an instance
// lives (the test program wraps malloc; see its CMakeLists.txt).
class XraMallocCounter {
public:
    XraMallocCounter();
    ~XraMallocCounter();
    // The sizes asked for since construction, in order.
    size_t count() const;
    size_t size(size_t index) const;
};
