#pragma once

#include "engine/streaming/EkStreamingComponent.h"

// The video source on "Video Source Thread": reads the clips' frames for
// each output frame with a video credit and hands them through the engine to
// the video processor. Its reading, playback and seek work come with the
// source's own pieces; here it sets up, takes its requests and stops.
class CEkStreamingVideoSource : public CEkStreamingGpuComponent,
                                public IEkStreamingVideoSourceComponent {
public:
    CEkStreamingVideoSource(CEkStreamingEngine* engine, EkGLContextParamsPtr glParams);

    // The interrupt request: raised while the state manager stops the source.
    void setFlag(bool interrupt) { setStopFlag(interrupt); }
    void seekTimeline(uint32_t timelineId, int64_t time, uint32_t targetId,
                      const SEkVideoResolution& resolution, uint32_t seekFlags) override;
};
