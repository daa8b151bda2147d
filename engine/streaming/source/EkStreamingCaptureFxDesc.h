#pragma once

#include "engine/core/EkRefCountedObjBase.h"
#include "engine/core/EkString.h"

#include <cstdint>
#include <vector>

// What the capture pseudo timeline shows besides the captured picture: clips
// played over it (the first list, on a track after the capture track) and
// under it (the second list, on a track before it), each clip after the
// other from the capture's start, the last one lasting to the timeline's end.
// The source sets the time range and the current time as it builds and
// plays the timeline.
class CEkStreamingCaptureFxDesc : public CEkRefCountedObjBase {
public:
    struct SClip {
        CEkString path;
        int64_t duration = 0;
    };

    std::vector<SClip> overlayClips;
    std::vector<SClip> underlayClips;
    int64_t rangeStart = 0;
    int64_t rangeEnd = 0;
    int64_t currentTime = 0;
};
