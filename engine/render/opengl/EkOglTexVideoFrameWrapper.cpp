/*
 * Takes a source frame's geometry and GL texture name once, at construction, and answers from
 * those copies afterwards.
 */
#include "engine/render/opengl/EkOglTexVideoFrameWrapper.h"

#include "engine/render/frames/EkVideoFrameGlInterop.h"
#include "engine/render/image/EkPixelFormat.h"

#include <cstdint>

namespace {

SEkImagePosition sizeOf(IEkVideoFrame* frame)
{
    SEkImagePosition position;
    frame->GetImagePosition(&position);
    // Only the size carries over; the other two position fields become 0 whatever the source had.
    return {position.width, position.height, 0, 0};
}

SEkRational aspectRatioOf(IEkVideoFrame* frame)
{
    SEkRational ratio;
    frame->GetPixelAspectRatio(&ratio);
    return ratio;
}

SEkRational proxyScaleOf(IEkVideoFrame* frame)
{
    SEkRational scale;
    frame->GetProxyScale(&scale);
    return scale;
}

} // namespace

CEkOglTexVideoFrameWrapper::CEkOglTexVideoFrameWrapper(IEkVideoFrame* source)
    : CEkGpuFrameBase(EK_PIXFMT_TEXTURE_RGBA8, sizeOf(source), aspectRatioOf(source),
                      proxyScaleOf(source), 0),
      m_glName(EkGetVideoFrameGlTexture(source))
{
    if (EkIsVideoFrameTextureUploaded(source))
        SetAttribute(EkFrameAttrOglTexUpsideDown, CEkVariant(true));
}

CXraTexture* CEkOglTexVideoFrameWrapper::GetTexture()
{
    // The name is widened to pointer size before the cast: name 5 becomes the pointer value 5, and
    // name 0 a null pointer.
    return reinterpret_cast<CXraTexture*>(uintptr_t(m_glName));
}
