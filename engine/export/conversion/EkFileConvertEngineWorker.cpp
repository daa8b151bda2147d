/*
 * Carries out one conversion task at a time: it takes a task from the engine, starts a pass over
 * the file, and feeds the units arriving from the two reader threads to the processing step.
 * Credits limit how many units are under way, and returning one wakes its reader. A pass ends
 * through a single posted event, whose handler stops the readers and then the writer before it
 * either restarts the same task with other options or finishes it and asks for the next. The
 * current task is replaced under a mutex, because progress reports read it as well.
 */
#include "engine/export/conversion/EkFileConvertEngineWorker.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/export/conversion/EkConvertCacheFolder.h"
#include "engine/export/conversion/EkFileConvertEngine.h"
#include "engine/export/conversion/EkFileConvertEngineReaderWorker.h"
#include "engine/export/conversion/EkFileConvertEngineWriter.h"
#include "engine/export/conversion/EkFileConvertMediaProcessing.h"
#include "engine/io/files/EkFile.h"
#include "engine/media/ffmpeg/EkFFmpegAudioReader.h"
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"

namespace {

// The object is moved before the thread starts, so its events are handled on that thread from the
// beginning. The caller keeps both pointers and gives them to finishObjectThread later.
CEkThread* startObjectThread(CEkObject* object, const char* objectName, const char* threadName)
{
    object->setObjectName(objectName);
    auto* thread = new CEkThread;
    thread->setObjectName(threadName);
    object->moveToThread(thread);
    thread->start(EkInheritPriority);
    return thread;
}

// Deletion is requested before the thread is told to quit, and the thread object goes only after
// the wait. The caller must not touch either pointer afterwards.
void finishObjectThread(CEkObject* object, CEkThread* thread)
{
    object->deleteLater();
    thread->quit();
    thread->wait();
    delete thread;
}

// Sends a request of `kind` and waits for its answer (5 s, then a critical
// line naming `operation`, then without limit).
void sendRequest(CEkObject* receiver, int32_t kind, const char* operation)
{
    // Lives on this stack while the receiver holds a pointer to it, which is why the wait below
    // must not give up before the answer has come.
    CEkSyncEvent answered;
    CEkObject::postEvent(receiver, new CEkFileConvertEngineRequest(kind, &answered));
    EkWaitForReply(answered, operation);
}

// fetch_sub returns the old count: 1 becomes 0 and the credit is taken, while 0 becomes -1, is put
// back to 0 and the call fails. Testing and taking in one atomic step keeps two threads from
// sharing the last credit.
bool takeCredit(std::atomic<int32_t>& credits)
{
    if (credits.fetch_sub(1) < 1) {
        credits.fetch_add(1);
        return false;
    }
    return true;
}

} // namespace

CEkFileConvertEngineWorker::CEkFileConvertEngineWorker(CEkFileConvertEngine* engine,
                                                       const CEkString& cacheFolder)
    : m_engine(engine), m_cacheFolder(cacheFolder)
{
    IEkAudioSamplesAllocator* audioAllocator = nullptr;
    CreateHostAudioSamplesAllocator(&audioAllocator);
    m_audioAllocator.reset(audioAllocator);
    IEkVideoFrameAllocator* videoAllocator = nullptr;
    EkCreateHostVideoFrameAllocator(0, &videoAllocator);
    m_videoAllocator.reset(videoAllocator);
    // The allocators and the processing exist before the reader threads start, since those threads
    // call back into this object.
    m_processing = std::make_unique<CEkFileConvertMediaProcessing>(*this);

    m_videoReader = new CEkFileConvertEngineReaderWorker(*this, true);
    m_videoReaderThread =
        startObjectThread(m_videoReader, "video file reader", "Video File Reader Thread");
    m_audioReader = new CEkFileConvertEngineReaderWorker(*this, false);
    m_audioReaderThread =
        startObjectThread(m_audioReader, "audio file reader", "Audio File Reader Thread");
    m_writer = new CEkFileConvertEngineWriter(this);
    m_writerThread = startObjectThread(m_writer, "file writer", "File Writer Thread");
}

