/*
 * Sets up the GPU component with the video processor's frame pool and frees effect contexts'
 * resources when a cleanup event reaches it. The engine's playback depth flag is read once, at
 * construction.
 */
#include "engine/streaming/EkStreamingVideoProcessor.h"

#include "engine/media/EkFrameSizeHelpers.h"
#include "engine/streaming/EkStreamingEngine.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/streaming/EkStreamingComponentEvents.h"

CEkStreamingVideoProcessor::CEkStreamingVideoProcessor(CEkStreamingEngine* engine,
                                                       EkGLContextParamsPtr glParams)
    : CEkStreamingGpuComponent(engine, "video processor", std::move(glParams),
                               EkFramePoolVideoProcessor,
                               (engine->flags() & EkEngineFlagPlaybackDepth3) != 0)
{
}

void CEkStreamingVideoProcessor::componentEvent(CEkEvent* event)
{
    // The type check must come before the cast, which is unchecked and valid for this event alone.
    if (event->type() != EkVideoProcessorCleanupEffectContextEventType)
        return;
    auto* cleanup = static_cast<CEkVideoProcessorCleanupEffectContextEvent*>(event);
    // The event chooses between dropping just the context's caches and releasing its resources.
    if (cleanup->cachesOnly)
        cleanup->context->ClearCachedResources();
    else
        cleanup->context->ReleaseResources();
}
