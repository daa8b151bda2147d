#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>

class CEkStreamingVideoFrameInfo;
struct SEkCaptureDeviceCaps;
struct IEkVideoFrame;

// How the engine reports to the streaming context. Timelines are named by
// engine timeline id. Every operation but onLiveWindowFrame is called on the
// GUI thread.
class IEkStreamingEngineCallback {
public:
    virtual ~IEkStreamingEngineCallback() = default;

    // A frame for the live window of the id, from the output thread (paced
    // playback) or the video processor's thread (unpaced and seek frames).
    // The information may be null.
    virtual void onLiveWindowFrame(IEkVideoFrame* frame, int64_t streamTime, uint32_t liveWindowId,
                                   CEkStreamingVideoFrameInfo* info) = 0;
    virtual void onPlaybackPreloadingCompletion(uint32_t timelineId) = 0;
    virtual void onFirstVideoFramePresented(uint32_t timelineId) = 0;
    virtual void onPlaybackTimelinePosition(uint32_t timelineId, int64_t position) = 0;
    virtual void onPlaybackStopped(uint32_t timelineId) = 0;
    virtual void onPlaybackEOF(uint32_t timelineId) = 0;
    virtual void onCompileProgress(uint32_t timelineId, int32_t progress) = 0;
    virtual void onCompileFloatProgress(uint32_t timelineId, float progress) = 0;
    virtual void onCompileCompleted(uint32_t timelineId, bool flag, int32_t resultCode,
                                    const CEkString& errorText, int32_t value) = 0;
    virtual void onStreamingEngineStateChanged(uint32_t state) = 0;
    virtual void onPlaybackException(uint32_t timelineId, int32_t code, const CEkString& text) = 0;
    virtual void onStreamingError(int32_t type, const CEkString& path) = 0;
    // A video clip's file ran out of pictures at the file time reached,
    // before its declared end: the clip ends there.
    virtual void onSourceShortfall(uint32_t, const CEkString&, int64_t) {}
    virtual void onPlaybackDelayed(uint32_t timelineId, int64_t milliseconds, bool video) = 0;
    virtual void onSeekingTimelinePosition(uint32_t timelineId, int64_t streamTime) = 0;
    virtual void onWebWaitingStatus(int32_t kind, bool waiting) = 0;
    // Peak levels in decibels of the samples just played, and their time.
    virtual void onAudioOutputLevels(uint32_t timelineId, double leftLevel, double rightLevel,
                                     int64_t streamTime) = 0;
    // Event 2003: what the capture device that started its preview can do.
    virtual void onCaptureDeviceCapsReady(int32_t deviceIndex,
                                          const SEkCaptureDeviceCaps& caps) = 0;
    // Capture status 3.
    virtual void onCaptureDeviceAutoFocusComplete(bool succeeded, int32_t deviceIndex) = 0;
    // Capture status 4: a recording started.
    virtual void onCaptureDeviceNotice(int32_t deviceIndex) = 0;
    // Event 2006: the time recorded so far and the time the recording began.
    virtual void onCaptureRecordingDuration(int32_t deviceIndex, int64_t duration,
                                            int64_t startTime) = 0;
    // Capture statuses 5 and 6.
    virtual void onCaptureRecordingFinished(int32_t deviceIndex) = 0;
    virtual void onCaptureRecordingError(int32_t deviceIndex) = 0;
};