CEkFileConvertEngineWorker::~CEkFileConvertEngineWorker()
{
    for (CEkFileConvertEngineReaderWorker* reader : {m_videoReader, m_audioReader}) {
        // The readers answer this request without doing anything else, so the reply shows that
        // what was queued before it has been handled.
        CEkSyncEvent answered;
        CEkObject::postEvent(reader, new CEkFileConvertEngineRequest(
                                         CEkFileConvertEngineRequest::CleanUp, &answered));
        if (!answered.wait(5000))
            ekCritical(reader == m_videoReader ? "Unable to clean up video file reader worker"
                                               : "Unable to clean up audio file reader worker");
    }
    finishObjectThread(m_videoReader, m_videoReaderThread);
    finishObjectThread(m_audioReader, m_audioReaderThread);
    finishObjectThread(m_writer, m_writerThread);
    // Goes after the three threads have been joined, and the allocators, being members, go later
    // still.
    m_processing.reset();
}

bool CEkFileConvertEngineWorker::TakeVideoCredit()
{
    return takeCredit(m_videoCredits);
}

bool CEkFileConvertEngineWorker::TakeAudioCredit()
{
    return takeCredit(m_audioCredits);
}

void CEkFileConvertEngineWorker::ReturnVideoCredit(bool poke)
{
    // The credit is added before the poke is posted, so the reader finds it when it wakes. Without
    // a poke the credit waits for the reader's next attempt.
    m_videoCredits.fetch_add(1);
    if (poke && m_videoReader)
        CEkObject::postEvent(m_videoReader, new CEkEvent(EkConvertReaderReadNext));
}

void CEkFileConvertEngineWorker::ReturnAudioCredit(bool poke)
{
    m_audioCredits.fetch_add(1);
    if (poke && m_audioReader)
        CEkObject::postEvent(m_audioReader, new CEkEvent(EkConvertReaderReadNext));
}

// May be called from a reader's thread as well as from this one. The first call of a pass wins and
// the others are dropped until m_endReported is cleared.
void CEkFileConvertEngineWorker::ReportConvertEnd(int32_t code, int64_t value,
                                                  const CEkString& message)
{
    if (m_endReported.exchange(1) != 0)
        return;
    const int32_t pending = m_pendingEndCode;
    // A recorded pending code replaces codes up to EkConvertFailed; higher codes keep their own
    // meaning.
    if (code <= EkConvertFailed && pending != 0)
        code = pending;
    // Posted, not called: ending a pass waits for both readers to answer, and a reader reporting
    // its own failure would be waiting for itself.
    CEkObject::postEvent(this, new CEkFileConvertEvent(EkConvertPassEnded, code, value, message));
}

void CEkFileConvertEngineWorker::ReportConvertProgress(int64_t value)
{
    EkCountedPtr<CEkFileConvertGetter> getter;
    int64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        // The pass that only writes the reverse audio cache stays silent, so its progress is not
        // mistaken for that of the conversion proper.
        if (!m_task || m_task->cachePassStage == 1)
            return;
        // Retained under the lock and called without it: the task may finish in the meantime, and
        // a slow getter does not hold up others who need the mutex.
        getter = EkRetainCounted(m_task->getter.get());
        id = m_task->id;
    }
    m_engine->reportProgress(id, value, getter.get());
}

void CEkFileConvertEngineWorker::ReportMuteInterval(int64_t start, int64_t end)
{
    EkCountedPtr<CEkFileConvertGetter> getter;
    int64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        // Unlike progress, intervals found during the cache pass are reported too.
        if (!m_task)
            return;
        getter = EkRetainCounted(m_task->getter.get());
        id = m_task->id;
    }
    m_engine->reportMuteInterval(id, start, end, getter.get());
}

void CEkFileConvertEngineWorker::PostToWriter(CEkEvent* event)
{
    CEkObject::postEvent(m_writer, event);
}

// Returns once the writer has answered, that is after the events posted to it earlier. Calling it
// on the writer's own thread would block forever.
void CEkFileConvertEngineWorker::SyncWithWriter()
{
    sendRequest(m_writer, CEkFileConvertEngineRequest::Sync, "Unable to sync file writer");
}

int32_t CEkFileConvertEngineWorker::WriterInputPixelFormat() const
{
    return m_writer->InputPixelFormat();
}

void CEkFileConvertEngineWorker::PostToVideoReader(CEkEvent* event)
{
    CEkObject::postEvent(m_videoReader, event);
}

