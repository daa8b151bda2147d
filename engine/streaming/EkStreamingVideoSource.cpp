/*
 * Sets up the GPU component with the video source's frame pool; its last argument is true if the
 * engine has the playback depth flag at construction, and later flag changes do not alter it.
 */
#include "engine/streaming/EkStreamingVideoSource.h"

#include "engine/media/EkFrameSizeHelpers.h"
#include "engine/streaming/EkStreamingEngine.h"

CEkStreamingVideoSource::CEkStreamingVideoSource(CEkStreamingEngine* engine,
                                                 EkGLContextParamsPtr glParams)
    : CEkStreamingGpuComponent(engine, "video source", std::move(glParams), EkFramePoolVideoSource,
                               (engine->flags() & EkEngineFlagPlaybackDepth3) != 0)
{
}

void CEkStreamingVideoSource::seekTimeline(uint32_t, int64_t, uint32_t, const SEkVideoResolution&,
                                           uint32_t)
{
}
