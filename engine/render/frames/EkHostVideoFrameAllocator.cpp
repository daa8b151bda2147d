/*
 * Checks each request and leaves the memory layout to CEkHostVideoFrame::create, which needs a
 * format with host planes and a positive size. *frame is cleared before the format and geometry
 * checks, so a caller finds null there after a failure.
 */
#include "engine/render/frames/EkHostVideoFrameAllocator.h"

#include "engine/render/frames/EkBaseVideoFrame.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

EkResult CEkHostVideoFrameAllocator::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkVideoFrameAllocator)
        return EkGetInterface(static_cast<IEkVideoFrameAllocator*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkHostVideoFrameAllocator::AllocateVideoFrame(
    int32_t pixelFormat, const SEkImagePosition& size, const SEkRational& pixelAspectRatio,
    const SEkRational& proxyScale, int32_t displayRotation, IEkVideoFrame** frame)
{
    if (!frame)
        return EkErrNullPointer;
    *frame = nullptr;
    // Texture formats and negative sizes would give a frame without planes.
    if (EkcPlaneCountOfPixelFormat(pixelFormat) == 0 ||
        !EkIsValidFrameGeometry(size, pixelAspectRatio, proxyScale))
        return EkErrInvalidArg;

    // Rows are padded to a multiple of this: with 16, a row of 100 pixel bytes takes 112.
    const uint32_t alignment = m_rowAlignment ? uint32_t(m_rowAlignment) : 4;
    *frame = CEkHostVideoFrame::create(pixelFormat, size, alignment, pixelAspectRatio, proxyScale,
                                       displayRotation);
    // A null frame here can only mean that malloc failed, since the arguments have been checked.
    return *frame ? EkOk : EkErrOutOfMemory;
}

EkResult EkCreateHostVideoFrameAllocator(int32_t rowAlignment, IEkVideoFrameAllocator** allocator)
{
    if (!allocator)
        return EkErrNullPointer;
    *allocator = new CEkHostVideoFrameAllocator(rowAlignment);
    return EkOk;
}
