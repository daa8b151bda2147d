/*
 * Registers each fence with its context for as long as the fence lives, if it has a context.
 */
#include "engine/render/api/XraSyncObject.h"

#include "engine/render/api/XraContext.h"

CXraSyncObject::CXraSyncObject(CXraContext* context) : m_context(context)
{
    if (m_context)
        m_context->RegisterSyncObject(this);
}

CXraSyncObject::~CXraSyncObject()
{
    if (m_context)
        m_context->UnregisterSyncObject(this);
}
