#pragma once

#include "engine/core/kernel/EkEvent.h"
#include "engine/media/capture/EkCaptureDeviceCaps.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"

// 2003 from the video source: what the capture device that just started its
// preview can do.
class CEkStreamingCaptureDeviceCapsEvent : public CEkEvent {
public:
    CEkStreamingCaptureDeviceCapsEvent(int32_t deviceIndex, SEkCaptureDeviceCaps caps)
        : CEkEvent(EkStreamingCaptureDeviceCapsEventType), deviceIndex(deviceIndex),
          caps(std::move(caps))
    {
    }
    const int32_t deviceIndex;
    const SEkCaptureDeviceCaps caps;
};
