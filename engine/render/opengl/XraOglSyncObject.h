#pragma once

#include "engine/render/api/XraSyncObject.h"
#include "engine/render/opengl/EkGlDriverLock.h"
#include "engine/render/opengl/XraOglGL.h"

// A GL fence. It may be waited on and released on any thread that has a
// context of the fence's share group current.
class CXraOglSyncObject : public CXraSyncObject {
public:
    CXraOglSyncObject(CXraContext* context, GLsync sync, PFNGLCLIENTWAITSYNCPROC clientWaitSync,
                      CEkGlEntry<PFNGLDELETESYNCPROC> deleteSync)
        : CXraSyncObject(context), m_sync(sync), m_clientWaitSync(clientWaitSync),
          m_deleteSync(deleteSync)
    {
    }
    ~CXraOglSyncObject() override;

    // False once the context is gone, or when the GPU has not passed the
    // fence within `timeoutMs` (negative: without limit).
    bool Wait(int32_t timeoutMs) override;

private:
    const GLsync m_sync;
    // The share group's entry points: the same on every thread of the group.
    // The wait is made without the driver lock: it only sleeps.
    const PFNGLCLIENTWAITSYNCPROC m_clientWaitSync;
    const CEkGlEntry<PFNGLDELETESYNCPROC> m_deleteSync;
};
