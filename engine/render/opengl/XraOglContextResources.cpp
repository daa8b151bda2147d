// Resource creation: each object creates its GL objects at once and is
// returned even when that failed, answering IsValid false.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/XraOglBuffer.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglRenderBuffer.h"
#include "engine/render/opengl/XraOglSampler.h"
#include "engine/render/opengl/XraOglShaderResourceBindings.h"
#include "engine/render/opengl/XraOglSyncObject.h"
#include "engine/render/opengl/XraOglTexture.h"

CXraTexture* CXraOglContext::CreateTexture(EXraTextureFormat format, const SXraSize& size,
                                           int32_t sampleCount, uint32_t usage)
{
    return new CXraOglTexture(this, format, size, sampleCount, usage);
}

CXraTexture* CXraOglContext::CreateTextureFromNative(const SXraNativeTextureDesc& native,
                                                     EXraTextureFormat format, const SXraSize& size,
                                                     int32_t sampleCount, uint32_t usage)
{
    return new CXraOglTexture(this, native, format, size, sampleCount, usage);
}

CXraRenderBuffer* CXraOglContext::CreateRenderBuffer(const SXraRenderBufferDesc& desc)
{
    return new CXraOglRenderBuffer(this, desc);
}

CXraBuffer* CXraOglContext::CreateBuffer(int32_t usage, int32_t updateKind, int32_t size)
{
    return new CXraOglBuffer(this, usage, updateKind, size);
}

CXraShaderResourceBindings*
CXraOglContext::CreateShaderResourceBindings(const std::vector<SXraShaderResourceBinding>& bindings)
{
    // An empty vector gives two equal pointers, so the other overload receives an empty range.
    return CreateShaderResourceBindings(bindings.data(), bindings.data() + bindings.size());
}

CXraShaderResourceBindings*
CXraOglContext::CreateShaderResourceBindings(const SXraShaderResourceBinding* first,
                                             const SXraShaderResourceBinding* last)
{
    return new CXraOglShaderResourceBindings(this, first, last);
}

CXraSampler* CXraOglContext::CreateSampler(const SXraSamplerDesc& desc)
{
    return new CXraOglSampler(this, desc);
}

// Marks the end of the commands issued so far. A non-null sync belongs to the caller, who must
// delete it. Null covers both the missing capability and a failed fence; in either case the thread
// has already blocked in Finish.
GLsync CXraOglContext::placeFence()
{
    if (hasB(13)) {
        if (GLsync sync = m_gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
            // The fence is itself a queued command. Unless it is flushed to the GPU, a wait made
            // from another context might never see it signal.
            m_gl.Flush();
            return sync;
        }
        ekCritical("Failed to create ARB fence sync object!");
    }
    // Nothing to wait for: the work is complete on return.
    m_gl.Finish();
    return nullptr;
}

// Null is a valid answer here, unlike in the other creators: it means the work issued so far has
// already finished, so callers must treat null as signalled.
CXraSyncObject* CXraOglContext::CreateSyncObject()
{
    GLsync sync = placeFence();
    // The object takes over the sync. It gets the wait entry in its unlocked form, so that a long
    // wait does not hold the driver lock, while deletion keeps the ordinary entry.
    return sync ? new CXraOglSyncObject(this, sync, m_gl.ClientWaitSync.unlocked(), m_gl.DeleteSync)
                : nullptr;
}
