/*
 * Creates intermediate GPU frames modelled on an existing frame, and compares frame sizes. The
 * variant that copies a frame's rectangle and format goes through the general one, so allocation
 * and its error handling sit in one place.
 */
#include "engine/effects/color/EkEffectWorkFrame.h"

#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/render/frames/EkVideoFrame.h"

EkResult EkAllocateWorkFrame(IEkVideoEffectResourceManager* manager, IEkVideoFrame* like,
                             int32_t format, const SEkImagePosition& rect, IEkVideoFrame** frame)
{
    *frame = nullptr;
    // Only the manager is tested for null; `like` and `frame` must be valid pointers.
    if (!manager)
        return EkErrNullPointer;
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    EkResult result = EkGetRequiredGpuAllocator(manager, &allocator.object);
    if (EkFailed(result))
        return result;
    SEkRational pixelAspectRatio, proxyScale;
    like->GetPixelAspectRatio(&pixelAspectRatio);
    like->GetProxyScale(&proxyScale);
    result = allocator.object->AllocateVideoFrame(format, rect, pixelAspectRatio, proxyScale, 0,
                                                  frame);
    // A success code without a frame becomes an error, so callers need to test only the result
    // before using the frame.
    if (EkSucceeded(result) && !*frame)
        result = EkErrGpuResource;
    return result;
}

EkResult EkAllocateWorkFrameLike(IEkVideoEffectResourceManager* manager, IEkVideoFrame* like,
                                 IEkVideoFrame** frame)
{
    SEkImagePosition rect;
    like->GetImagePosition(&rect);
    return EkAllocateWorkFrame(manager, like, like->GetPixelFormat(), rect, frame);
}

bool EkSameFrameSize(IEkVideoFrame* a, IEkVideoFrame* b)
{
    SEkImagePosition ra, rb;
    a->GetImagePosition(&ra);
    b->GetImagePosition(&rb);
    // Position, pixel format and aspect ratio play no part in the comparison.
    return ra.width == rb.width && ra.height == rb.height;
}
