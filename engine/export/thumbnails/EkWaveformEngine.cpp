/*
 * Queues waveform requests for a worker thread and hands the results back to their getters. A
 * request moves from the pending queue to the worker and on to the finished queue, and a posted
 * event then makes deliverFinished call the getter. The queues and the two atomic task ids are
 * shared with the worker; the cache is used on this side alone.
 */
#include "engine/export/thumbnails/EkWaveformEngine.h"

#include "engine/export/thumbnails/EkEngineWorkerThread.h"
#include "engine/export/thumbnails/EkThumbnailTaskId.h"
#include "engine/export/thumbnails/EkWaveformEngineWorker.h"

CEkWaveformEngine::CEkWaveformEngine() : m_worker(new CEkWaveformEngineWorker(this))
{
    m_thread = EkStartEngineWorkerThread(m_worker, "Waveform Engine Worker");
}

CEkWaveformEngine::~CEkWaveformEngine()
{
    // Drops what is pending and tells the running computation to stop, so the commands below need
    // not wait for a long decode.
    cancelTask(0);
    EkSendEngineWorkerCommand<CEkWaveformEngineRequest>(m_worker, CEkEngineWorkerCommand::Flush);
    m_queues.takeFinished();
    m_cache.clear();
    EkSendEngineWorkerCommand<CEkWaveformEngineRequest>(m_worker,
                                                        CEkEngineWorkerCommand::ReleaseReaders);
    EkFinishEngineWorkerThread(m_worker, m_thread);
    m_queues.clear();
}

int64_t CEkWaveformEngine::getWaveform(CEkWaveformGetter* getter, const CEkString& path,
                                       int64_t samplesPerPoint, int64_t startPoint,
                                       int64_t pointCount)
{
    if (!getter || path.isEmpty() || samplesPerPoint <= 0 || startPoint < 0)
        return 0;
    const int64_t taskId = EkTakeTaskId(&m_nextTaskId);
    auto request = std::make_unique<SEkWaveformRequest>();
    request->startPoint = startPoint;
    request->pointCount = pointCount;
    const bool wholeFile = request->isWholeFile();
    if (wholeFile) {
        // On a hit the getter is called before the caller has received the id, and nothing is
        // queued.
        if (const CEkWaveformCache::Entry* cached = m_cache.use(path, samplesPerPoint)) {
            // The lists were made at the entry's samples per point, which may
            // differ a little from the asked one: report what they are.
            getter->onWaveformReady(taskId, cached->samplesPerPoint, 0, &cached->channel0,
                                    &cached->channel1);
            return taskId;
        }
    }
    request->taskId = taskId;
    request->getter = EkRetainCounted(getter);
    request->path = path;
    request->samplesPerPoint = samplesPerPoint;
    bool wasEmpty = false;
    const int64_t queuedId = m_queues.mergeOrAppend(
        std::move(request),
        [&](const SEkWaveformRequest& queued) {
            return wholeFile && queued.isWholeFile() && queued.getter.get() == getter &&
                   queued.samplesPerPoint == samplesPerPoint && queued.path == path;
        },
        &wasEmpty);
    // The worker posts itself another event while requests are pending, so a wake-up is due just
    // for a request appended to an empty queue.
    if (queuedId == taskId && wasEmpty)
        CEkObject::postEvent(m_worker, new CEkEvent(CEkWaveformEngineWorker::kProcessEvent));
    return queuedId;
}

void CEkWaveformEngine::cancelTask(int64_t taskId)
{
    m_queues.removePending([taskId](const SEkWaveformRequest& request) {
        return taskId <= 0 || request.taskId == taskId;
    });
    // Read after the queue was searched: in the opposite order, a request the worker takes between
    // the two steps would be missed.
    const int64_t running = m_runningTaskId.load();
    if ((taskId > 0 && taskId == running) || (taskId <= 0 && running != 0))
        m_abortTaskId.store(running);
}

void CEkWaveformEngine::onEvent(CEkEvent* event)
{
    if (event->type() == kDeliverEvent)
        deliverFinished();
}

void CEkWaveformEngine::deliverFinished()
{
    auto finished = m_queues.takeFinished();
    if (finished.empty())
        return;
    for (const auto& request : finished) {
        CEkWaveformGetter* getter = request->getter.get();
        // Mono leaves channel 1 empty as well, so both lists have to be empty to mean that no
        // point was completed.
        if (request->channel0.empty() && request->channel1.empty()) {
            getter->onWaveformFailed(request->taskId, request->samplesPerPoint);
        }
        else if (!request->isWholeFile()) {
            getter->onWaveformReady(request->taskId, request->samplesPerPoint, request->startPoint,
                                    &request->channel0, &request->channel1);
        }
        else {
            // Two requests for one file can both be computed before either is delivered. With 510
            // samples per point cached and 512 arriving now, the older entry stays, the new lists
            // are dropped and the getter is told 510.
            const CEkWaveformCache::Entry* entry =
                m_cache.insert({request->path, request->samplesPerPoint,
                                std::move(request->channel0), std::move(request->channel1)});
            getter->onWaveformReady(request->taskId, entry->samplesPerPoint, 0, &entry->channel0,
                                    &entry->channel1);
        }
    }
    m_cache.trim();
}
