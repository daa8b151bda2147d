#include "engine/storyboard3d/effect/EkStoryboard3DPreloader.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"

#include <algorithm>

void CEkStoryboard3DRealtimeResourcesPreloaderWorker::customEvent(CEkEvent* event)
{
    if (event->type() == kPreloadEvent)
        m_preloader->preloadQueue();
}

SEkStoryboard3DPreloader::~SEkStoryboard3DPreloader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    // The worker may be running on the thread: it goes only after the
    // thread has ended.
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
    delete m_worker;
    delete m_thread;
    if (m_current)
        m_current->Release();
    for (CEkStoryboard3DEffectContext* context : m_queue) {
        context->m_preloadState.store(CEkStoryboard3DEffectContext::Idle);
        context->m_preloadDone.set();
        context->Release();
    }
}

void SEkStoryboard3DPreloader::startThread()
{
    m_worker = new CEkStoryboard3DRealtimeResourcesPreloaderWorker(this);
    m_thread = new CEkThread;
    m_thread->setObjectName(CEkString("sb3d preloader"));
    m_worker->moveToThread(m_thread);
    m_thread->start(EkThreadPriority(kThreadPriority));
}

void SEkStoryboard3DPreloader::enqueue(CEkStoryboard3DEffectContext* context)
{
    if (!m_thread)
        startThread();
    if (context->m_preloadState.load() != CEkStoryboard3DEffectContext::Idle)
        return;
    // The context may outlive the effect that queued it before: it belongs
    // to the preloader queuing it now.
    context->m_preloader = this;
    context->m_preloadFolder = context->m_resourceFolder;
    context->AddRef();
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasEmpty = m_queue.empty();
        // Whoever waits from now on waits for this run.
        context->m_preloadDone.reset();
        context->m_preloadState.store(CEkStoryboard3DEffectContext::Queued);
        m_queue.push_back(context);
    }
    if (wasEmpty)
        CEkObject::postEvent(
            m_worker, new CEkEvent(CEkStoryboard3DRealtimeResourcesPreloaderWorker::kPreloadEvent));
}

void SEkStoryboard3DPreloader::remove(CEkStoryboard3DEffectContext* context)
{
    if (context->m_preloadState.load() != CEkStoryboard3DEffectContext::Queued)
        return;
    // The state was read before the lock: the worker may have finished the
    // context since, and released the queue's reference itself.
    bool taken = false;
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = std::find(m_queue.begin(), m_queue.end(), context);
        if (found != m_queue.end()) {
            m_queue.erase(found);
            context->m_preloadState.store(CEkStoryboard3DEffectContext::Idle);
            context->m_preloadDone.set();
            taken = true;
        }
        else {
            running = m_current == context;
        }
    }
    if (running)
        context->m_preloadDone.wait();
    else if (taken)
        context->Release();
}

void SEkStoryboard3DPreloader::preloadQueue()
{
    for (;;) {
        CEkStoryboard3DEffectContext* context = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty() || m_stopping)
                return;
            context = m_queue.front();
            m_queue.pop_front();
            m_current = context;
        }
        context->preloadSceneResources();
        {
            // One step under the lock: a context seen done can be released
            // and queued again at once without meeting this run's signal.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_current = nullptr;
            context->m_preloadState.store(CEkStoryboard3DEffectContext::Done);
            context->m_preloadDone.set();
        }
        context->Release();
    }
}
