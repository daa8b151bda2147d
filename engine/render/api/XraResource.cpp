/*
 * Ties a resource's lifetime to its context's set of resources: the constructor enters it and the
 * destructor removes it.
 */
#include "engine/render/api/XraResource.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"

CXraResource::CXraResource(CXraContext* context) : m_context(context)
{
    if (m_context)
        m_context->RegisterResource(this);
}

CXraResource::~CXraResource()
{
    if (!m_context)
        return;
    // A bad state or thread is only reported; unregistering must still follow, or the context
    // would keep a dangling pointer.
    const EXraContextState state = m_context->GetState();
    if (state == EXraContextState::Committing || state == EXraContextState::ExternalRendering)
        ekCritical("You are destroying a XRAA resource while command buffer is not idle or "
                   "encoding!");
    if (!m_context->IsOwnerThread())
        ekWarning("You are trying to release a XRAA resource in a wrong thread!");
    m_context->UnregisterResource(this);
}
