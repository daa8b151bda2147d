#pragma once

#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraDevice.h"

// The OpenGL device: the device type its contexts are created for.
class CXraOglDevice : public CXraDevice {
public:
    CXraOglDevice() : CXraDevice(XraDeviceOpenGL) {}
};

// Makes and initialises the OpenGL render context on `params.device`; null
// when it cannot. CXraContext::Create comes here for the OpenGL device.
CXraContext* XraCreateOglContext(const CXraContext::InitParams& params, int32_t options);
