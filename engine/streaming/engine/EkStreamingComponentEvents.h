#pragma once

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/project/EkTimelineSettings.h"

#include <cstddef>
#include <cstdint>

class CEkTimeRemap;
struct IEkAudioSamples;
struct IEkEffectContext;
struct IEkVideoFrame;

// Events the engine and its state manager post to the components. The same
// id may mean different things to different receivers.
enum EkStreamingComponentEventType : uint16_t {
    // Video source, video processor and file writer: set up on the
    // component's own thread.
    EkComponentInitialiseEventType = 1000,
    // Audio source after its thread starts; it has nothing to set up.
    EkAudioSourceInitialiseEventType = 1001,
    EkVideoProcessorPreloadEventType = 1001,
    EkFileWriterStartEventType = 1001,
    EkFileWriterVideoFrameEventType = 1002,
    EkFileWriterAudioSamplesEventType = 1003,
    EkVideoProcessorStartEventType = 1002,
    EkAudioSourceStartPlaybackEventType = 1002,
    // Posted by the audio source to itself.
    EkAudioSourceNextBlockEventType = 1003,
    EkAudioSourceNextSamplesEventType = 1004,
    EkFileWriterFlushEventType = 1004,
    EkVideoProcessorEndOfStreamEventType = 1005,
    EkFileWriterAudioEndEventType = 1005,
    // Posted by the file writer to itself: a source failed while compiling.
    EkFileWriterSourceFailureEventType = 1006,
    // A source's content ends before the end of the export.
    EkFileWriterInputEndEventType = 1007,
    // Posted by the file writer to itself: a frame could not be made.
    EkFileWriterFrameFailureEventType = 1008,
    EkVideoProcessorCleanupEffectContextEventType = 1006,
    EkVideoSourceStartPlaybackEventType = 1011,
    EkVideoSourcePauseEventType = 1012,
    EkVideoSourceResumeEventType = 1013,
    // Posted by the video source to itself.
    EkVideoSourceSeekEventType = 1014,
    EkVideoSourcePlaybackStepEventType = 1015,
    EkVideoSourceNextFrameEventType = 1016,
    EkVideoSourceOutputDelayEventType = 1022,
};

// 1016 to the video source: the next frame may be made. Posted for every
// frame of a playback, so the storage of delivered ones serves the next.
class CEkVideoSourceNextFrameEvent final : public CEkEvent {
public:
    CEkVideoSourceNextFrameEvent() : CEkEvent(EkVideoSourceNextFrameEventType) {}

    static void* operator new(size_t size);
    static void operator delete(void* block) noexcept;
};

// What a playback start carries to the video source and, after a preload,
// back to the engine.
struct SEkPlaybackStart {
    uint32_t timelineId = 0;
    int64_t start = 0;
    int64_t end = 0;
    uint32_t targetId = 0;
    SEkVideoResolution resolution;
    // Counted while a start holds it; may be null.
    CEkTimeRemap* timeMap = nullptr;
    uint32_t flags = 0;
};

// Holds a counted reference to the start's time map for the event's life.
class CEkPlaybackStartEvent : public CEkEvent {
public:
    CEkPlaybackStartEvent(uint16_t type, const SEkPlaybackStart& start);
    ~CEkPlaybackStartEvent() override;
    const SEkPlaybackStart start;
};

// 1001 to the video processor: preload the effects, then report 2005.
class CEkVideoProcessorPlaybackPreloadingEvent : public CEkPlaybackStartEvent {
public:
    explicit CEkVideoProcessorPlaybackPreloadingEvent(const SEkPlaybackStart& start)
        : CEkPlaybackStartEvent(EkVideoProcessorPreloadEventType, start)
    {
    }
};

// 2005 from the video processor when its preload is done.
class CEkPlaybackPreloadingCompletionEvent : public CEkPlaybackStartEvent {
public:
    explicit CEkPlaybackPreloadingCompletionEvent(const SEkPlaybackStart& start);
};

// 1011 to the video source. An export names its own frame rate and flags.
class CEkVideoSourceStartPlaybackEvent : public CEkPlaybackStartEvent {
public:
    CEkVideoSourceStartPlaybackEvent(const SEkPlaybackStart& start, const SEkRational& frameRate)
        : CEkPlaybackStartEvent(EkVideoSourceStartPlaybackEventType, start), frameRate(frameRate)
    {
    }
    const SEkRational frameRate;
};

// 1022 to the video source: output is late by `delay` at `outputTime`
// (microseconds), so playback frames that would come too late are skipped.
class CEkVideoSourceVideoOutputDelayEvent : public CEkEvent {
public:
    CEkVideoSourceVideoOutputDelayEvent(int64_t delay, int64_t outputTime)
        : CEkEvent(EkVideoSourceOutputDelayEventType), delay(delay), outputTime(outputTime)
    {
    }
    const int64_t delay;
    const int64_t outputTime;
};

// 1002 to the audio source.
class CEkAudioSourceStartPlaybackEvent : public CEkEvent {
public:
    CEkAudioSourceStartPlaybackEvent(uint32_t timelineId, int64_t start, int64_t end)
        : CEkEvent(EkAudioSourceStartPlaybackEventType), timelineId(timelineId), start(start),
          end(end)
    {
    }
    const uint32_t timelineId;
    const int64_t start;
    const int64_t end;
};

// What an export asks of the file writer.
struct SEkFileWriterStart {
    CEkString path;
    int64_t start = 0;
    // -1: none.
    int64_t end = -1;
    SEkVideoResolution resolution;
    SEkRational frameRate{25, 1};
    SEkAudioResolution audio;
    EkVariantMap configuration;
    uint32_t flags = 0;
};

// 1001 to the file writer.
class CEkFileWriterStartEvent : public CEkEvent {
public:
    explicit CEkFileWriterStartEvent(const SEkFileWriterStart& start)
        : CEkEvent(EkFileWriterStartEventType), start(start)
    {
    }
    const SEkFileWriterStart start;
};

// 1002 (video frame) and 1003 (audio buffer) to the file writer, holding a
// reference to the item; the time is the item's stream time.
class CEkFileWriterVideoFrameEvent : public CEkEvent {
public:
    CEkFileWriterVideoFrameEvent(IEkVideoFrame* frame, int64_t time);
    ~CEkFileWriterVideoFrameEvent() override;
    IEkVideoFrame* const frame;
    const int64_t time;
};

class CEkFileWriterAudioSamplesEvent : public CEkEvent {
public:
    CEkFileWriterAudioSamplesEvent(IEkAudioSamples* samples, int64_t time);
    ~CEkFileWriterAudioSamplesEvent() override;
    IEkAudioSamples* const samples;
    const int64_t time;
};

// 1006 (source failure, with the file that failed), 1007 (the stream time
// where the sources' content ends) and 1008 (a frame of the file's clip that
// could not be made) to the file writer.
class CEkFileWriterSourceEvent : public CEkEvent {
public:
    CEkFileWriterSourceEvent(int32_t type, const CEkString& path, int64_t time)
        : CEkEvent(type), path(path), time(time)
    {
    }
    const CEkString path;
    const int64_t time;
};

// 1006 to the video processor: an effect context frees its resources (or
// only its caches) on the thread that made them. Holds a reference.
class CEkVideoProcessorCleanupEffectContextEvent : public CEkEvent {
public:
    CEkVideoProcessorCleanupEffectContextEvent(IEkEffectContext* context, bool cachesOnly);
    ~CEkVideoProcessorCleanupEffectContextEvent() override;
    IEkEffectContext* const context;
    const bool cachesOnly;
};
