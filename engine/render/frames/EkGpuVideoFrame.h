#pragma once

#include "engine/render/frames/EkGpuFrameBase.h"

class CEkGpuVideoFrameAllocator;

// A frame whose pixels are one pooled render texture; made only by the GPU
// frame allocator. However many threads the frame passes through, its
// texture goes back to the pool of the allocator's thread when it dies.
class CEkGpuVideoFrame : public CEkGpuFrameBase, public IEkVideoFrameTextureControl {
public:
    EK_DECLARE_IUNKNOWN

    // Takes over the allocation's reference on `texture` and adds one on
    // `allocator`.
    CEkGpuVideoFrame(CEkGpuVideoFrameAllocator* allocator, CXraTexture* texture,
                     int32_t pixelFormat, const SEkImagePosition& position,
                     const SEkRational& pixelAspectRatio, const SEkRational& proxyScale,
                     int32_t displayRotation);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    CXraTexture* GetTexture() override { return m_texture; }
    CEkThread* GetTextureOwnerThread() override;

private:
    ~CEkGpuVideoFrame() override;

    CEkGpuVideoFrameAllocator* m_allocator;
    CXraTexture* m_texture;
};
