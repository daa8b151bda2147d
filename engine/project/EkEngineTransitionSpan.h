#pragma once

#include <algorithm>
#include <cstdint>

// The span the engine draws a transition over on the cut between a source
// clip [sourceIn, sourceOut) and the clip after it [destinationIn,
// destinationOut): half a duration either side of the cut, starting no
// earlier than the previous transition on the track ended nor before the
// source clip, ending no later than the destination clip.
struct SEkEngineTransitionSpan {
    int64_t start;
    int64_t end;
};

inline SEkEngineTransitionSpan EkEngineTransitionSpan(int64_t sourceIn, int64_t sourceOut,
                                                      int64_t destinationIn, int64_t destinationOut,
                                                      int64_t half, int64_t previousEnd)
{
    return {std::max({sourceOut - half, previousEnd, sourceIn}),
            std::min(destinationOut, destinationIn + half)};
}
