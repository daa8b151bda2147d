// The engine's reports, passed on to the application's callback with the
// project timeline in place of the engine timeline id. Reports about a
// timeline the table does not hold are dropped, except the first frame and
// playback exceptions, which go on with a null timeline.
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"

// Answers null both when no callback is set and when the table does not know the id. One test of
// the result therefore covers both cases, and callers may use m_callback straight after it without
// a check of their own.
CEkProjTimeline* CEkStreamingContext::reportedTimeline(uint32_t timelineId) const
{
    return m_callback ? findTimelineOfEngineId(timelineId) : nullptr;
}

// The pattern for reports that need a timeline: the lookup runs once, inside the condition, and
// the application is called only with a non-null timeline. A report that arrives after its
// timeline has left the table ends here without a message.
void CEkStreamingContext::onPlaybackPreloadingCompletion(uint32_t timelineId)
{
    if (CEkProjTimeline* timeline = reportedTimeline(timelineId))
        m_callback->onPlaybackPreloadingCompletion(timeline);
}

// Tests m_callback itself instead of using reportedTimeline, because a null timeline is a valid
// answer here and must not suppress the report.
void CEkStreamingContext::onFirstVideoFramePresented(uint32_t timelineId)
{
    if (m_callback)
        m_callback->onFirstVideoFramePresented(findTimelineOfEngineId(timelineId));
}

void CEkStreamingContext::onPlaybackTimelinePosition(uint32_t timelineId, int64_t position)
{
    if (CEkProjTimeline* timeline = reportedTimeline(timelineId))
        m_callback->onPlaybackTimelinePosition(timeline, position);
}

void CEkStreamingContext::onPlaybackStopped(uint32_t timelineId)
{
    if (CEkProjTimeline* timeline = reportedTimeline(timelineId))
        m_callback->onPlaybackStopped(timeline);
}

void CEkStreamingContext::onPlaybackEOF(uint32_t timelineId)
{
    if (CEkProjTimeline* timeline = reportedTimeline(timelineId))
        m_callback->onPlaybackEOF(timeline);
}

// Whole-number and float progress are separate reports from the engine. Each is passed on as it
// comes; neither is derived from the other here.
void CEkStreamingContext::onCompileProgress(uint32_t timelineId, int32_t progress)
{
    if (CEkProjTimeline* timeline = reportedTimeline(timelineId))
        m_callback->onCompileProgress(timeline, progress);
}

void CEkStreamingContext::onCompileFloatProgress(uint32_t timelineId, float progress)
{
    if (CEkProjTimeline* timeline = reportedTimeline(timelineId))
        m_callback->onCompileFloatProgress(timeline, progress);
}

// If the timeline has left the table before the export ends, the application gets no completion
// report for it, whatever the result code.
void CEkStreamingContext::onCompileCompleted(uint32_t timelineId, bool flag, int32_t resultCode,
                                             const CEkString& errorText, int32_t value)
{
    if (CEkProjTimeline* timeline = reportedTimeline(timelineId))
        m_callback->onCompileCompleted(timeline, flag, resultCode, errorText, value);
}

// Concerns the engine as a whole, so there is no timeline to look up and the callback is the only
// condition.
void CEkStreamingContext::onStreamingEngineStateChanged(uint32_t state)
{
    if (m_callback)
        m_callback->onStreamingEngineStateChanged(state);
}

// The code and text reach the application even when the id matches no timeline, so an
// implementation must test the timeline before using it.
void CEkStreamingContext::onPlaybackException(uint32_t timelineId, int32_t code,
                                              const CEkString& text)
{
    if (m_callback)
        m_callback->onPlaybackException(findTimelineOfEngineId(timelineId), code, text);
}

void CEkStreamingContext::onStreamingError(int32_t type, const CEkString& path)
{
    if (m_callback)
        m_callback->onStreamingError(type, path);
}

// Also goes on with a null timeline when the id is unknown: the path and the file time reached
// still tell the application which file fell short.
void CEkStreamingContext::onSourceShortfall(uint32_t timelineId, const CEkString& path,
                                            int64_t reached)
{
    if (m_callback)
        m_callback->onSourceShortfall(findTimelineOfEngineId(timelineId), path, reached);
}

void CEkStreamingContext::onPlaybackDelayed(uint32_t timelineId, int64_t milliseconds, bool video)
{
    if (CEkProjTimeline* timeline = reportedTimeline(timelineId))
        m_callback->onPlaybackDelayed(timeline, milliseconds, video);
}

void CEkStreamingContext::onSeekingTimelinePosition(uint32_t timelineId, int64_t streamTime)
{
    if (CEkProjTimeline* timeline = reportedTimeline(timelineId))
        m_callback->onSeekingTimelinePosition(timeline, streamTime);
}

void CEkStreamingContext::onWebWaitingStatus(int32_t, bool)
{
    // The application has no report of web waits.
}

void CEkStreamingContext::onAudioOutputLevels(uint32_t timelineId, double leftLevel,
                                              double rightLevel, int64_t streamTime)
{
    if (CEkProjTimeline* timeline = reportedTimeline(timelineId))
        m_callback->onAudioOutputLevels(timeline, leftLevel, rightLevel, streamTime);
}

// The capabilities that come with the report are not passed on; the application learns only which
// device is ready.
void CEkStreamingContext::onCaptureDeviceCapsReady(int32_t deviceIndex, const SEkCaptureDeviceCaps&)
{
    if (m_callback)
        m_callback->onCaptureDeviceCapsReady(deviceIndex);
}

// The engine reports success first and the device second; the application's method takes them the
// other way round. Both types convert to each other silently, so an unswapped call would still
// compile: success on device 2 would arrive as device 1, succeeded.
void CEkStreamingContext::onCaptureDeviceAutoFocusComplete(bool succeeded, int32_t deviceIndex)
{
    if (m_callback)
        m_callback->onCaptureDeviceAutoFocusComplete(deviceIndex, succeeded);
}

void CEkStreamingContext::onCaptureDeviceNotice(int32_t deviceIndex)
{
    if (m_callback)
        m_callback->onCaptureDeviceNotice(deviceIndex);
}

void CEkStreamingContext::onCaptureRecordingDuration(int32_t deviceIndex, int64_t duration,
                                                     int64_t startTime)
{
    if (m_callback)
        m_callback->onCaptureRecordingDuration(deviceIndex, duration, startTime);
}

void CEkStreamingContext::onCaptureRecordingFinished(int32_t deviceIndex)
{
    if (m_callback)
        m_callback->onCaptureRecordingFinished(deviceIndex);
}

void CEkStreamingContext::onCaptureRecordingError(int32_t deviceIndex)
{
    if (m_callback)
        m_callback->onCaptureRecordingError(deviceIndex);
}

// The frame pointer is handed on as received, with no reference taken or released here.
void CEkStreamingContext::onCapturedVideoFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp)
{
    if (m_callback)
        m_callback->onCapturedVideoFrameGrabbed(frame, timestamp);
}
