#include "engine/render/frames/EkHostVideoFrameAllocator.h"

#include "engine/render/frames/EkHostVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

namespace {

bool isPositive(const SEkRational& ratio)
{
    return ratio.num > 0 && ratio.den > 0;
}

} // namespace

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
    if (EkcPlaneCountOfPixelFormat(pixelFormat) == 0 || size.width <= 0 || size.height <= 0 ||
        !isPositive(pixelAspectRatio) || !isPositive(proxyScale))
        return EkErrInvalidArg;

    const uint32_t alignment = m_rowAlignment ? uint32_t(m_rowAlignment) : 4;
    *frame = CEkHostVideoFrame::create(pixelFormat, size, alignment, pixelAspectRatio, proxyScale,
                                       displayRotation);
    return *frame ? EkOk : EkErrOutOfMemory;
}

EkResult EkCreateHostVideoFrameAllocator(int32_t rowAlignment, IEkVideoFrameAllocator** allocator)
{
    if (!allocator)
        return EkErrNullPointer;
    *allocator = new CEkHostVideoFrameAllocator(rowAlignment);
    return EkOk;
}
