#pragma once

#include "engine/render/frames/EkGpuFrameBase.h"

// Presents a texture someone else made (a loaded image, a sequence frame, an
// intermediate result) as a GPU frame of the texture's size. The frame keeps
// the texture alive; the texture is never pooled.
class CEkXraTextureVideoFrameWrapper : public CEkGpuFrameBase {
public:
    // Adds a reference on `texture`, which must not be null.
    CEkXraTextureVideoFrameWrapper(CXraTexture* texture, int32_t pixelFormat,
                                   const SEkRational& pixelAspectRatio,
                                   const SEkRational& proxyScale, int32_t displayRotation);

    CXraTexture* GetTexture() override { return m_texture; }

private:
    ~CEkXraTextureVideoFrameWrapper() override;

    CXraTexture* m_texture;
};

// Wraps a texture of formats 0 to 5 as pixel format 12 and of formats 6 to 13
// as 13, with proxy scale 1/1 and no rotation; the frame has one reference
// for the caller. A null or invalid texture, or another format (depth and
// stencil), gives no frame. A null `frame` does nothing.
void EkWrapTextureAsVideoFrame(CXraTexture* texture, const SEkRational& pixelAspectRatio,
                               IEkVideoFrame** frame);
