/*
 * Creates the device for an API number and reports contexts still registered at destruction; it
 * does not destroy them.
 */
#include "engine/render/api/XraDevice.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/XraOglDevice.h"

CXraDevice* CXraDevice::Create(int32_t type)
{
    return type == XraDeviceOpenGL ? new CXraOglDevice : nullptr;
}

CXraDevice::~CXraDevice()
{
    if (const size_t count = m_contexts.Size())
        ekCritical("~CXraDevice(): Found %d undestroyed XRAA contexts!", int(count));
}
