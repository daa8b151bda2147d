#include "engine/streaming/EkStreamingVideoSource.h"

CEkStreamingVideoSource::CEkStreamingVideoSource(CEkStreamingEngine* engine,
                                                 EkGLContextParamsPtr glParams)
    : CEkStreamingGpuComponent(engine, "video source", std::move(glParams))
{
}

void CEkStreamingVideoSource::seekTimeline(uint32_t, int64_t, uint32_t, const SEkVideoResolution&,
                                           uint32_t)
{
}
