#pragma once

#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/export/EkAVFileWriter.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/project/EkVideoResolution.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cstdint>

// The events that carry a conversion between its threads.
enum EkFileConvertEventType : uint16_t {
    // To the conversion writer.
    EkConvertWriterStart = 1001,
    EkConvertWriterVideoEnded = 1002,
    EkConvertWriterAudioEnded = 1003,
    // To the conversion worker.
    EkConvertPassEnded = 1100,
    EkConvertNextTask = 1101,
    EkConvertRestartTask = 1105,
    EkConvertCancelTask = 1106,
    // To a reader worker.
    EkConvertReaderStart = 1200,
    EkConvertReaderReadNext = 1201,
    // A decoded unit: reader to worker, worker to writer.
    EkConvertVideoFrame = 1202,
    EkConvertAudioSamples = 1203,
    // A request with reply to any of the conversion's objects.
    EkConvertRequest = 1300,
};

// End (1100: code, value, message), restart (1105: code, value) and cancel
// (1106: 1, task id) of the worker.
class CEkFileConvertEvent : public CEkEvent {
public:
    CEkFileConvertEvent(uint16_t type, int64_t first, int64_t second, const CEkString& text = {})
        : CEkEvent(type), first(first), second(second), text(text)
    {
    }
    const int64_t first;
    const int64_t second;
    const CEkString text;
};

// A request the sender waits for: kind 0 only answers (the receiver has
// handled everything posted before), 1 stops and reports, 2 stops quietly, 3
// releases everything before the receiver is destroyed.
class CEkFileConvertEngineRequest : public CEkReplyEvent {
public:
    enum Kind : int32_t { Sync = 0, StopAndReport = 1, Stop = 2, CleanUp = 3 };

    CEkFileConvertEngineRequest(int32_t kind, CEkSyncEvent* answered)
        : CEkReplyEvent(EkConvertRequest, answered), kind(kind)
    {
    }
    const int32_t kind;
};

// Reader flags of the start event.
enum EkConvertReaderFlags : int32_t {
    EkConvertReaderReverse = 1,
    EkConvertReaderNoHardwareDecoding = 2,
    EkConvertReaderLastSegment = 4,
    EkConvertReaderHdrFrames = 8,
};

// Starts a reader worker on a range of a file.
class CEkFileConvertReaderStartEvent : public CEkEvent {
public:
    CEkFileConvertReaderStartEvent(const CEkString& path, int64_t from, int64_t to,
                                   const EkVariantMap& options, int32_t flags)
        : CEkEvent(EkConvertReaderStart), path(path), from(from), to(to), options(options),
          flags(flags)
    {
    }
    const CEkString path;
    const int64_t from;
    const int64_t to;
    const EkVariantMap options;
    const int32_t flags;
};

// Flags of a unit event: the first frame after a reader start; a silence
// buffer padding audio that ended before the range did.
enum EkConvertUnitFlags : int32_t {
    EkConvertUnitFirstFrame = 1,
    EkConvertUnitSilence = 2,
};

// One video frame (or none: the end of the stream) with its time. The event
// holds a reference to the frame; `take` hands it on.
class CEkFileConvertVideoFrameEvent : public CEkEvent {
public:
    CEkFileConvertVideoFrameEvent(IEkVideoFrame* frame, int64_t time, int32_t flag)
        : CEkEvent(EkConvertVideoFrame), frame(frame), time(time), flag(flag)
    {
    }
    EkUnknownPtr<IEkVideoFrame> frame;
    const int64_t time;
    const int32_t flag;
};

// One audio buffer (or none: the end of the stream) with its time.
class CEkFileConvertAudioSamplesEvent : public CEkEvent {
public:
    CEkFileConvertAudioSamplesEvent(IEkAudioSamples* samples, int64_t time, int32_t flag)
        : CEkEvent(EkConvertAudioSamples), samples(samples), time(time), flag(flag)
    {
    }
    EkUnknownPtr<IEkAudioSamples> samples;
    const int64_t time;
    const int32_t flag;
};

// Everything the conversion writer needs to start one output file.
struct SEkConvertWriterStart {
    CEkString outputPath;
    int64_t start = 0;
    int64_t duration = 0;
    SEkVideoResolution video;
    SEkRational frameRate{25, 1};
    SEkAudioResolution audio;
    EkVariantMap options;
    uint32_t flags = 0;
    // A writer given with the task, used instead of creating one; may be null.
    EkUnknownPtr<IEkAVFileWriter> fileWriter;
};

class CEkFileConvertWriterStartEvent : public CEkEvent {
public:
    explicit CEkFileConvertWriterStartEvent(SEkConvertWriterStart start)
        : CEkEvent(EkConvertWriterStart), start(std::move(start))
    {
    }
    SEkConvertWriterStart start;
};
