#pragma once

#include "engine/export/EkAVFileWriter.h"
#include "engine/export/EkAudioFrameRepacker.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/streaming/engine/EkStreamingComponent.h"

#include <deque>

struct IEkAudioEffectResourceManager;
struct IEkAudioSamplesAllocator;
struct SEkFileWriterStart;
struct SwrContext;

// Start flags the file writer reads beyond the writer flags it passes on
// (EkAVFileWriterFlags: live output, no audio, no video, HDR requested).
enum EkStreamingFileWriterFlags : uint32_t {
    // Audio frames ending after the end of the range are dropped, not padded.
    EkFileWriterDropAudioAfterEnd = 0x400,
    // Frames are mirrored left to right; a stored quarter turn is reversed.
    EkFileWriterMirror = 0x800,
};

// What the file writer reports with the end of a compile (event 2009).
enum EkStreamingCompileResult : int32_t {
    EkCompileCompleted = 0,
    EkCompileStoppedEarly = 1,
    EkCompileWriterStartRefused = 2,
    EkCompileFailed = 3,
    EkCompileSourceFailed = 4,
    // A frame could not be made (the frame pools were full); the text names
    // the clip's file.
    EkCompileFrameFailed = 5,
};

// The export end of the engine on "File Writer Thread", made at the first
// export: converts the processor's GPU frames to the pixel format the media
// file writer takes and the audio source's buffers to its sample format,
// rate and channels, cuts the audio into the encoder's frames, interleaves
// both by time, and gives one request back to the matching source for every
// item it takes or drops, so the sources never run ahead of the encoder.
// Progress (status 12), failures (status 13) and the end of every compile
// (event 2009) go to the engine's queue.
class CEkStreamingFileWriter : public CEkStreamingGpuComponent,
                               public IEkStreamingFileWriterComponent,
                               public IEkAVFileWriterCallback {
public:
    // Start flag (live output): no input is taken until the thread has
    // handled the start.
    static constexpr uint32_t kHoldAudioUntilStarted = EkWriterLiveOutput;

    CEkStreamingFileWriter(CEkStreamingEngine* engine, EkGLContextParamsPtr glParams);
    // On the writer's thread: finishes a file still being written.
    ~CEkStreamingFileWriter() override;

    // From other threads; each only posts an event or sets the input flag.
    // Posts the start event (1001).
    void postStart(const SEkFileWriterStart& start) override;
    // Post the frame (1002) or buffer (1003) with a reference, or, while
    // input is not taken, give the source its request back at once.
    bool postVideoFrame(IEkVideoFrame* frame, int64_t time) override;
    bool postAudioSamples(IEkAudioSamples* samples, int64_t time) override;
    // Posts the end of the video stream (1004).
    void postFlush();
    // Posts the end of the audio stream (1005).
    void postAudioEnd();
    void setAcceptingInput(bool accept) { m_takesAudio = accept; }
    void setTakesAudio(bool takes) { m_takesAudio = takes; }
    bool takesAudio() const { return m_takesAudio.load(); }
    // A media source failed while compiling: the compile ends with result 4
    // and the path as its text. Handled on the writer's thread, where the
    // result lives.
    void notifySourceFailure(const CEkString& path) override;
    // Likewise with result 5 for a frame that could not be made.
    void notifyFrameFailure(const CEkString& path) override;
    // Video and audio past the time are not written: both streams end there.
    void notifyInputEnd(int64_t time) override;

    // IEkAVFileWriterCallback, for pipelined writers.
    void RequestVideoFrame() override;
    void RequestAudioSamples() override;
    void OnWriterError(const CEkString& path) override;

protected:
    void initialise() override;
    void componentEvent(CEkEvent* event) override;
    void stopWork(uint32_t stopFlags) override;
    void reclaim(uint32_t flags) override;

private:
    template <class Item>
    struct SQueued {
        EkUnknownPtr<Item> item;
        int64_t time = 0;
    };

    bool writing() const;
    void onVideoFrame(IEkVideoFrame* frame, int64_t time);
    void onAudioSamples(IEkAudioSamples* samples, int64_t time);
    // Moves the end of the export earlier, to where the sources' content ends.
    void endInputAt(int64_t time);

    // Start and stop (EkStreamingFileWriter.cpp).
    bool StartFileWriter(const SEkFileWriterStart& start);
    void chooseHdr(const SEkFileWriterStart& start);
    bool addVideoStream(const SEkFileWriterStart& start, const std::vector<int32_t>& formats);
    bool addAudioStream(const SEkFileWriterStart& start, SEkAudioResolution* audio);
    void recordStart(const SEkFileWriterStart& start, const SEkAudioResolution& audio);
    void OnStreamEnded(bool video);
    void StopFileWriter(bool abort);
    void reset();
    void ReportWriterError();
    void ReportCompileEnd(bool early);
    void ReportCompileProgress(int32_t value, int32_t kind);
    void reportProgressAt(int64_t time);

    // Frames and buffers (EkStreamingFileWriterMedia.cpp).
    bool QueueVideoFrame(IEkVideoFrame* frame, int64_t time);
    EkUnknownPtr<IEkVideoFrame> PrepareVideoFrame(IEkVideoFrame* frame);
    EkUnknownPtr<IEkAudioSamples> ConvertAudioSamples(IEkAudioSamples* samples);
    EkUnknownPtr<IEkAudioSamples> ResampleAudioSamples(IEkAudioSamples* samples);
    bool PumpWriter(bool drainVideo, bool drainAudio);
    // Each gives 1 for an item written or dropped, 0 for nothing to write
    // and -1 for a failure.
    int WriteNextVideoFrame();
    int WriteNextAudioSamples(bool final);
    bool writeAudioFrame(IEkAudioSamples* frame, int64_t time, int32_t requests);
    bool audioFrameAfterEnd(int64_t time) const;
    void giveBackAudioRequests(int32_t count);

    bool live() const { return m_flags & EkWriterLiveOutput; }

    std::atomic<bool> m_takesAudio{true};
    EkUnknownPtr<IEkAudioSamplesAllocator> m_audioAllocator;
    EkUnknownPtr<IEkAudioEffectResourceManager> m_audioResources;
    EkUnknownPtr<IEkAVFileWriterFactory> m_factory;
    int32_t m_captureDeviceIndex = 0;
    CEkString m_outputPath;
    uint32_t m_flags = 0;
    int64_t m_start = 0;
    int64_t m_end = 0;
    // The end moved to where the sources' content ends.
    bool m_inputEnds = false;
    int32_t m_percent = 0;
    int32_t m_hundredths = 0;
    int32_t m_result = EkCompileCompleted;
    CEkString m_resultPath;
    EkUnknownPtr<IEkAVFileWriter> m_fileWriter;
    bool m_pipelined = false;
    bool m_gpuInput = false;
    int32_t m_audioFrameSize = 0;
    int64_t m_audioFrameDuration = 0;
    SEkVideoResolution m_video;
    SEkRational m_frameRate{25, 1};
    int32_t m_inputPixelFormat = -1;
    SEkAudioResolution m_audio;
    float m_lightLevels[2] = {0, 0};
    int32_t m_transferKind = 0;
    // 0 off, 2 asked for, 1 kept after the writer's informational answer.
    int32_t m_hdrMode = 0;
    std::deque<SQueued<IEkVideoFrame>> m_videoQueue;
    CEkAudioFrameRepacker m_audioFrames;
    int64_t m_lastVideoTime = EkNoTime;
    int64_t m_lastAudioEnd = EkNoTime;
    bool m_idle = true;
    bool m_startPending = false;
    bool m_videoEnded = false;
    bool m_audioEnded = false;
    bool m_flushed = false;
    bool m_errorReported = false;
    SwrContext* m_resampler = nullptr;
};
