/*
 * Turns an existing texture into a GPU frame by holding a reference on it for the frame's
 * lifetime. The wrapping function checks the texture and derives the pixel format before it
 * constructs the frame, since the constructor uses the texture unchecked.
 */
#include "engine/render/frames/EkXraTextureVideoFrameWrapper.h"

#include "engine/render/api/XraTexture.h"
#include "engine/render/image/EkPixelFormat.h"

namespace {

// The centre is set to 0, 0, because a texture has a size but no place on the canvas.
SEkImagePosition sizeOf(const CXraTexture* texture)
{
    return {texture->GetSize().width, texture->GetSize().height, 0, 0};
}

} // namespace

CEkXraTextureVideoFrameWrapper::CEkXraTextureVideoFrameWrapper(CXraTexture* texture,
                                                               int32_t pixelFormat,
                                                               const SEkRational& pixelAspectRatio,
                                                               const SEkRational& proxyScale,
                                                               int32_t displayRotation)
    : CEkGpuFrameBase(pixelFormat, sizeOf(texture), pixelAspectRatio, proxyScale, displayRotation),
      m_texture(texture)
{
    m_texture->addRef();
}

CEkXraTextureVideoFrameWrapper::~CEkXraTextureVideoFrameWrapper()
{
    // Balances the reference added in the constructor.
    m_texture->release();
}

void EkWrapTextureAsVideoFrame(CXraTexture* texture, const SEkRational& pixelAspectRatio,
                               IEkVideoFrame** frame)
{
    if (!frame)
        return;
    *frame = nullptr;
    // The null test must come first, as the other two call into the texture. The output is already
    // null here, so a refused texture leaves no stale pointer.
    if (!texture || !texture->IsValid() || texture->GetFormat() > XraFormatR32F)
        return;
    // Eight-bit formats sample as RGBA8 frames, the wider ones as half floats.
    const int32_t pixelFormat =
        texture->GetFormat() <= XraFormatLA8 ? EK_PIXFMT_TEXTURE_RGBA8 : EK_PIXFMT_TEXTURE_RGBA16F;
    *frame = new CEkXraTextureVideoFrameWrapper(texture, pixelFormat, pixelAspectRatio, {1, 1}, 0);
}
