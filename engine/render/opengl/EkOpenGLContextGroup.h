#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <memory>
#include <mutex>
#include <set>

class CEkOpenGLContext;
struct SEkOpenGLSharedFunctions;

// The contexts that share objects (textures, buffers, programs) and therefore
// one table of entry points. Members live on different threads, so
// membership is guarded by the group's own mutex.
class CEkOpenGLContextGroup : public CEkRefCountedObjBase {
public:
    CEkOpenGLContextGroup();
    void addContext(CEkOpenGLContext* context);
    void removeContext(CEkOpenGLContext* context);
    bool contains(CEkOpenGLContext* context) const;
    // Made on first request with the calling thread's current context, which
    // must be a member.
    SEkOpenGLSharedFunctions* sharedFunctions();

    std::recursive_mutex& mutex() const { return m_mutex; }

private:
    mutable std::recursive_mutex m_mutex;
    std::set<CEkOpenGLContext*> m_contexts;
    std::unique_ptr<SEkOpenGLSharedFunctions> m_sharedFunctions;

protected:
    ~CEkOpenGLContextGroup() override;
};
