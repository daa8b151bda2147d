#pragma once

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/text/EkString.h"
#include "engine/project/EkVideoResolution.h"

#include <cstdint>

// Engine states: the low 16 bits of the engine's state word; the high 16
// bits are the sub-state, 0 in every state a request of this system enters.
// 1 (capture preview) and 2 (capture recording) are kept for capture.
enum EkStreamingEngineState : uint32_t {
    EkStreamingEngineStopped = 0,
    EkStreamingEngineCapturePreview = 1,
    EkStreamingEngineCaptureRecording = 2,
    EkStreamingEnginePlayback = 3,
    EkStreamingEngineSeeking = 4,
    EkStreamingEngineCompiling = 5,
};

// Events exchanged between the engine and its components that the engine
// itself defines. 2002 to 2009 end on the GUI thread in the engine's onEvent.
enum EkStreamingEngineEventType : uint16_t {
    EkStreamingAsyncStopEventType = 1001,
    EkStreamingSyncRequestEventType = 2000,
    EkStreamingStatusEventType = 2002,
    EkStreamingCaptureDeviceCapsEventType = 2003,
    EkStreamingCapturePreviewResEventType = 2004,
    EkPlaybackPreloadingCompletionEventType = 2005,
    EkStreamingCaptureRecordingDurationEventType = 2006,
    EkStreamingAsyncStopFinishedEventType = 2007,
    EkStreamingAudioOutputEventType = 2008,
    EkStreamingCompileEventType = 2009,
};

// What a component reports through a status event. 0 to 6 belong to capture:
// the first value is the device index.
enum EkStreamingStatus : int32_t {
    EkStatusCapturePreviewStarted = 0,
    EkStatusCaptureStopped = 1,
    // The second value is the code.
    EkStatusCaptureError = 2,
    // The second value is the success.
    EkStatusAutoFocusComplete = 3,
    EkStatusRecordingStarted = 4,
    EkStatusRecordingFinished = 5,
    EkStatusRecordingError = 6,
    EkStatusPlaybackNotStarted = 7,
    EkStatusSeekBeforeReady = 8,
    EkStatusPlaybackEOF = 9,
    EkStatusAudioNotStarted = 10,
    EkStatusFramePresented = 11,
    EkStatusCompileProgress = 12,
    EkStatusCompileFinished = 13,
    EkStatusFirstFramePresented = 14,
    EkStatusPlaybackException = 15,
    EkStatusStreamingError = 16,
    EkStatusVideoOutputDelay = 17,
    EkStatusAudioOutputDelay = 18,
    EkStatusSeekFramePresented = 19,
    // A video clip's file ran out of pictures before its declared end: the
    // second value is the file time reached, the text the file's path.
    EkStatusSourceShortfall = 20,
};

// Streaming error types (status 16) of a clip's file: its reader cannot be
// made, or cannot start or read.
constexpr int32_t kEkStreamingErrorOpen = 2;
constexpr int32_t kEkStreamingErrorRead = 3;

// A component's report to the application, delivered on the GUI thread.
class CEkStreamingStatusEvent : public CEkEvent {
public:
    CEkStreamingStatusEvent(int32_t subtype, int32_t firstValue = 0, int64_t secondValue = 0,
                            const CEkString& text = CEkString())
        : CEkEvent(EkStreamingStatusEventType), subtype(subtype), firstValue(firstValue),
          secondValue(secondValue), text(text)
    {
    }

    const int32_t subtype;
    const int64_t firstValue;
    const int64_t secondValue;
    const CEkString text;
};

// 2004 from the video source: a capture preview's size.
class CEkStreamingCapturePreviewResEvent : public CEkEvent {
public:
    CEkStreamingCapturePreviewResEvent(int32_t deviceIndex, const SEkVideoResolution& resolution)
        : CEkEvent(EkStreamingCapturePreviewResEventType), deviceIndex(deviceIndex),
          resolution(resolution)
    {
    }
    const int32_t deviceIndex;
    const SEkVideoResolution resolution;
};

// The file writer's report at the end of an export.
class CEkStreamingCompileEvent : public CEkEvent {
public:
    CEkStreamingCompileEvent(bool flag, int32_t resultCode, const CEkString& errorText,
                             int32_t value)
        : CEkEvent(EkStreamingCompileEventType), flag(flag), resultCode(resultCode),
          errorText(errorText), value(value)
    {
    }

    const bool flag;
    const int32_t resultCode;
    const CEkString errorText;
    const int32_t value;
};

// Event 2000: the synchronous stop (kind 0) or reclaim request every
// component answers with reply() once the work is done.
class CEkStreamingSyncRequestEvent : public CEkReplyEvent {
public:
    enum Kind : int32_t { Stop = 0 };

    CEkStreamingSyncRequestEvent(int32_t kind, uint32_t flags, CEkSyncEvent* answered)
        : CEkReplyEvent(EkStreamingSyncRequestEventType, answered), kind(kind), flags(flags)
    {
    }

    const int32_t kind;
    const uint32_t flags;
};