// Creates the factory on first use and keeps it for later tasks. A failure is remembered, so later
// calls return null without trying again, and the audio reader then reports a failed start.
IEkAudioFileReaderFactory* CEkFileConvertEngineWorker::ffmpegAudioReaderFactory()
{
    if (!m_audioReaderFactory && !m_audioFactoryFailed) {
        IEkAudioFileReaderFactory* factory = nullptr;
        if (EkFailed(CreateFFmpegAudioReaderFactory(nullptr, &factory)) || !factory) {
            ekCritical("CreateFFmpegAudioReaderFactory() failed!");
            m_audioFactoryFailed = true;
        }
        m_audioReaderFactory.reset(factory);
    }
    return m_audioReaderFactory.get();
}

// The caller owns the returned reader and has to release it. Null means failure.
IEkVideoFileReader* CEkFileConvertEngineWorker::CreateVideoFileReader(const CEkString& path,
                                                                      int32_t flags)
{
    if (m_videoFactoryFailed)
        return nullptr;
    IEkVideoEffectResourceManager* resources = nullptr;
    if (EkFailed(
            CreateVideoEffectResourceManager(m_videoAllocator.get(), nullptr, true, &resources))) {
        // Failing to build the resources or the factory rules out video readers for good, as every
        // later call returns null. A failed CreateReader below is not remembered, because it may
        // be due to this one path.
        m_videoFactoryFailed = true;
        return nullptr;
    }
    m_videoResources.reset(resources);
    IEkVideoFileReaderFactory* factory = nullptr;
    if (EkFailed(CreateFFmpegVideoReaderFactory(resources, 0, nullptr, nullptr, &factory))) {
        ekWarning("Failed to create ffmpeg video file reader factory!");
        m_videoFactoryFailed = true;
        return nullptr;
    }
    m_videoReaderFactory.reset(factory);
    EkVariantMap options;
    options["icon-reader"] = CEkVariant(true);
    if (flags & EkConvertReaderHdrFrames)
        options["reader-enable-hdr-origin-video-frame"] = CEkVariant(true);
    IEkVideoFileReader* reader = nullptr;
    if (EkFailed(factory->CreateReader(path, options, nullptr, nullptr, &reader)) || !reader) {
        ekCritical("Failed to create icon video file reader for %s", path.toUtf8().constData());
        return nullptr;
    }
    return reader;
}

void CEkFileConvertEngineWorker::customEvent(CEkEvent* event)
{
    switch (event->type()) {
    case EkConvertPassEnded:
        onPassEnded(*static_cast<CEkFileConvertEvent*>(event));
        break;
    case EkConvertNextTask:
        onNextTask();
        break;
    case EkConvertRestartTask:
        onRestart(*static_cast<CEkFileConvertEvent*>(event));
        break;
    case EkConvertCancelTask:
        onCancel(static_cast<CEkFileConvertEvent*>(event)->second);
        break;
    case EkConvertVideoFrame:
        onVideoFrame(*static_cast<CEkFileConvertVideoFrameEvent*>(event));
        break;
    case EkConvertAudioSamples:
        onAudioSamples(*static_cast<CEkFileConvertAudioSamplesEvent*>(event));
        break;
    case EkConvertRequest:
        onRequest(*static_cast<CEkFileConvertEngineRequest*>(event));
        break;
    default:
        CEkObject::customEvent(event);
    }
}

// Starts the first pass of a task and returns 0 or an error code. Reverse audio needs two passes:
// the first writes the sound to a PCM file, and the second, begun by onPassEnded, reads that file
// along with the video.
int32_t CEkFileConvertEngineWorker::startTask(SEkFileConvertTask& task)
{
    m_stopped = false;
    // Cleared before the start, so that a failure a reader reports during it is kept.
    m_endReported = 0;
    // A copy: the changes for the cache pass must not reach task.options, from which the second
    // pass is started.
    EkVariantMap options = task.options;
    const bool cachePass =
        EkVariantMapValue(options, "convert_reverse_cache_audio_stream").toBool() &&
        !EkVariantMapValue(options, "convert_no_audio").toBool();
    if (cachePass) {
        task.cachePassStage = 1;
        options["convert_no_video"] = CEkVariant(true);
        options["convert_pcm_file"] = CEkVariant(true);
        // Switched off because this pass has to read the source's own audio; the cache it would
        // otherwise read does not exist yet.
        options["convert_reverse_cache_audio_stream"] = CEkVariant(false);
    }
    int32_t code = StartConvertFile(task, options);
    if (code != 0 && cachePass) {
        // If the cache pass cannot start, the task is tried directly with its own options, and
        // stage 0 makes the end of that pass finish the task.
        task.cachePassStage = 0;
        code = StartConvertFile(task, task.options);
    }
    return code;
}

