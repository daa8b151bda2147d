#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/export/EkAudioFrameRepacker.h"
#include "engine/export/conversion/EkFileConvertEvents.h"

#include <atomic>
#include <deque>
#include <vector>

class CEkFileConvertEngineWorker;
struct IEkAudioEffectResourceManager;
struct IEkAudioSamplesAllocator;

// Tells silent stretches of a mono 16-bit stream: a run of frames whose every
// sample's magnitude is at or below the threshold. Reset at each start.
class CEkMuteDetector {
public:
    // thresholdDb of 0 (within 0.001) turns detection off.
    void start(float thresholdDb);
    bool enabled() const { return m_enabled; }
    float threshold() const { return m_threshold; }
    // Returns true and the stretch when a run of quiet frames ends with
    // this loud one.
    bool onFrame(IEkAudioSamples* frame, int64_t time, int64_t frameDuration, int64_t* start,
                 int64_t* end);

private:
    bool isQuiet(IEkAudioSamples* frame) const;

    bool m_enabled = false;
    float m_threshold = 0;
    int64_t m_runStart = EkNoTime;
};

// The output end of a conversion, on "File Writer Thread": chooses and
// configures the file writer, converts and repacks audio to the writer's
// frames, interleaves video and audio by time, thins the frame rate when
// asked, reports progress and silent stretches, and flushes the file. Every
// unit it drops or writes gives its credit back to the worker.
class CEkFileConvertEngineWriter : public CEkObject, public IEkAVFileWriterCallback {
public:
    explicit CEkFileConvertEngineWriter(CEkFileConvertEngineWorker* worker);
    ~CEkFileConvertEngineWriter() override;

    // Set by the worker around its stop request.
    void SetStopping(bool stopping) { m_stopping = stopping ? 1 : 0; }
    // The pixel format chosen at the last start; -1 when none.
    int32_t InputPixelFormat() const { return m_inputPixelFormat; }

    void RequestVideoFrame() override;
    void RequestAudioSamples() override;
    void OnWriterError(const CEkString& path) override;

protected:
    void customEvent(CEkEvent* event) override;

private:
    template <class Unit>
    struct SQueued {
        EkUnknownPtr<Unit> unit;
        int64_t time = 0;
    };

    bool StartFileWriter(SEkConvertWriterStart& start);
    bool createFileWriter(SEkConvertWriterStart& start);
    bool addVideoStream(const SEkConvertWriterStart& start, int32_t hdrKind, bool force8Bit);
    bool addAudioStream(const SEkConvertWriterStart& start);
    bool startFileWriter(const SEkConvertWriterStart& start, int32_t hdrKind, bool force8Bit);
    void recordStart(const SEkConvertWriterStart& start);
    bool QueueVideoFrame(IEkVideoFrame* frame, int64_t time);
    bool QueueAudioSamples(IEkAudioSamples* samples, int64_t time);
    EkUnknownPtr<IEkAudioSamples> ConvertAudioSamples(IEkAudioSamples* samples);
    bool PumpWriter(bool drainVideo, bool drainAudio);
    bool writeInTimeOrder();
    bool audioGoesNext() const;
    // Each gives 1 for a unit written, 0 for nothing to write, -1 for a failure.
    int WriteNextVideoFrame();
    int WriteNextAudioSamples(bool final);
    bool writeAudioFrame(IEkAudioSamples* frame, int64_t time, int32_t pipelinedCredits);
    void reportProgress(int64_t time);
    void OnStreamEnded(bool video);
    void flush();
    void StopFileWriter(bool abort, bool report);
    void ReportWriterError();

    CEkFileConvertEngineWorker* m_worker;
    std::atomic<int32_t> m_stopping{0};
    bool m_idle = true;
    bool m_pipelined = false;
    CEkString m_outputPath;
    uint32_t m_flags = 0;
    int64_t m_start = 0;
    int64_t m_duration = 0;
    int32_t m_progress = 0;
    EkUnknownPtr<IEkAVFileWriter> m_fileWriter;
    int32_t m_audioFrameSize = 0;
    int64_t m_audioFrameDuration = 0;
    SEkAudioResolution m_audio;
    int32_t m_frameInterval = 0;
    int64_t m_nextFrameTime = 0;
    std::atomic<int32_t> m_inputPixelFormat{-1};
    std::deque<SQueued<IEkVideoFrame>> m_videoQueue;
    CEkAudioFrameRepacker m_audioFrames;
    std::vector<int32_t> m_channelMap;
    int64_t m_lastVideoTime = EkNoTime;
    int64_t m_lastAudioTime = EkNoTime;
    bool m_videoClosed = true;
    bool m_audioClosed = true;
    bool m_flushed = false;
    bool m_errorReported = false;
    int32_t m_hdrFailure = 0;
    EkUnknownPtr<IEkAudioSamplesAllocator> m_allocator;
    EkUnknownPtr<IEkAudioEffectResourceManager> m_resources;
    EkUnknownPtr<IEkAVFileWriterFactory> m_factory;
    CEkMuteDetector m_mute;
};
