#pragma once

#include "engine/core/kernel/EkEvent.h"

#include <cstdint>

class CEkSourceVideoFrameDesc;
struct IEkVideoFrame;
struct SEkStreamingOperation;

// Events only the video processor receives, besides those in
// EkStreamingComponentEvents.h.
enum EkVideoProcessorEventType : uint16_t {
    EkVideoProcessorNotifyFrameEventType = 1003,
    EkVideoProcessorStreamingOperationEventType = 1004,
    EkVideoProcessorWarmUpEventType = 1007,
    EkVideoProcessorNotifyTimelineEventType = 1008,
};

// 1003: one decoded clip frame (or none) of an output frame. Holds a
// reference to the frame and the description until someone takes them.
class CEkVideoProcessorNotifyFrameEvent : public CEkEvent {
public:
    CEkVideoProcessorNotifyFrameEvent(IEkVideoFrame* frame, int64_t streamingNumber,
                                      int64_t clipTime, int64_t outputTime,
                                      CEkSourceVideoFrameDesc* description);
    ~CEkVideoProcessorNotifyFrameEvent() override;

    // The frame with the event's reference; the event keeps none.
    IEkVideoFrame* takeFrame();

    const int64_t streamingNumber;
    // The frame's time in its own timeline.
    const int64_t clipTime;
    // The time of the output frame it belongs to.
    const int64_t outputTime;
    CEkSourceVideoFrameDesc* const description;

private:
    IEkVideoFrame* m_frame;
};

// 1004: a timeline to render for an output frame; owns the request until
// someone takes it.
class CEkVideoProcessorStreamingOperationEvent : public CEkEvent {
public:
    explicit CEkVideoProcessorStreamingOperationEvent(SEkStreamingOperation* request);
    ~CEkVideoProcessorStreamingOperationEvent() override;

    SEkStreamingOperation* takeRequest();

private:
    SEkStreamingOperation* m_request;
};

// 1008: the graph of a nested timeline belongs under the nested clip's
// track of its parent's graph.
class CEkVideoProcessorNotifyTimelineEvent : public CEkEvent {
public:
    CEkVideoProcessorNotifyTimelineEvent(int64_t streamingNumber, int64_t parentSequence,
                                         int64_t childSequence, int32_t trackIndex)
        : CEkEvent(EkVideoProcessorNotifyTimelineEventType), streamingNumber(streamingNumber),
          parentSequence(parentSequence), childSequence(childSequence), trackIndex(trackIndex)
    {
    }

    const int64_t streamingNumber;
    const int64_t parentSequence;
    const int64_t childSequence;
    const int32_t trackIndex;
};
