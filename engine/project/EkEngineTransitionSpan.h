#pragma once

#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTrack.h"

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

// The span of the transition on the cut after the track's clip at the index.
inline SEkEngineTransitionSpan EkEngineTransitionSpan(const CEkProjTrack& track,
                                                      int sourceClipIndex, int64_t half,
                                                      int64_t previousEnd)
{
    const CEkProjClip* source = track.getClipByIndex(sourceClipIndex);
    const CEkProjClip* destination = track.getClipByIndex(sourceClipIndex + 1);
    return EkEngineTransitionSpan(source->getInPoint(), source->getOutPoint(),
                                  destination->getInPoint(), destination->getOutPoint(), half,
                                  previousEnd);
}
