/*
 * Brings positions outside a file back into it, by clamping or wrapping.
 */
#include "engine/streaming/source/EkClipFilePositions.h"

#include <algorithm>

int64_t EkClampFilePosition(int64_t position, int64_t last)
{
    return std::max<int64_t>(0, std::min(position, last));
}

int64_t EkWrapFilePosition(int64_t position, int64_t duration)
{
    if (duration <= 0)
        return 0;
    // With a duration of 1000, 2500 gives 500 and -20 gives 0.
    return std::max<int64_t>(0, position) % duration;
}
