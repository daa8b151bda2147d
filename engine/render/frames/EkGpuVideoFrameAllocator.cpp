/*
 * Turns frame requests into textures from one texture manager and wraps each in a frame. The
 * arguments are checked first, then the manager reuses or creates a texture, and the new frame
 * takes over its reference. Since frames count references on the allocator, the manager stays
 * available for as long as such a frame lives. Clean-up, shut-down and debug output go straight to
 * the manager.
 */
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"

#include "engine/core/thread/EkThread.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkGpuVideoFrame.h"
#include "engine/render/frames/EkTextureManager.h"
#include "engine/render/frames/EkVideoFrameGlInterop.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/XraOglTexture.h"

CEkGpuVideoFrameAllocator::CEkGpuVideoFrameAllocator(uint64_t memoryLimit, bool reserved,
                                                     bool threadCheck)
    : m_textureManager(new CEkTextureManager(memoryLimit, reserved, threadCheck)),
      m_threadCheck(threadCheck)
{
}

CEkGpuVideoFrameAllocator::~CEkGpuVideoFrameAllocator()
{
    // With the check on, a last release on a foreign thread leaves the deletion to the manager's
    // thread; with it off, the manager is deleted at once on whichever thread this is.
    if (m_threadCheck && CEkThread::currentThread() != m_textureManager->thread())
        m_textureManager->deleteLater();
    else
        delete m_textureManager;
}

EkResult CEkGpuVideoFrameAllocator::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkVideoFrameAllocator)
        return EkGetInterface(static_cast<IEkVideoFrameAllocator*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkGpuVideoFrameAllocator::AllocateVideoFrame(
    int32_t pixelFormat, const SEkImagePosition& size, const SEkRational& pixelAspectRatio,
    const SEkRational& proxyScale, int32_t displayRotation, IEkVideoFrame** frame)
{
    if (!frame)
        return EkErrNullPointer;
    *frame = nullptr;
    // Tested before the casts below, where a negative width would turn into a huge unsigned one:
    // int32_t -1 becomes 4294967295.
    if ((pixelFormat != EK_PIXFMT_TEXTURE_RGBA8 && pixelFormat != EK_PIXFMT_TEXTURE_RGBA16F) ||
        !EkIsValidFrameGeometry(size, pixelAspectRatio, proxyScale))
        return EkErrInvalidArg;

    const EXraTextureFormat format =
        pixelFormat == EK_PIXFMT_TEXTURE_RGBA8 ? XraFormatRGBA8 : XraFormatRGBA16F;
    CXraTexture* texture =
        m_textureManager->allocateTexture(format, uint32_t(size.width), uint32_t(size.height));
    if (!texture)
        return EkErrGpuResource;
    // Frames are rendered into, so their rows run the way the render API draws.
    if (EkIsOpenGLTexture(texture))
        static_cast<CXraOglTexture*>(texture)->SetOrientation(XraOrientationBottomUp);
    *frame = new CEkGpuVideoFrame(this, texture, pixelFormat, size, pixelAspectRatio, proxyScale,
                                  displayRotation);
    return EkOk;
}

EkResult CEkGpuVideoFrameAllocator::Cleanup()
{
    m_textureManager->cleanup();
    return EkOk;
}

EkResult CEkGpuVideoFrameAllocator::Shutdown()
{
    // Frames still alive keep their textures through their own references; when they die later,
    // the manager drops the reference without pooling the texture.
    m_textureManager->shutdown();
    return EkOk;
}

void CEkGpuVideoFrameAllocator::PrintDebugInfo()
{
    m_textureManager->printDebugInfo();
}

EkResult EkCreateGpuVideoFrameAllocator(uint64_t memoryLimit, bool reserved, bool threadCheck,
                                        IEkVideoFrameAllocator** allocator)
{
    if (!allocator)
        return EkErrNullPointer;
    *allocator = new CEkGpuVideoFrameAllocator(memoryLimit, reserved, threadCheck);
    return EkOk;
}
