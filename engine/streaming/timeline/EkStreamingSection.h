#pragma once

#include <cstdint>
#include <vector>

class CEkStreamingClip;

// A stretch of the timeline over which the same clips are in force.
struct CEkStreamingSection {
    int64_t start = 0;
    // Exclusive.
    int64_t end = 0;
    // In track order.
    std::vector<CEkStreamingClip*> clips;
    // 1 when every pair of A/B tracks is inside a transition whose top one
    // asks for pair mode; always 0 for audio.
    uint8_t pairMode = 0;
};
