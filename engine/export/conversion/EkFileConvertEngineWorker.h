#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/export/conversion/EkFileConvertEvents.h"
#include "engine/export/conversion/EkFileConvertTask.h"

#include <atomic>
#include <memory>
#include <mutex>

class CEkFileConvertEngine;
class CEkFileConvertEngineReaderWorker;
class CEkFileConvertEngineWriter;
class CEkFileConvertMediaProcessing;
class CEkThread;
struct IEkAudioFileReaderFactory;
struct IEkAudioSamplesAllocator;
struct IEkVideoFileReader;
struct IEkVideoFileReaderFactory;
struct IEkVideoFrameAllocator;

// What one pass of a conversion works on, set when the pass starts. Read and
// written on the worker thread only.
struct SEkFileConvertPass {
    CEkString sourcePath;
    int64_t from = 0;
    int64_t to = 0;
    int32_t readerFlags = 0;
    SEkVideoResolution video;
    SEkAudioResolution audio;
    bool reverseCacheAudio = false;
    // Frames a reverse cache file keeps in memory.
    int32_t maxFramesInMemory = 0;
    bool videoEnded = false;
    bool audioEnded = false;
    // This process's own folder for cache files, ending in '/'.
    CEkString cacheFolder;
};

// Carries out the conversion tasks of its engine one at a time on "file
// convert Engine Worker": probes the source, decides the output format,
// starts the reader workers and the writer, moves units from the readers
// through processing to the writer under a credit scheme (at most 6 frames
// and 14 buffers in flight) and ends each task exactly once.
class CEkFileConvertEngineWorker : public CEkObject {
public:
    static constexpr int32_t kVideoCredits = 6;
    static constexpr int32_t kAudioCredits = 14;

    CEkFileConvertEngineWorker(CEkFileConvertEngine* engine, const CEkString& cacheFolder);
    ~CEkFileConvertEngineWorker() override;

    // The running pass (worker thread only).
    const SEkFileConvertPass& pass() const { return m_pass; }
    SEkFileConvertPass& mutablePass() { return m_pass; }

    // Credits: a reader takes one before each unit; every unit sent gives
    // exactly one back. A poke wakes the reader worker of that kind.
    bool TakeVideoCredit();
    bool TakeAudioCredit();
    void ReturnVideoCredit(bool poke);
    void ReturnAudioCredit(bool poke);

    // Any thread. Only the first report of a pass counts.
    void ReportConvertEnd(int32_t code, int64_t value, const CEkString& message);
    void SetPendingEndCode(int32_t code) { m_pendingEndCode = code; }
    // Writer thread: progress in 1/10000, silent stretches in microseconds.
    void ReportConvertProgress(int64_t value);
    void ReportMuteInterval(int64_t start, int64_t end);
    // Set by the engine around its teardown request: nothing is reported then.
    void SetStopping(bool stopping) { m_endReported = stopping ? 1 : 0; }

    // The writer of the running pass.
    void PostToWriter(CEkEvent* event);
    // Waits until the writer has handled everything posted to it so far.
    void SyncWithWriter();
    // The pixel format the writer chose for its input; -1 before a start.
    int32_t WriterInputPixelFormat() const;

    void PostToVideoReader(CEkEvent* event);
    IEkVideoFrameAllocator* hostVideoFrameAllocator() const { return m_videoAllocator.get(); }
    IEkAudioSamplesAllocator* hostAudioSamplesAllocator() const { return m_audioAllocator.get(); }
    // Created on first use; null for good once creation failed. Audio reader
    // thread only.
    IEkAudioFileReaderFactory* ffmpegAudioReaderFactory();
    // A new reader with a new factory; null once creation failed. Video reader
    // thread only. flags: EkConvertReaderFlags.
    IEkVideoFileReader* CreateVideoFileReader(const CEkString& path, int32_t flags);

protected:
    void customEvent(CEkEvent* event) override;

private:
    void onNextTask();
    void onPassEnded(const CEkFileConvertEvent& event);
    void onRestart(const CEkFileConvertEvent& event);
    void onCancel(int64_t taskId);
    void onVideoFrame(CEkFileConvertVideoFrameEvent& event);
    void onAudioSamples(CEkFileConvertAudioSamplesEvent& event);
    void onRequest(CEkFileConvertEngineRequest& request);

    // 0 when the pass has started, else the end code of the task.
    int32_t StartConvertFile(SEkFileConvertTask& task, EkVariantMap options);
    int32_t startTask(SEkFileConvertTask& task);
    void stopReaderWorker(CEkFileConvertEngineReaderWorker* reader, const char* stopFailure);
    void StopConvertFile();
    void finishCurrentTask(int32_t result);
    void deliverQueuedUnits();

    CEkFileConvertEngine* m_engine;
    std::mutex m_taskMutex;
    std::unique_ptr<SEkFileConvertTask> m_task;
    EkVariantMap m_options;
    std::atomic<int32_t> m_pendingEndCode{0};
    std::atomic<int32_t> m_endReported{0};
    bool m_stopped = true;
    SEkFileConvertPass m_pass;
    const CEkString m_cacheFolder;
    // The PCM cache of the running task's reverse audio, named once per task.
    CEkString m_taskPcmCachePath;
    CEkString m_pcmCachePath;

    EkUnknownPtr<IEkVideoFrameAllocator> m_videoAllocator;
    EkUnknownPtr<IEkAudioSamplesAllocator> m_audioAllocator;
    EkUnknownPtr<IEkAudioFileReaderFactory> m_audioReaderFactory;
    bool m_audioFactoryFailed = false;
    EkUnknownPtr<IEkVideoFileReaderFactory> m_videoReaderFactory;
    bool m_videoFactoryFailed = false;
    EkUnknownPtr<IUnknown> m_videoResources;

    std::atomic<int32_t> m_videoCredits{kVideoCredits};
    std::atomic<int32_t> m_audioCredits{kAudioCredits};

    std::unique_ptr<CEkFileConvertMediaProcessing> m_processing;

    CEkFileConvertEngineReaderWorker* m_videoReader = nullptr;
    CEkThread* m_videoReaderThread = nullptr;
    CEkFileConvertEngineReaderWorker* m_audioReader = nullptr;
    CEkThread* m_audioReaderThread = nullptr;
    CEkFileConvertEngineWriter* m_writer = nullptr;
    CEkThread* m_writerThread = nullptr;
};
