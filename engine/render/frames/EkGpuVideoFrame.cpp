/*
 * Ties one pooled texture to the life of a frame. The constructor stores the texture as it is and
 * counts one reference on the allocator; the destructor hands the texture to the allocator's
 * texture manager, whichever thread it runs on.
 */
#include "engine/render/frames/EkGpuVideoFrame.h"

#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkTextureManager.h"

CEkGpuVideoFrame::CEkGpuVideoFrame(CEkGpuVideoFrameAllocator* allocator, CXraTexture* texture,
                                   int32_t pixelFormat, const SEkImagePosition& position,
                                   const SEkRational& pixelAspectRatio,
                                   const SEkRational& proxyScale, int32_t displayRotation)
    : CEkGpuFrameBase(pixelFormat, position, pixelAspectRatio, proxyScale, displayRotation),
      m_allocator(allocator), m_texture(texture)
{
    m_allocator->AddRef();
}

CEkGpuVideoFrame::~CEkGpuVideoFrame()
{
    // Pooled at once on the allocator's thread, posted home from any other.
    if (m_texture && m_allocator)
        m_allocator->textureManager()->releaseTexture(m_texture);
    // Must follow the texture's return: this may be the last reference, and the allocator's
    // destructor disposes of the texture manager that has just been used.
    if (m_allocator)
        m_allocator->Release();
}

EkResult CEkGpuVideoFrame::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkVideoFrameTextureControl)
        return EkGetInterface(static_cast<IEkVideoFrameTextureControl*>(this), object);
    return CEkGpuFrameBase::NonDelegatingQueryInterface(iid, object);
}

CEkThread* CEkGpuVideoFrame::GetTextureOwnerThread()
{
    return m_allocator ? m_allocator->textureManager()->thread() : nullptr;
}
