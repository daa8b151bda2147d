#pragma once

#include <cstdint>

// The position in [0, last], for clips that stop at an end of their file.
int64_t EkClampFilePosition(int64_t position, int64_t last);
// Repeat mode 2 loops the file: the position modulo its duration (negative
// positions read its start). A file without a known length (duration 0 or
// less) stays at its start instead of wrapping.
int64_t EkWrapFilePosition(int64_t position, int64_t duration);