void CEkFileConvertEngineWorker::onNextTask()
{
    // Dropping the request loses nothing, since finishCurrentTask posts a new one when the running
    // task is done.
    if (m_task) {
        ekDebug("current task is not complete!");
        return;
    }
    std::unique_ptr<SEkFileConvertTask> task = m_engine->takeNextTask();
    if (!task)
        return;
    m_engine->setCurrentTaskId(task->id);
    // One path per task, so the second pass finds what the first one wrote; finishCurrentTask
    // removes the file.
    m_taskPcmCachePath = EkConvertCacheFilePath(m_cacheFolder, "cachepcmaudio", ".pcm");
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        m_task = std::move(task);
    }
    // Runs without the mutex, which only protects the exchange of the pointer.
    const int32_t code = startTask(*m_task);
    if (code != 0) {
        ekCritical("File Convert: StartConvertFile failed taskid:%lld",
                   static_cast<long long>(m_task->id));
        // Goes the way of any other ended pass, so onPassEnded also stops whatever had already
        // been started.
        ReportConvertEnd(code, 0, CEkString());
    }
}

void CEkFileConvertEngineWorker::finishCurrentTask(int32_t result)
{
    std::unique_ptr<SEkFileConvertTask> task;
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        // Moved out under the lock: from here on progress reports find no task, and a second call
        // returns without effect.
        task = std::move(m_task);
    }
    if (!task)
        return;
    // The reverse audio's cache lives as long as its task.
    if (CEkFile::exists(m_taskPcmCachePath))
        CEkFile::remove(m_taskPcmCachePath);
    task->result = result;
    // The engine becomes the owner of the task, so its fields must not be used after this line.
    m_engine->finishTask(std::move(task));
    CEkObject::postEvent(this, new CEkEvent(EkConvertNextTask));
}

void CEkFileConvertEngineWorker::onPassEnded(const CEkFileConvertEvent& event)
{
    // Everything is stopped before the code is looked at, since a restart needs idle readers and a
    // full set of credits.
    StopConvertFile();
    if (!m_task)
        return;
    const int32_t code = int32_t(event.first);
    if (code == EkConvertRestart8Bit || code == EkConvertRestartWithoutHdr) {
        // The restart is posted, so a cancel already in the queue is handled first; onRestart then
        // finds no task and moves on to the next.
        CEkObject::postEvent(this,
                             new CEkFileConvertEvent(EkConvertRestartTask, code, event.second));
        return;
    }
    if (m_task->cachePassStage == 1) {
        // Whatever the cache pass ended with is not reported; the main pass follows and its result
        // counts. Code 0 restarts with the task's options unchanged.
        m_task->cachePassStage = 0;
        CEkObject::postEvent(this, new CEkFileConvertEvent(EkConvertRestartTask, 0, 0));
        return;
    }
    finishCurrentTask(code);
}

void CEkFileConvertEngineWorker::onRestart(const CEkFileConvertEvent& event)
{
    if (!m_task) {
        ekCritical("current restart task is invalid!");
        CEkObject::postEvent(this, new CEkEvent(EkConvertNextTask));
        return;
    }
    // Copied from the task, so the override below applies to this start and leaves the task itself
    // as it was queued.
    EkVariantMap options = m_task->options;
    if (event.first == EkConvertRestart8Bit) {
        ekWarning("File writer not support 10bit, switch to 8Bit");
        options["hevc_8bit_encode"] = CEkVariant(true);
    }
    else if (event.first == EkConvertRestartWithoutHdr) {
        options["convert_enable_hdr_convert"] = CEkVariant(false);
    }
    m_stopped = false;
    m_endReported = 0;
    const int32_t code = StartConvertFile(*m_task, options);
    if (code != 0) {
        // The start may have set a reader going.
        StopConvertFile();
        // Finished directly, because the pass never got going and nothing else needs to be decided
        // about it.
        finishCurrentTask(code);
    }
}

