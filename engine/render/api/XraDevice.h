#pragma once

#include "engine/core/EkRefCountedObjBase.h"

#include <cstdint>
#include <mutex>
#include <unordered_set>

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
    void RegisterContext(CXraContext* context);
    void UnregisterContext(CXraContext* context);

protected:
    explicit CXraDevice(int32_t type) : m_type(type) {}
    ~CXraDevice() override;

private:
    const int32_t m_type;
    std::mutex m_mutex;
    std::unordered_set<CXraContext*> m_contexts;
};
