/*
 * Waits on a GL fence and deletes it, both only while its context still exists.
 */
#include "engine/render/opengl/XraOglSyncObject.h"

namespace {

constexpr GLuint64 kNanosecondsPerMillisecond = 1000000;

} // namespace

CXraOglSyncObject::~CXraOglSyncObject()
{
    if (GetContext())
        m_deleteSync(m_sync);
}

bool CXraOglSyncObject::Wait(int32_t timeoutMs)
{
    if (!GetContext())
        return false;
    const GLuint64 timeout =
        timeoutMs < 0 ? GL_TIMEOUT_IGNORED : GLuint64(timeoutMs) * kNanosecondsPerMillisecond;
    // The flush bit submits the fence if it is still queued; without it an unlimited wait might
    // never end.
    const GLenum result = m_clientWaitSync(m_sync, GL_SYNC_FLUSH_COMMANDS_BIT, timeout);
    return result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
}
