#pragma once

#include "engine/core/EkRefCountedObjBase.h"

#include <mutex>
#include <set>

class CEkOpenGLContext;

// The contexts that share objects (textures, buffers, programs) and therefore
// one table of entry points. Members live on different threads, so
// membership is guarded by the group's own mutex.
class CEkOpenGLContextGroup : public CEkRefCountedObjBase {
public:
    void addContext(CEkOpenGLContext* context);
    void removeContext(CEkOpenGLContext* context);
    bool contains(CEkOpenGLContext* context) const;

    std::recursive_mutex& mutex() const { return m_mutex; }

private:
    mutable std::recursive_mutex m_mutex;
    std::set<CEkOpenGLContext*> m_contexts;
};
