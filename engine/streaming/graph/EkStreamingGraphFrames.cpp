/*
 * Gives the graph's nodes reference counting that accepts null, GPU frame allocation through the
 * host, and conversion of a frame's geometry into the records that allocation and effects take.
 * Both allocating helpers return null when the host has no allocator or its call reports a
 * negative result, so callers must test the pointer.
 */
#include "engine/streaming/graph/EkStreamingGraphFrames.h"

#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"

IEkVideoFrame* EkGraphAddRef(IEkVideoFrame* frame)
{
    if (frame)
        frame->AddRef();
    return frame;
}

void EkGraphRelease(IEkVideoFrame* frame)
{
    if (frame)
        frame->Release();
}

bool EkGraphIsGpuFrame(IEkVideoFrame* frame)
{
    return frame && frame->GetMemoryLocation() == EkMemoryLocationGpu;
}

int32_t EkGraphTexturePixelFormat(bool halfFloat)
{
    return halfFloat ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8;
}

IEkVideoFrame* EkGraphAllocateLike(IEkStreamingGraphHost* host, IEkVideoFrame* model,
                                   int32_t pixelFormat)
{
    IEkVideoFrameAllocator* allocator = host->gpuFrameAllocator();
    // The model is tested here because its getters are called unconditionally below.
    if (!allocator || !model)
        return nullptr;
    SEkImagePosition rect;
    SEkRational aspect{1, 1};
    SEkRational proxy{1, 1};
    model->GetImagePosition(&rect);
    model->GetPixelAspectRatio(&aspect);
    model->GetProxyScale(&proxy);
    IEkVideoFrame* frame = nullptr;
    if (allocator->AllocateVideoFrame(pixelFormat, rect, aspect, proxy, model->GetDisplayRotation(),
                                      &frame) < 0)
        return nullptr;
    return frame;
}

IEkVideoFrame* EkGraphAllocate(IEkStreamingGraphHost* host, const SEkVideoResolution& resolution,
                               int32_t pixelFormat)
{
    IEkVideoFrameAllocator* allocator = host->gpuFrameAllocator();
    if (!allocator)
        return nullptr;
    // Only the size is assigned; the rectangle's other fields stay as SEkImagePosition initialises
    // them.
    SEkImagePosition rect;
    rect.width = int32_t(resolution.imageWidth);
    rect.height = int32_t(resolution.imageHeight);
    IEkVideoFrame* frame = nullptr;
    if (allocator->AllocateVideoFrame(pixelFormat, rect, resolution.imagePAR, resolution.proxyScale,
                                      0, &frame) < 0)
        return nullptr;
    return frame;
}

// The frame must not be null. Its display rotation and the rectangle's position are not carried
// over, so a caller that depends on rotation has to ask the frame itself.
SEkVideoResolution EkGraphFrameGeometry(IEkVideoFrame* frame, int hdrMode)
{
    SEkVideoResolution geometry;
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    geometry.imageWidth = uint32_t(rect.width);
    geometry.imageHeight = uint32_t(rect.height);
    frame->GetPixelAspectRatio(&geometry.imagePAR);
    frame->GetProxyScale(&geometry.proxyScale);
    geometry.hdrMode = hdrMode;
    return geometry;
}

// The HDR mode is not passed on: the spec gets only size, pixel aspect ratio and proxy scale.
SEkEffectOutputSpec EkGraphOutputSpec(const SEkVideoResolution& resolution)
{
    SEkEffectOutputSpec spec;
    spec.width = int32_t(resolution.imageWidth);
    spec.height = int32_t(resolution.imageHeight);
    spec.pixelAspectRatio = resolution.imagePAR;
    spec.proxyScale = resolution.proxyScale;
    return spec;
}
