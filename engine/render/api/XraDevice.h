#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

#include "engine/render/api/XraLockedSet.h"

#include <cstdint>

class CXraContext;

// The graphics APIs a device can stand for; OpenGL is the only one.
enum EXraDeviceType : int32_t { XraDeviceOpenGL = 0 };

// One graphics API. It keeps the contexts created on it, so that a device
// released before its contexts can say so.
class CXraDevice : public CEkRefCountedObjBase {
public:
    // A new device with one reference for the caller, or null for an
    // unknown type.
    static CXraDevice* Create(int32_t type);

    int32_t GetDeviceType() const { return m_type; }

    // Called by the context's constructor and destructor only; contexts may
    // come and go on different threads.
    void RegisterContext(CXraContext* context) { m_contexts.Insert(context); }
    void UnregisterContext(CXraContext* context) { m_contexts.Erase(context); }

protected:
    explicit CXraDevice(int32_t type) : m_type(type) {}
    ~CXraDevice() override;

private:
    const int32_t m_type;
    CXraLockedSet<CXraContext> m_contexts;
};
