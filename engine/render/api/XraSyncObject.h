#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <cstdint>

class CXraContext;

// A fence placed in the GPU's command stream. Created on the context's owner
// thread, it may be waited on and released on any thread.
class CXraSyncObject : public CEkRefCountedObjBase {
public:
    static constexpr int32_t kWaitForever = -1;

    // True when the GPU passed the fence within `timeoutMs`.
    virtual bool Wait(int32_t timeoutMs) = 0;

    CXraContext* GetContext() const { return m_context; }

protected:
    explicit CXraSyncObject(CXraContext* context);
    ~CXraSyncObject() override;

private:
    friend class CXraContext;
    CXraContext* m_context;
};