void CEkFileConvertEngineWorker::onCancel(int64_t taskId)
{
    // A cancel can arrive after its task has finished; comparing ids keeps it from hitting the
    // task that followed.
    if (!m_task || m_task->id != taskId)
        return;
    // Ends reported while the readers and the writer are being stopped are dropped, so the result
    // stays cancelled.
    m_endReported = 1;
    StopConvertFile();
    finishCurrentTask(EkConvertCancelled);
}

void CEkFileConvertEngineWorker::onVideoFrame(CEkFileConvertVideoFrameEvent& event)
{
    if (!m_task) {
        ekCritical(" current task is invalid!");
        return;
    }
    // Late units are dropped, but their credits go back, or the count would shrink with each one.
    if (m_stopped || m_endReported) {
        ReturnVideoCredit(true);
        return;
    }
    if (!m_processing->ProcessVideoFrame(event.frame.get(), event.time, event.flag))
        ReportConvertEnd(EkConvertProcessingFailed, 0, CEkString());
}

void CEkFileConvertEngineWorker::onAudioSamples(CEkFileConvertAudioSamplesEvent& event)
{
    if (!m_task || m_stopped || m_endReported) {
        ReturnAudioCredit(true);
        return;
    }
    m_processing->ProcessAudioSample(event.samples.get(), event.time);
}

// Unlike onCancel, a stop drops the task without handing it to the engine and without asking for
// the next one. Other kinds are only answered.
void CEkFileConvertEngineWorker::onRequest(CEkFileConvertEngineRequest& request)
{
    if (request.kind == CEkFileConvertEngineRequest::StopAndReport ||
        request.kind == CEkFileConvertEngineRequest::Stop) {
        StopConvertFile();
        std::lock_guard<std::mutex> lock(m_taskMutex);
        m_task.reset();
    }
    request.reply();
}

void CEkFileConvertEngineWorker::stopReaderWorker(CEkFileConvertEngineReaderWorker* reader,
                                                  const char* stopFailure)
{
    // Raised before the request is queued, so reads waiting ahead of it are skipped and the answer
    // comes sooner. It can be lowered afterwards because the reader's own stopped state then holds
    // until the next start.
    reader->SetStopRequested(true);
    sendRequest(reader, CEkFileConvertEngineRequest::Stop, stopFailure);
    reader->SetStopRequested(false);
}

void CEkFileConvertEngineWorker::StopConvertFile()
{
    // Units still queued here come back as credits, unprocessed.
    m_stopped = true;
    stopReaderWorker(m_videoReader, "Unable to stop video file reader ");
    stopReaderWorker(m_audioReader, "Unable to stop audio file reader ");
    // Both readers have answered by now and post nothing more, so this empties the queue of their
    // units.
    deliverQueuedUnits();
    // The writer comes after the readers and the drain, when no new units can reach it through
    // this object.
    m_writer->SetStopping(true);
    sendRequest(m_writer, CEkFileConvertEngineRequest::Stop, "Unable to stop file writer");
    m_writer->SetStopping(false);
    // Cleared again for the next pass, after the ends reported during the stop have been ignored.
    m_endReported = 0;
    m_processing->StopPass();
    // Every unit has come back by now except those a pipelined writer kept
    // and took with it when it was released: the next pass starts with every
    // credit, or it would stall on what the old writer never gave back.
    m_videoCredits = kVideoCredits;
    m_audioCredits = kAudioCredits;
    // This path belongs to the pass and is emptied with it, whereas m_taskPcmCachePath lasts until
    // the task is finished.
    if (!m_pcmCachePath.isEmpty() && CEkFile::exists(m_pcmCachePath))
        CEkFile::remove(m_pcmCachePath);
    m_pcmCachePath = CEkString();
}

// Handles the queued units now, while m_stopped is set. Left in the queue they would arrive after
// the next start had cleared the flag and be processed as units of that pass.
void CEkFileConvertEngineWorker::deliverQueuedUnits()
{
    CEkObject::sendPostedEvents(this, EkConvertVideoFrame);
    CEkObject::sendPostedEvents(this, EkConvertAudioSamples);
}
