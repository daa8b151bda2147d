/*
 * Duplicates a GPU frame in two stages: the manager's allocator makes an empty frame of the same
 * description, then a GPU copy draws the source into it. The new frame stays in a local holder
 * until every step has succeeded, and only then passes to the caller. The shorter overload is the
 * same operation without mirroring or inversion.
 */
#include "engine/effects/framework/EkCloneGpuVideoFrame.h"

#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

constexpr char kColorTransfer[] = "color-transfer-characteristic";

} // namespace

EkResult EkCloneGpuVideoFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                              IEkVideoFrame** frame)
{
    return EkCloneGpuVideoFrame(source, manager, 0, false, frame);
}

EkResult EkCloneGpuVideoFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                              int32_t mirror, bool invert, IEkVideoFrame** frame)
{
    // Tested ahead of the other pointers because the next line writes through it; from there on,
    // every failure leaves the caller with a null frame.
    if (!frame)
        return EkErrNullPointer;
    *frame = nullptr;
    if (!source || !manager)
        return EkErrNullPointer;
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    EkResult result = manager->GetGpuVideoFrameAllocator(&allocator.object);
    if (EkFailed(result))
        return result;
    // The manager may report success and still supply no allocator, so the pointer is checked
    // apart from the result.
    if (!allocator.object)
        return EkErrGpuResource;
    SEkImagePosition rect;
    SEkRational ratio, proxy;
    source->GetImagePosition(&rect);
    source->GetPixelAspectRatio(&ratio);
    source->GetProxyScale(&proxy);
    SEkCountedHolder<IEkVideoFrame> clone;
    result = allocator.object->AllocateVideoFrame(source->GetPixelFormat(), rect, ratio, proxy,
                                                  source->GetDisplayRotation(), &clone.object);
    // The copy runs only if the allocation succeeded, and the test below then covers both steps.
    if (EkSucceeded(result))
        result = EkCopyGpuVideoFrame(source, clone.object, manager, mirror, invert);
    if (EkFailed(result))
        return result;
    const CEkVariant transfer = source->GetAttribute(kColorTransfer);
    // The attribute is carried over separately from the pixels. A value that reads as 0 is not
    // written, so the clone then keeps whatever its allocator gave it.
    if (transfer.toInt() != 0)
        clone.object->SetAttribute(kColorTransfer, transfer);
    *frame = clone.take();
    return EkOk;
}
