/*
 * Keeps the ownership rules of the objects that carry frames and render requests to the video
 * processor. An event owns its payload until a take method swaps the pointer for null, so the
 * destructor gives back only what nobody took and an event that is never handled leaks nothing. A
 * request in turn holds a reference to its timeline until it is destroyed.
 */
#include "engine/streaming/processor/EkStreamingVideoProcessorEvents.h"

#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/processor/EkStreamingVideoFrameInfo.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include <utility>

CEkVideoProcessorNotifyFrameEvent::CEkVideoProcessorNotifyFrameEvent(
    IEkVideoFrame* frame, int64_t streamingNumber, int64_t clipTime, int64_t outputTime,
    CEkSourceVideoFrameDesc* description)
    : CEkEvent(EkVideoProcessorNotifyFrameEventType), streamingNumber(streamingNumber),
      clipTime(clipTime), outputTime(outputTime), description(description), m_frame(frame)
{
    // The event adds references of its own, so the caller still has to release its own; frame and
    // description may each be null.
    if (m_frame)
        m_frame->AddRef();
    if (description)
        description->addRef();
}

CEkVideoProcessorNotifyFrameEvent::~CEkVideoProcessorNotifyFrameEvent()
{
    if (m_frame)
        m_frame->Release();
    if (description)
        description->release();
}

IEkVideoFrame* CEkVideoProcessorNotifyFrameEvent::takeFrame()
{
    return std::exchange(m_frame, nullptr);
}

CEkVideoProcessorStreamingOperationEvent::CEkVideoProcessorStreamingOperationEvent(
    SEkStreamingOperation* request)
    : CEkEvent(EkVideoProcessorStreamingOperationEventType), m_request(request)
{
}

CEkVideoProcessorStreamingOperationEvent::~CEkVideoProcessorStreamingOperationEvent()
{
    delete m_request;
}

SEkStreamingOperation* CEkVideoProcessorStreamingOperationEvent::takeRequest()
{
    return std::exchange(m_request, nullptr);
}

SEkStreamingOperation::~SEkStreamingOperation()
{
    setTimeline(nullptr);
}

void SEkStreamingOperation::setTimeline(CEkStreamingTimeline* newTimeline)
{
    // The new timeline is referenced before the old one is released, so setting the same timeline
    // again cannot drop its last reference.
    if (newTimeline)
        newTimeline->addRef();
    if (timeline)
        timeline->release();
    timeline = newTimeline;
}

CEkStreamingVideoFrameInfo::CEkStreamingVideoFrameInfo(const float* source)
{
    // Copies the values, so the source must hold kValueCount floats but need not outlive this
    // object.
    for (int i = 0; i < kValueCount; ++i)
        values[i] = source[i];
}
