// The operations that need the context's command buffer or programs, which
// this build does not have yet: each refuses with one log line.
#include "engine/core/EkMessageLogger.h"
#include "engine/render/opengl/XraOglContext.h"

namespace {

std::nullptr_t refuse(const char* operation)
{
    ekCritical("XRAA: CXraOglContext::%s is not available in this build!", operation);
    return nullptr;
}

} // namespace

CXraGraphicsPipelineState*
CXraOglContext::CreateGraphicsPipelineState(const SXraGraphicsPipelineDesc&)
{
    return refuse("CreateGraphicsPipelineState");
}

CXraComputePipelineState* CXraOglContext::CreateComputePipelineState(const SXraComputePipelineDesc&)
{
    return refuse("CreateComputePipelineState");
}

CXraCommandBuffer* CXraOglContext::GetCommandBuffer(int32_t)
{
    return refuse("GetCommandBuffer");
}

// Nothing is cached before the command buffer and the shader caches exist.
void CXraOglContext::ReleaseCachedResourcesImpl() {}
