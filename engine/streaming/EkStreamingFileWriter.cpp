/*
 * Passes export requests to the writer's thread as posted events, while one atomic flag, shared
 * between the threads, says whether audio is taken.
 */
#include "engine/streaming/EkStreamingFileWriter.h"

#include "engine/media/EkFrameSizeHelpers.h"
#include "engine/streaming/EkStreamingEngine.h"

#include "engine/streaming/EkStreamingComponentEvents.h"

CEkStreamingFileWriter::CEkStreamingFileWriter(CEkStreamingEngine* engine,
                                               EkGLContextParamsPtr glParams)
    : CEkStreamingGpuComponent(engine, "file writer", std::move(glParams), EkFramePoolFileWriter,
                               false)
{
}

void CEkStreamingFileWriter::postStart(const SEkFileWriterStart& start)
{
    // Cleared before the post. In the other order the thread could handle the start first, and
    // this write would then leave audio refused.
    if (start.flags & kHoldAudioUntilStarted)
        m_takesAudio = false;
    postEvent(this, new CEkFileWriterStartEvent(start));
}

void CEkStreamingFileWriter::postFlush()
{
    postEvent(this, new CEkEvent(EkFileWriterFlushEventType));
}

void CEkStreamingFileWriter::componentEvent(CEkEvent* event)
{
    if (event->type() == EkFileWriterStartEventType)
        m_takesAudio = true;
}
