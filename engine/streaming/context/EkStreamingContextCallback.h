#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>

class CEkProjTimeline;
struct IEkVideoFrame;

// How the streaming context reports to the application, on the GUI thread
// only. The engine's reports arrive here with the project timeline in place
// of the engine timeline id.
class IEkStreamingContextCallback {
public:
    virtual ~IEkStreamingContextCallback() = default;

    virtual void onPlaybackPreloadingCompletion(CEkProjTimeline* timeline) = 0;
    // Null when the frame belongs to no timeline of the context.
    virtual void onFirstVideoFramePresented(CEkProjTimeline* timeline) = 0;
    virtual void onPlaybackTimelinePosition(CEkProjTimeline* timeline, int64_t position) = 0;
    virtual void onPlaybackStopped(CEkProjTimeline* timeline) = 0;
    virtual void onPlaybackEOF(CEkProjTimeline* timeline) = 0;
    // 0 to 100.
    virtual void onCompileProgress(CEkProjTimeline* timeline, int32_t progress) = 0;
    virtual void onCompileFloatProgress(CEkProjTimeline* timeline, float progress) = 0;
    // resultCode 0 when the export is complete at the destination; otherwise
    // what stopped it, the destination left as it was and what was written
    // kept beside it as "name.incomplete.ext". For 4 (a source file could
    // not be read) the error text is that file's path.
    virtual void onCompileCompleted(CEkProjTimeline* timeline, bool flag, int32_t resultCode,
                                    const CEkString& errorText, int32_t value) = 0;
    virtual void onStreamingEngineStateChanged(uint32_t state) = 0;
    // The timeline may be null.
    virtual void onPlaybackException(CEkProjTimeline* timeline, int32_t code,
                                     const CEkString& text) = 0;
    virtual void onStreamingError(int32_t type, const CEkString& path) = 0;
    // A warning: the video file at the path holds pictures only up to the
    // file time reached (microseconds), short of the duration its header
    // declares. The clip ends there; an export of the timeline ends where
    // the remaining content does. Does nothing unless overridden.
    virtual void onSourceShortfall(CEkProjTimeline*, const CEkString&, int64_t) {}
    // video: true for a late video frame, false for late audio.
    virtual void onPlaybackDelayed(CEkProjTimeline* timeline, int64_t milliseconds, bool video) = 0;
    virtual void onSeekingTimelinePosition(CEkProjTimeline* timeline, int64_t streamTime) = 0;
    virtual void onAudioOutputLevels(CEkProjTimeline* timeline, double leftLevel, double rightLevel,
                                     int64_t streamTime) = 0;
    virtual void onCaptureDeviceCapsReady(int32_t deviceIndex) = 0;
    virtual void onCaptureDeviceAutoFocusComplete(int32_t deviceIndex, bool succeeded) = 0;
    // A capture recording started.
    virtual void onCaptureDeviceNotice(int32_t deviceIndex) = 0;
    virtual void onCaptureRecordingDuration(int32_t deviceIndex, int64_t duration,
                                            int64_t startTime) = 0;
    virtual void onCaptureRecordingFinished(int32_t deviceIndex) = 0;
    virtual void onCaptureRecordingError(int32_t deviceIndex) = 0;
    // The host copy of a captured frame, on the capture grabber's thread.
    virtual void onCapturedVideoFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp) = 0;
};

// Does nothing on every report: applications override what they need.
class CEkDummyStreamingContextCallback : public IEkStreamingContextCallback {
public:
    void onPlaybackPreloadingCompletion(CEkProjTimeline*) override {}
    void onFirstVideoFramePresented(CEkProjTimeline*) override {}
    void onPlaybackTimelinePosition(CEkProjTimeline*, int64_t) override {}
    void onPlaybackStopped(CEkProjTimeline*) override {}
    void onPlaybackEOF(CEkProjTimeline*) override {}
    void onCompileProgress(CEkProjTimeline*, int32_t) override {}
    void onCompileFloatProgress(CEkProjTimeline*, float) override {}
    void onCompileCompleted(CEkProjTimeline*, bool, int32_t, const CEkString&, int32_t) override {}
    void onStreamingEngineStateChanged(uint32_t) override {}
    void onPlaybackException(CEkProjTimeline*, int32_t, const CEkString&) override {}
    void onStreamingError(int32_t, const CEkString&) override {}
    void onPlaybackDelayed(CEkProjTimeline*, int64_t, bool) override {}
    void onSeekingTimelinePosition(CEkProjTimeline*, int64_t) override {}
    void onAudioOutputLevels(CEkProjTimeline*, double, double, int64_t) override {}
    void onCaptureDeviceCapsReady(int32_t) override {}
    void onCaptureDeviceAutoFocusComplete(int32_t, bool) override {}
    void onCaptureDeviceNotice(int32_t) override {}
    void onCaptureRecordingDuration(int32_t, int64_t, int64_t) override {}
    void onCaptureRecordingFinished(int32_t) override {}
    void onCaptureRecordingError(int32_t) override {}
    void onCapturedVideoFrameGrabbed(IEkVideoFrame*, int64_t) override {}
};
