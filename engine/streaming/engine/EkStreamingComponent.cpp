/*
 * Runs the event side of components that live on engine threads. A stop call becomes a synchronous
 * request to the component itself, which customEvent handles by doing the work and then replying.
 * The initialise event sets the component up, and for GPU components that builds the worker
 * context from the GL parameters they own.
 */
#include "engine/streaming/engine/EkStreamingComponent.h"

#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkThread.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"

CEkStreamingComponent::CEkStreamingComponent(CEkStreamingEngine* engine, const char* objectName)
    : m_engine(engine)
{
    setObjectName(CEkString(objectName));
}

void CEkStreamingComponent::stop(uint32_t stopFlags)
{
    EkSendStreamingSyncRequest(this, EkStreamingSyncRequestKind::Stop, stopFlags);
}

void CEkStreamingComponent::customEvent(CEkEvent* event)
{
    if (event->type() == EkStreamingSyncRequestEventType) {
        auto* request = static_cast<CEkStreamingSyncRequestEvent*>(event);
        // Every kind other than Stop is handled as a reclaim.
        if (request->kind == int32_t(EkStreamingSyncRequestKind::Stop))
            stopWork(request->flags);
        else
            reclaim(request->flags);
        // The reply follows the work, so whoever gets it can rely on the work being finished.
        request->reply();
        return;
    }
    if (event->type() == EkComponentInitialiseEventType) {
        initialise();
        // Raised after initialise() returns, so a thread that reads true finds the set-up done.
        // The event then still reaches componentEvent, where subclasses can add their own start.
        m_initialised = true;
    }
    componentEvent(event);
}

CEkStreamingGpuComponent::CEkStreamingGpuComponent(CEkStreamingEngine* engine,
                                                   const char* objectName,
                                                   EkGLContextParamsPtr glParams,
                                                   int32_t budgetKind, bool poolFlag)
    : CEkStreamingComponent(engine, objectName), m_glParams(std::move(glParams)),
      m_budgetKind(budgetKind), m_poolFlag(poolFlag)
{
}

CEkStreamingGpuComponent::~CEkStreamingGpuComponent()
{
    // Released in the destructor body, while m_glParams still holds the GL context that the worker
    // renders with.
    m_gpu.release();
}

void CEkStreamingGpuComponent::moveToComponentThread(CEkThread* thread)
{
    // The GL context has to follow the component, because initialise() uses it on the new thread;
    // the move therefore belongs before the initialise event.
    if (m_glParams && m_glParams->glContext)
        m_glParams->glContext->moveToThread(thread);
    moveToThread(thread);
}

void CEkStreamingGpuComponent::initialise()
{
    // The worker gets a plain pointer; ownership of the parameters stays with m_glParams.
    m_gpu.init(m_glParams.get(), m_engine->componentMemoryBudget(m_budgetKind), m_poolFlag);
}
