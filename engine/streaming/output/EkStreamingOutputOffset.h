#pragma once

#include <cstdint>

// The audio and video outputs keep one presentation offset between a frame's
// relative time and the clock: both start it here, and whichever of them runs
// late raises it by its delay and this margin.
constexpr int64_t kStreamingInitialOffset = 300;
constexpr int64_t kStreamingLateMargin = 50;
