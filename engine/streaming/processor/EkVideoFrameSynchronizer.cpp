/*
 * Holds back each live-window frame on a separate thread until its GPU work is done, then passes
 * it to the window's container. An event names a window; the synchroniser takes that window's
 * pending frame, waits on its sync object, stores it as ready and posts an event to the container.
 * The containers are shared through the owner's id map and are touched only under its read lock.
 * CEkLiveWindowHandler sets up the thread and takes it down.
 */
#include "engine/streaming/processor/EkVideoFrameSynchronizer.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkThread.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/streaming/output/EkLiveWindowContainer.h"
#include "engine/streaming/output/EkLiveWindowIdMap.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/engine/EkStreamingEngine.h"

#include <utility>

void CEkVideoFrameSynchronizer::customEvent(CEkEvent* event)
{
    if (event->type() == CEkVideoFrameSynchronizerVideoFrameEvent::kType)
        handleVideoFrameEvent(*static_cast<CEkVideoFrameSynchronizerVideoFrameEvent*>(event));
}

CEkVideoFrameSynchronizerXRAA::CEkVideoFrameSynchronizerXRAA(CEkStreamingContext* owner,
                                                             EkGLContextParamsPtr params)
    : m_owner(owner), m_params(std::move(params))
{
}

CEkVideoFrameSynchronizerXRAA::~CEkVideoFrameSynchronizerXRAA()
{
    // The context must not be current when it is destroyed. The members then go in reverse order
    // of declaration, so the render context is gone before the GL context beneath it.
    if (m_renderContext && CXraContext::GetCurrentContext() == m_renderContext.get())
        m_renderContext->DoneCurrent();
}

bool CEkVideoFrameSynchronizerXRAA::ensureRenderContext()
{
    // Called for every frame but does its work once, on the handler thread, because a context is
    // made current for the calling thread only. After a failed creation the parameters are gone,
    // so later calls return false without trying again.
    if (m_renderContext)
        return true;
    if (!m_params)
        return false;
    // The GL context stays ours, outliving the render context made over it;
    // the parameters are spent whether or not that could be made.
    m_glContext.reset(std::exchange(m_params->glContext, nullptr));
    SXraOglContextInitParams params = *m_params;
    params.glContext = m_glContext.get();
    params.keepOwnership = true;
    m_renderContext.reset(CXraContext::Create(&params, 0));
    m_params.reset();
    if (!m_renderContext)
        return false;
    if (!m_renderContext->MakeCurrent())
        ekCritical("Synchronizer: MakeCurrent() failed!");
    return true;
}

void CEkVideoFrameSynchronizerXRAA::handleVideoFrameEvent(
    const CEkVideoFrameSynchronizerVideoFrameEvent& event)
{
    if (!ensureRenderContext())
        return;
    CEkLiveWindowIdMap& containers = m_owner->liveWindowIdMap();
    CEkLiveWindowFrame frame;
    {
        // The lock covers only the taking of the frame. The GPU wait below runs without it, so it
        // does not hold up threads that want to change the map.
        const CEkLiveWindowIdMap::ReadLock lock = containers.readLock();
        CEkLiveWindowContainer* container = containers.find(event.liveWindowId);
        if (!container)
            return;
        frame = container->takePendingFrame();
    }
    if (!frame)
        return;
    EkWaitVideoFrameSyncObject(frame.frame());

    // The container is looked up afresh because it may have been removed during the wait, which
    // makes the earlier pointer unusable. In that case the frame is simply dropped.
    const CEkLiveWindowIdMap::ReadLock lock = containers.readLock();
    CEkLiveWindowContainer* container = containers.find(event.liveWindowId);
    if (!container)
        return;
    container->storeReadyFrame(std::move(frame));
    CEkPlatformEventHandler::postEvent(container,
                                       new CEkEvent(CEkLiveWindowContainer::kFrameReadyEventType));
}

CEkLiveWindowHandler::CEkLiveWindowHandler() = default;

CEkLiveWindowHandler::~CEkLiveWindowHandler()
{
    end();
}

void CEkLiveWindowHandler::start(CEkStreamingContext* owner, CEkStreamingEngine* engine)
{
    m_thread = std::make_unique<CEkThread>();
    m_thread->setObjectName(CEkString("live window handler"));
    EkGLContextParamsPtr params = engine->takeSynchronizerParams();
    // The GL context and the synchroniser are both moved before the thread starts, so that no
    // event can reach them on the wrong thread.
    if (params && params->glContext)
        params->glContext->moveToThread(m_thread.get());
    m_synchronizer = new CEkVideoFrameSynchronizerXRAA(owner, std::move(params));
    m_synchronizer->moveToThread(m_thread.get());
    m_thread->start(EkInheritPriority);
}

void CEkLiveWindowHandler::end()
{
    // Makes a second call harmless, such as the destructor's after an explicit end.
    if (!m_thread)
        return;
    // Deletion is queued ahead of quit so that the destructor runs on the handler thread, where
    // the render context is current. The thread object is destroyed only after wait has seen the
    // thread finish.
    m_synchronizer->deleteLater();
    m_synchronizer = nullptr;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}
