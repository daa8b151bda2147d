/*
 * Moves a worker to a low-priority thread, posts commands to it and at the end deletes both.
 */
#include "engine/export/thumbnails/EkEngineWorkerThread.h"

#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"

CEkThread* EkStartEngineWorkerThread(CEkObject* worker, const char* threadName)
{
    auto* thread = new CEkThread;
    thread->setObjectName(CEkString(threadName));
    worker->moveToThread(thread);
    thread->start(EkLowPriority);
    return thread;
}

void EkPostAndWait(CEkObject* worker, CEkReplyEvent* command, CEkSyncEvent* answered)
{
    // The sender must be on another thread: a worker that waited here for its own reply would
    // never get to give it.
    CEkObject::postEvent(worker, command);
    answered->wait(CEkSyncEvent::kWaitForever);
}

void EkFinishEngineWorkerThread(CEkObject* worker, CEkThread* thread)
{
    // Asked for before quit(), because the worker's own thread does the deleting.
    worker->deleteLater();
    thread->quit();
    thread->wait();
    delete thread;
}
