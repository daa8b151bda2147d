#pragma once

#include <cstdint>

// Timeline, clip and stream times are counted in microseconds.
inline constexpr int64_t kSecond = 1000000;
