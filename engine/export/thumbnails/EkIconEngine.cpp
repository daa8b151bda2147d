/*
 * Answers icon requests from the cache inside the call, or queues them and wakes the worker with
 * an event. The worker puts finished requests in the second queue and posts one delivery event, on
 * which the icons are cached and handed to their getters. The two threads share the queues,
 * guarded by their mutex, and the abort flag; the cache stays on the GUI side. A request whose
 * icon cannot be made is dropped without a callback.
 */
#include "engine/export/thumbnails/EkIconEngine.h"

#include "engine/export/thumbnails/EkEngineWorkerThread.h"
#include "engine/export/thumbnails/EkIconEngineWorker.h"
#include "engine/export/thumbnails/EkThumbnailTaskId.h"
#include "engine/media/readers/EkInterruptionRefObject.h"

CEkIconEngine::CEkIconEngine(int32_t iconSize)
    : m_abort(new CEkInterruptionRefObject),
      m_worker(new CEkIconEngineWorker(this, iconSize, m_abort))
{
    m_thread = EkStartEngineWorkerThread(m_worker, "Icon Engine Worker Thread");
}

CEkIconEngine::~CEkIconEngine()
{
    // With nothing pending and the flag raised, the worker has at most the current request to give
    // up, so the flush is answered soon. After it no new icon can finish, and those already
    // finished are discarded undelivered. The thread must be joined before the queues go, since
    // the worker reaches into them.
    cancelTask(0);
    m_abort->interrupted = true;
    EkSendEngineWorkerCommand<CEkIconEngineRequest>(m_worker, CEkEngineWorkerCommand::Flush);
    m_abort->interrupted = false;
    m_queues.takeFinished();
    m_cache.clear();
    EkSendEngineWorkerCommand<CEkIconEngineRequest>(m_worker,
                                                    CEkEngineWorkerCommand::ReleaseReaders);
    EkFinishEngineWorkerThread(m_worker, m_thread);
    m_queues.clear();
    m_abort->release();
}

int32_t CEkIconEngine::iconSize() const
{
    return m_worker->iconSize();
}

int64_t CEkIconEngine::getIcon(CEkIconGetter* getter, const CEkString& path, int64_t time,
                               uint32_t flags)
{
    if (!getter || path.isEmpty() || time < 0)
        return 0;
    const int64_t taskId = EkTakeTaskId(&m_nextTaskId);
    CEkIconImage* cached = nullptr;
    if (getIconFromCache(path, time, &cached, flags)) {
        getter->onTaskIconReady(cached, taskId);
        // Gives back the reference that the lookup created; a getter that keeps the icon has taken
        // its own by now.
        cached->release();
        return taskId;
    }
    auto request = std::make_unique<SEkIconRequest>();
    request->taskId = taskId;
    request->getter = EkRetainCounted(getter);
    request->path = path;
    request->time = time;
    request->flags = flags;
    // Flags are not compared: a keyframe request merges with an exact one.
    bool wasEmpty = false;
    const int64_t queuedId = m_queues.mergeOrAppend(
        std::move(request),
        [&](const SEkIconRequest& queued) {
            return queued.getter.get() == getter && queued.time == time && queued.path == path;
        },
        &wasEmpty);
    // If requests were already waiting, an event for them is under way or the worker will post
    // itself the next one, so a second is not needed.
    if (queuedId == taskId && wasEmpty)
        CEkObject::postEvent(m_worker, new CEkEvent(CEkIconEngineWorker::kProcessEvent));
    return queuedId;
}

bool CEkIconEngine::getIconFromCache(const CEkString& path, int64_t time, CEkIconImage** icon,
                                     uint32_t flags)
{
    if (!icon)
        return false;
    *icon = nullptr;
    if (path.isEmpty() || time < 0)
        return false;
    *icon = m_cache.lookup(path, time, flags);
    return *icon != nullptr;
}

void CEkIconEngine::cancelTask(int64_t taskId)
{
    // Merged calls share one id, so cancelling it withdraws the request for all of them.
    m_queues.removePending([taskId](const SEkIconRequest& request) {
        return taskId <= 0 || request.taskId == taskId;
    });
}

void CEkIconEngine::cancelGetterTasks(CEkIconGetter* getter)
{
    if (!getter)
        return;
    m_queues.removePending(
        [getter](const SEkIconRequest& request) { return request.getter.get() == getter; });
}

int CEkIconEngine::pendingTaskCount(CEkIconGetter* getter)
{
    return m_queues.countPending(
        [getter](const SEkIconRequest& request) { return request.getter.get() == getter; });
}

void CEkIconEngine::onEvent(CEkEvent* event)
{
    if (event->type() == kDeliverEvent)
        deliverFinished();
}

void CEkIconEngine::deliverFinished()
{
    // Takes the whole queue at once, so getters run without the lock and may call getIcon() again.
    auto finished = m_queues.takeFinished();
    if (finished.empty())
        return;
    for (const auto& request : finished) {
        if (!request->icon)
            continue;
        // Cached before the callback, so a getter that asks for the same icon again gets it at
        // once.
        m_cache.insert(request->path, request->time, request->flags, request->icon.get());
        request->getter->onTaskIconReady(request->icon.get(), request->taskId);
    }
    // Trimmed once per batch; until then the cache may exceed its capacity.
    m_cache.trim();
}
