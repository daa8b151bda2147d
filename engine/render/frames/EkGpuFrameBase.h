#pragma once

#include "engine/render/frames/EkBaseVideoFrame.h"

// The frame classes whose pixels live in a GPU texture: memory location GPU,
// geometry fixed at construction and no host planes.
class CEkGpuFrameBase : public CEkBaseVideoFrame {
public:
    EkResult GetHostPlanes(SEkImagePlanes* planes) override
    {
        return EkCopyOut(SEkImagePlanes(), planes);
    }

protected:
    CEkGpuFrameBase(int32_t pixelFormat, const SEkImagePosition& position,
                    const SEkRational& pixelAspectRatio, const SEkRational& proxyScale,
                    int32_t displayRotation)
    {
        m_pixelFormat = pixelFormat;
        m_memoryLocation = EkMemoryLocationGpu;
        m_imagePosition = position;
        m_pixelAspectRatio = pixelAspectRatio;
        m_proxyScale = proxyScale;
        m_displayRotation = displayRotation;
    }
};

// The texture of a frame in GPU memory, or null for host frames and null.
inline CXraTexture* EkGpuFrameTexture(IEkVideoFrame* frame)
{
    return frame && frame->GetMemoryLocation() == EkMemoryLocationGpu ? frame->GetTexture()
                                                                      : nullptr;
}
