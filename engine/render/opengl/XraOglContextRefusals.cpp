// The context's command buffer, which this build does not have yet: asking
// for it refuses with one log line.
#include "engine/core/EkMessageLogger.h"
#include "engine/render/opengl/XraOglContext.h"

namespace {

std::nullptr_t refuse(const char* operation)
{
    ekCritical("XRAA: CXraOglContext::%s is not available in this build!", operation);
    return nullptr;
}

} // namespace

CXraCommandBuffer* CXraOglContext::GetCommandBuffer(int32_t)
{
    return refuse("GetCommandBuffer");
}

