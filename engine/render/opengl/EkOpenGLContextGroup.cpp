/*
 * Keeps the set of contexts in one share group and builds their common function table on the first
 * request, all under one recursive mutex.
 */
#include "engine/render/opengl/EkOpenGLContextGroup.h"

#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLFunctions.h"

CEkOpenGLContextGroup::CEkOpenGLContextGroup() = default;

CEkOpenGLContextGroup::~CEkOpenGLContextGroup()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sharedFunctions.reset();
}

void CEkOpenGLContextGroup::addContext(CEkOpenGLContext* context)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_contexts.insert(context);
}

void CEkOpenGLContextGroup::removeContext(CEkOpenGLContext* context)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Erasing a context that is not a member does nothing.
    m_contexts.erase(context);
}

bool CEkOpenGLContextGroup::contains(CEkOpenGLContext* context) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_contexts.count(context) != 0;
}

SEkOpenGLSharedFunctions* CEkOpenGLContextGroup::sharedFunctions()
{
    // Held while the table is built, so two threads asking at once get the same one.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_sharedFunctions)
        m_sharedFunctions =
            std::make_unique<SEkOpenGLSharedFunctions>(CEkOpenGLContext::currentContext());
    return m_sharedFunctions.get();
}
