/*
 * Turns host frames, images and image files into textures by passing each source down one chain: a
 * file is read into an image, the image is wrapped as a frame, and the frame is uploaded. The
 * frame step picks between a direct single-plane upload for grey and a draw through the host/GPU
 * copier for the rest. Textures are held in a CXraRef while work can still fail, so an early
 * return releases them and success hands the one reference out with Take(). A render context must
 * be current on the calling thread throughout.
 */
#include "engine/render/worker/EkTextureUploads.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/io/image/EkImage.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "engine/render/frames/EkQImageVideoFrame.h"
#include "engine/render/frames/EkXraTextureVideoFrameWrapper.h"
#include "engine/render/image/EkPixelFormat.h"

#include <QImage>

namespace {

// Only the width and height of the image position are used; its origin plays no part in the
// texture.
SXraSize frameSize(IEkVideoFrame* frame)
{
    SEkImagePosition position;
    frame->GetImagePosition(&position);
    return {position.width, position.height};
}

// The one plane of a grey frame, uploaded as it is.
CXraTexture* uploadGreyPlane(CXraContext* context, IEkVideoFrame* frame, uint32_t usage)
{
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    const SXraSize size = frameSize(frame);
    // Adopt takes over the reference CreateTexture returned, so no extra one has to be dropped
    // later.
    auto texture = CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatL8, size, 1, usage));
    // The plane's own line size is passed as the stride, so rows with padding upload correctly.
    if (!texture ||
        !context->UploadTexture(texture.Get(), planes.planes[0], uint32_t(planes.lineSizes[0]), 0,
                                0, uint32_t(size.width), uint32_t(size.height), 0, 0))
        return nullptr;
    return texture.Take();
}

// A render target of the format drawn by the host/GPU copier (converting
// first where it must) through a wrapper frame.
CXraTexture* drawThroughCopier(CXraContext* context, IEkVideoFrame* frame,
                               IEkVideoEffectResourceManager* manager, bool halfFloat,
                               uint32_t usage)
{
    // The copier draws into this texture, hence the render target bit that the direct grey upload
    // does without.
    auto texture = CXraRef<CXraTexture>::Adopt(
        context->CreateTexture(halfFloat ? XraFormatRGBA16F : XraFormatRGBA8, frameSize(frame), 1,
                               usage | XraTextureRenderTarget));
    if (!texture)
        return nullptr;
    SEkRational pixelAspectRatio;
    frame->GetPixelAspectRatio(&pixelAspectRatio);
    // The copier takes only frames of one rotation; the texture keeps the
    // stored pixels whatever the rotation.
    CEkVideoFrameRef wrapper;
    *wrapper.receive() = new CEkXraTextureVideoFrameWrapper(
        texture.Get(), halfFloat ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8,
        pixelAspectRatio, {1, 1}, frame->GetDisplayRotation());
    // The wrapper goes away on return, while the texture stays held by its own reference. If the
    // copy fails, that reference is released too.
    if (EkFailed(EkCopyHostFrameToGpuFrame(frame, manager, wrapper.get())))
        return nullptr;
    return texture.Take();
}

bool isGreyImage(const QImage& image)
{
    return image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Alpha8;
}

} // namespace

CXraTexture* EkUploadVideoFrameToTexture(IEkVideoFrame* frame,
                                         IEkVideoEffectResourceManager* manager)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!frame || !manager || !context || frame->GetMemoryLocation() == EkMemoryLocationGpu)
        return nullptr;
    // Compute shaders may read the texture as an image where they exist.
    const uint32_t loadStore = context->IsFeatureSupported(XraFeatureComputeAndStorage)
                                   ? uint32_t(XraTextureLoadStore)
                                   : 0u;
    // Without L8 support a grey frame takes the copier path below and ends up in a colour format.
    if (frame->GetPixelFormat() == EK_PIXFMT_GRAY8 && context->GetPixelFormatCaps(XraFormatL8))
        return uploadGreyPlane(context, frame, loadStore);
    return drawThroughCopier(context, frame, manager,
                             frame->GetAttribute("upload-to-gpu-half-float").toBool(), loadStore);
}

CXraTexture* EkUploadImageToTexture(const QImage& image, IEkVideoEffectResourceManager* manager)
{
    if (image.isNull() || !manager || !CXraContext::GetCurrentContext())
        return nullptr;
    CEkVideoFrameRef frame;
    // Alpha-only pixels are wrapped as grey too, since both formats hold one byte per pixel.
    if (isGreyImage(image)) {
        // The image keeps its pixels for as long as the frame lives here.
        SEkImagePlanes planes;
        // constBits() avoids the deep copy that bits() makes of a shared QImage. The cast only
        // satisfies the plane's pointer type.
        planes.planes[0] = const_cast<uint8_t*>(image.constBits());
        // QImage pads its lines, so a grey image 5 pixels wide usually has 8 bytes per line; the
        // width would be the wrong stride.
        planes.lineSizes[0] = int32_t(image.bytesPerLine());
        *frame.receive() = new CEkHostVideoFrameWrapper(nullptr, planes, EK_PIXFMT_GRAY8,
                                                        image.width(), image.height(), {1, 1}, 0);
    }
    else {
        EkCreateQImageVideoFrame(image, 0, frame.receive());
    }
    // The frame stays null if the image could not be wrapped.
    return frame ? EkUploadVideoFrameToTexture(frame.get(), manager) : nullptr;
}

CXraTexture* EkLoadImageFileToTexture(const CEkString& path, const SXraSize& sizeHint,
                                      IEkVideoEffectResourceManager* manager)
{
    if (!manager)
        return nullptr;
    // A hint with one side at zero, such as 640 by 0, counts as no hint.
    const QImage image =
        sizeHint.width > 0 && sizeHint.height > 0
            ? EkImageLoadScaled(path, uint32_t(sizeHint.width), uint32_t(sizeHint.height))
            : EkImageLoad(path);
    if (image.isNull()) {
        ekCritical() << "Failed to load image file " << path;
        return nullptr;
    }
    return EkUploadImageToTexture(image, manager);
}

CXraTexture* EkLoadImageFileToTexture(const CEkString& path, IEkVideoEffectResourceManager* manager)
{
    return EkLoadImageFileToTexture(path, SXraSize(), manager);
}
