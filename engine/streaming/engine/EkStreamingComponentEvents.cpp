#include "engine/streaming/engine/EkStreamingComponentEvents.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/frames/EkTimeRemap.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"

CEkPlaybackStartEvent::CEkPlaybackStartEvent(uint16_t type, const SEkPlaybackStart& start)
    : CEkEvent(type), start(start)
{
    if (start.timeMap)
        start.timeMap->addRef();
}

CEkPlaybackStartEvent::~CEkPlaybackStartEvent()
{
    if (start.timeMap)
        start.timeMap->release();
}

CEkPlaybackPreloadingCompletionEvent::CEkPlaybackPreloadingCompletionEvent(
    const SEkPlaybackStart& start)
    : CEkPlaybackStartEvent(EkPlaybackPreloadingCompletionEventType, start)
{
}

CEkVideoProcessorCleanupEffectContextEvent::CEkVideoProcessorCleanupEffectContextEvent(
    IEkEffectContext* context, bool cachesOnly)
    : CEkEvent(EkVideoProcessorCleanupEffectContextEventType), context(context),
      cachesOnly(cachesOnly)
{
    context->AddRef();
}

CEkVideoProcessorCleanupEffectContextEvent::~CEkVideoProcessorCleanupEffectContextEvent()
{
    context->Release();
}

CEkFileWriterVideoFrameEvent::CEkFileWriterVideoFrameEvent(IEkVideoFrame* frame, int64_t time)
    : CEkEvent(EkFileWriterVideoFrameEventType), frame(frame), time(time)
{
    frame->AddRef();
}

CEkFileWriterVideoFrameEvent::~CEkFileWriterVideoFrameEvent()
{
    frame->Release();
}

CEkFileWriterAudioSamplesEvent::CEkFileWriterAudioSamplesEvent(IEkAudioSamples* samples,
                                                               int64_t time)
    : CEkEvent(EkFileWriterAudioSamplesEventType), samples(samples), time(time)
{
    samples->AddRef();
}

CEkFileWriterAudioSamplesEvent::~CEkFileWriterAudioSamplesEvent()
{
    samples->Release();
}
