/*
 * Queues file conversions for a worker on its own thread and passes progress and results to each
 * task's getter. addTask appends to m_pending and wakes the worker by an event, takeNextTask hands
 * tasks out in the order they were added, and finishTask makes the last callbacks. m_mutex guards
 * the queue and the id counter and is not held while events are posted or getters called.
 */
#include "engine/export/conversion/EkFileConvertEngine.h"

#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/export/conversion/EkConvertCacheFolder.h"
#include "engine/export/conversion/EkFileConvertEngineWorker.h"

#include <limits>

CEkFileConvertEngine::CEkFileConvertEngine()
{
    // Before the worker thread exists: it converts samples and frames through
    // effects created by name.
    EkRegisterBuiltinEffectsOnce();
    m_worker = new CEkFileConvertEngineWorker(this, EkConvertCacheFolder());
    m_thread = new CEkThread;
    m_thread->setObjectName("file convert Engine Worker");
    m_worker->moveToThread(m_thread);
    m_thread->start(EkNormalPriority);
}

CEkFileConvertEngine::~CEkFileConvertEngine()
{
    // Empties the queue first, so that no waiting task is left to start during the stop.
    cancelAll();
    m_worker->SetStopping(true);
    CEkSyncEvent answered;
    CEkObject::postEvent(
        m_worker, new CEkFileConvertEngineRequest(CEkFileConvertEngineRequest::Stop, &answered));
    // The request points at an event on this stack, so the reply is awaited before the worker is
    // dismantled.
    EkWaitForReply(answered, "Unable to stop file convert engine worker");
    m_worker->SetStopping(false);
    m_worker->deleteLater();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

int64_t CEkFileConvertEngine::addTask(CEkFileConvertGetter* getter, const CEkString& source,
                                      const CEkString& destination, int64_t from, int64_t to,
                                      bool reverse, const EkVariantMap& options,
                                      IEkAVFileWriter* fileWriter)
{
    auto task = std::make_unique<SEkFileConvertTask>();
    task->getter = EkRetainCounted(getter);
    task->source = source;
    task->destination = destination;
    task->from = from;
    task->to = to;
    task->options = options;
    task->reverse = reverse;
    if (fileWriter) {
        fileWriter->AddRef();
        task->fileWriter.reset(fileWriter);
    }
    bool wasEmpty = false;
    int64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = m_nextTaskId;
        // Wraps from the largest id to 1, as cancelAll takes 0 to mean that no task is running.
        m_nextTaskId = id == std::numeric_limits<int64_t>::max() ? 1 : id + 1;
        task->id = id;
        wasEmpty = m_pending.empty();
        m_pending.push_back(std::move(task));
    }
    // Only a push into an empty queue posts the event; tasks added behind others rely on the
    // worker going on to take them.
    if (wasEmpty)
        CEkObject::postEvent(m_worker, new CEkEvent(EkConvertNextTask));
    return id;
}

void CEkFileConvertEngine::cancelAll()
{
    std::deque<std::unique_ptr<SEkFileConvertTask>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped out so that the dropped tasks and their references are destroyed after the lock
        // is released. No onConvertFinished call is made for them here.
        dropped.swap(m_pending);
    }
    const int64_t current = m_currentTaskId;
    if (current != 0)
        CEkObject::postEvent(m_worker, new CEkFileConvertEvent(EkConvertCancelTask, 1, current));
}

std::unique_ptr<SEkFileConvertTask> CEkFileConvertEngine::takeNextTask()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending.empty())
        return nullptr;
    std::unique_ptr<SEkFileConvertTask> task = std::move(m_pending.front());
    m_pending.pop_front();
    return task;
}

void CEkFileConvertEngine::reportProgress(int64_t taskId, int64_t units,
                                          CEkFileConvertGetter* getter)
{
    // Units are ten-thousandths: 2500 becomes 0.25.
    if (getter)
        getter->onConvertProgress(taskId, float(units / 10000.0));
}

void CEkFileConvertEngine::reportMuteInterval(int64_t taskId, int64_t start, int64_t end,
                                              CEkFileConvertGetter* getter)
{
    if (getter)
        getter->onMuteInterval(taskId, start, end);
}

// Owns the task, so it is destroyed, with its hold on getter and writer, only after the last
// callback.
void CEkFileConvertEngine::finishTask(std::unique_ptr<SEkFileConvertTask> task)
{
    if (!task || !task->getter)
        return;
    // Only success is brought up to 1.0; with any other result no further progress is sent.
    if (task->result == EkConvertSucceeded)
        task->getter->onConvertProgress(task->id, 1.0f);
    task->getter->onConvertFinished(task->id, task->source, task->destination, task->result);
}
