/*
 * Answers OpenGL questions about textures, with the frame versions forwarding to the texture
 * versions. The context's device type is tested before a handle or orientation is used, so null
 * textures and those of other devices give 0 or false.
 */
#include "engine/render/frames/EkVideoFrameGlInterop.h"

#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkGpuFrameBase.h"

bool EkIsOpenGLTexture(const CXraTexture* texture)
{
    return texture && texture->GetContext() &&
           texture->GetContext()->GetDeviceType() == XraDeviceOpenGL;
}

uint32_t EkGetTextureGlName(CXraTexture* texture)
{
    return EkIsOpenGLTexture(texture) ? uint32_t(texture->GetNativeHandle().first) : 0;
}

uint32_t EkGetVideoFrameGlTexture(IEkVideoFrame* frame)
{
    return EkGetTextureGlName(EkGpuFrameTexture(frame));
}

bool EkIsVideoFrameTextureUploaded(CXraTexture* texture)
{
    return EkIsOpenGLTexture(texture) && texture->GetOrientation() == XraOrientationTopDown;
}

bool EkIsVideoFrameTextureUploaded(IEkVideoFrame* frame)
{
    return EkIsVideoFrameTextureUploaded(EkGpuFrameTexture(frame));
}
