#pragma once

#include <cstdint>
#include <limits>

// Hands out the counter's value as a task id; the counter then grows by one
// and starts again at 1 after the largest id. Ids are never 0.
inline int64_t EkTakeTaskId(int64_t* counter)
{
    const int64_t id = *counter;
    *counter = id == std::numeric_limits<int64_t>::max() ? 1 : id + 1;
    return id;
}
