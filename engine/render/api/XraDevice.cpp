#include "engine/render/api/XraDevice.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/render/opengl/XraOglDevice.h"

CXraDevice* CXraDevice::Create(int32_t type)
{
    return type == XraDeviceOpenGL ? new CXraOglDevice : nullptr;
}

void CXraDevice::RegisterContext(CXraContext* context)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_contexts.insert(context);
}

void CXraDevice::UnregisterContext(CXraContext* context)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_contexts.erase(context);
}

CXraDevice::~CXraDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_contexts.empty())
        ekCritical("~CXraDevice(): Found %d undestroyed XRAA contexts!", int(m_contexts.size()));
}
