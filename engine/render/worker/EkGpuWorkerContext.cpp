/*
 * Builds and tears down what one rendering thread needs, in dependency order: GL context, render
 * context, allocators, then the resource manager over them. A zero texture pool limit skips the GL
 * parts and leaves a worker with only the host allocator and the manager. Both init and the
 * destructor go through release, which copes with a partly built state because each piece is
 * checked for null.
 */
#include "engine/render/worker/EkGpuWorkerContext.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"

namespace {

// Shutdown runs while this reference still keeps the object alive. The member itself is set to
// null, so a repeated release skips it.
template <typename Counted>
void shutDownAndRelease(Counted*& object)
{
    if (!object)
        return;
    object->Shutdown();
    object->Release();
    object = nullptr;
}

} // namespace

CEkGpuWorkerContext::~CEkGpuWorkerContext()
{
    release();
}

bool CEkGpuWorkerContext::init(SXraOglContextInitParams* params, uint64_t texturePoolLimit,
                               bool poolFlag)
{
    // What a previous init made is bound to a render context about to go.
    release();
    // initRenderContext drops its own render context when it fails, and nothing else has been made
    // yet, so no release is needed here.
    if (texturePoolLimit != 0 && !initRenderContext(params))
        return false;
    if (initAllocatorsAndManager(texturePoolLimit, poolFlag))
        return true;
    // A late failure leaves earlier pieces behind, such as the host allocator when the GPU one
    // could not be made; they are undone here.
    release();
    return false;
}

bool CEkGpuWorkerContext::initRenderContext(SXraOglContextInitParams* params)
{
    if (!params)
        return false;
    if (!params->glContext) {
        auto* made = new CEkOpenGLContext(true);
        // Until it is stored in the parameters the new context has no other owner, so a failed
        // create must delete it here.
        if (!made->create(false, 0)) {
            delete made;
            ekCritical("Failed to create OpenGL context!");
            return false;
        }
        params->glContext = made;
    }
    else if (!params->glContext->isValid()) {
        return false;
    }
    if (!params->glContext->makeCurrent()) {
        ekCritical("makeCurrent() failed!");
        return false;
    }
    // The GL context stays with its owner whatever the parameters say.
    SXraOglContextInitParams borrowed = *params;
    borrowed.keepOwnership = true;
    m_renderContext.reset(CXraContext::Create(&borrowed, 0));
    if (m_renderContext && m_renderContext->MakeCurrent())
        return true;
    // The render context is destroyed before the GL context under it stops being current.
    m_renderContext.reset();
    params->glContext->doneCurrent();
    ekCritical("Failed to create OpenGL XRAA context!");
    return false;
}

bool CEkGpuWorkerContext::initAllocatorsAndManager(uint64_t texturePoolLimit, bool poolFlag)
{
    if (EkFailed(EkCreateHostVideoFrameAllocator(0, &m_hostAllocator)))
        return false;
    if (texturePoolLimit != 0 &&
        EkFailed(EkCreateGpuVideoFrameAllocator(texturePoolLimit, poolFlag, true, &m_gpuAllocator)))
        return false;
    // The manager is created last because it is given both allocators; in a host-only worker the
    // GPU one is null.
    return EkSucceeded(CreateVideoEffectResourceManager(m_hostAllocator, m_gpuAllocator, true,
                                                        &m_resourceManager));
}

void CEkGpuWorkerContext::release()
{
    // The manager goes before the allocators it was created with.
    shutDownAndRelease(m_resourceManager);
    shutDownAndRelease(m_hostAllocator);
    // Empties the texture pool while its render context is still current.
    shutDownAndRelease(m_gpuAllocator);
    if (m_renderContext) {
        m_renderContext->DoneCurrent();
        m_renderContext.reset();
    }
}

void CEkGpuWorkerContext::trimCaches()
{
    // A manager implies a host allocator, since init makes the allocator first and release drops
    // the manager first. Only the GPU allocator needs its own test.
    if (!m_resourceManager)
        return;
    m_resourceManager->ReleaseCachedResources();
    if (m_gpuAllocator)
        m_gpuAllocator->Cleanup();
    // The allocators are cleaned after the manager has dropped its cached resources.
    m_hostAllocator->Cleanup();
}
