#include "engine/core/EkMessageLogger.h"
#include "engine/render/opengl/XraOglDevice.h"

// The OpenGL render context is not part of the engine yet: until it is, no
// render context can be created on the OpenGL device.
CXraContext* XraCreateOglContext(const CXraContext::InitParams&, int32_t)
{
    ekCritical("XRAA: The OpenGL render context is not available in this build!");
    return nullptr;
}
