// The operations that need the context's command buffer, GL resources,
// programs or state cache, none of which this build has yet: each refuses
// with one log line.
#include "engine/core/EkMessageLogger.h"
#include "engine/render/opengl/XraOglContext.h"

namespace {

std::nullptr_t refuse(const char* operation)
{
    ekCritical("XRAA: CXraOglContext::%s is not available in this build!", operation);
    return nullptr;
}

bool refuseBool(const char* operation)
{
    refuse(operation);
    return false;
}

} // namespace

CXraTexture* CXraOglContext::CreateTexture(EXraTextureFormat, const SXraSize&, int32_t, uint32_t)
{
    return refuse("CreateTexture");
}

CXraTexture* CXraOglContext::CreateTextureFromNative(const SXraNativeTextureDesc&,
                                                     EXraTextureFormat, const SXraSize&, int32_t,
                                                     uint32_t)
{
    return refuse("CreateTextureFromNative");
}

CXraRenderBuffer* CXraOglContext::CreateRenderBuffer(const SXraRenderBufferDesc&)
{
    return refuse("CreateRenderBuffer");
}

CXraBuffer* CXraOglContext::CreateBuffer(int32_t, int32_t, int32_t)
{
    return refuse("CreateBuffer");
}

CXraGraphicsPipelineState*
CXraOglContext::CreateGraphicsPipelineState(const SXraGraphicsPipelineDesc&)
{
    return refuse("CreateGraphicsPipelineState");
}

CXraComputePipelineState* CXraOglContext::CreateComputePipelineState(const SXraComputePipelineDesc&)
{
    return refuse("CreateComputePipelineState");
}

CXraShaderResourceBindings*
CXraOglContext::CreateShaderResourceBindings(const std::vector<SXraShaderResourceBinding>&)
{
    return refuse("CreateShaderResourceBindings");
}

CXraShaderResourceBindings*
CXraOglContext::CreateShaderResourceBindings(const SXraShaderResourceBinding*,
                                             const SXraShaderResourceBinding*)
{
    return refuse("CreateShaderResourceBindings");
}

CXraSyncObject* CXraOglContext::CreateSyncObject()
{
    return refuse("CreateSyncObject");
}

CXraSampler* CXraOglContext::CreateSampler(const SXraSamplerDesc&)
{
    return refuse("CreateSampler");
}

CXraCommandBuffer* CXraOglContext::GetCommandBuffer(int32_t)
{
    return refuse("GetCommandBuffer");
}

// Nothing is cached before the command buffer and the shader caches exist.
void CXraOglContext::ReleaseCachedResourcesImpl() {}

void CXraOglContext::CommitBufferUploadsImpl()
{
    refuse("CommitBufferUploads");
}

bool CXraOglContext::ClearTextureImpl(CXraTexture*, const SEkColor&, uint32_t, uint32_t, uint32_t,
                                      uint32_t, uint32_t, uint32_t)
{
    return refuseBool("ClearTexture");
}

bool CXraOglContext::ClearRenderBufferImpl(CXraRenderBuffer*, const SEkColor&, uint32_t, uint32_t,
                                           uint32_t, uint32_t)
{
    return refuseBool("ClearRenderBuffer");
}

bool CXraOglContext::UploadTextureImpl(CXraTexture*, const void*, uint32_t, uint32_t, uint32_t,
                                       uint32_t, uint32_t, uint32_t, uint32_t)
{
    return refuseBool("UploadTexture");
}

bool CXraOglContext::DownloadTextureImpl(CXraTexture*, void*, uint32_t, uint32_t, uint32_t,
                                         uint32_t, uint32_t, uint32_t, uint32_t)
{
    return refuseBool("DownloadTexture");
}

bool CXraOglContext::EnterExternalRenderingPhaseImpl()
{
    return refuseBool("EnterExternalRenderingPhase");
}

void CXraOglContext::LeaveExternalRenderingPhaseImpl()
{
    refuse("LeaveExternalRenderingPhase");
}
