#pragma once

#include "engine/core/kernel/EkEvent.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"

#include <cstdint>

// 2006: how long a capture has been recording, with the time it started.
class CEkStreamingCaptureRecordingDurationEvent : public CEkEvent {
public:
    CEkStreamingCaptureRecordingDurationEvent(int32_t deviceIndex, int64_t duration,
                                              int64_t startTime)
        : CEkEvent(EkStreamingCaptureRecordingDurationEventType), deviceIndex(deviceIndex),
          duration(duration), startTime(startTime)
    {
    }
    const int32_t deviceIndex;
    const int64_t duration;
    const int64_t startTime;
};
