#include "engine/render/opengl/EkOpenGLContextGroup.h"

void CEkOpenGLContextGroup::addContext(CEkOpenGLContext* context)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_contexts.insert(context);
}

void CEkOpenGLContextGroup::removeContext(CEkOpenGLContext* context)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_contexts.erase(context);
}

bool CEkOpenGLContextGroup::contains(CEkOpenGLContext* context) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_contexts.count(context) != 0;
}
