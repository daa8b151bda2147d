/*
 * Produces an upright, centre-cropped copy of a picture in host memory. The upright size is
 * computed first and translated back into a rectangle of the unturned source. The plane pointers
 * are then moved to that rectangle's corner, so that a single rotate call crops and turns at once
 * into a newly allocated frame.
 */
#include "engine/render/frames/EkCropRotateHostFrame.h"

#include "engine/render/frames/EkFrameGeometry.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkImageOrientation.h"
#include "engine/render/image/EkPixelFormat.h"

namespace {

// How a plane's samples follow the luma grid: the shifts that turn a luma
// column and row into the plane's, and the bytes one sample takes (an NV
// chroma pair counts as one sample).
struct SPlaneStep {
    int columnShift;
    int rowShift;
    uint32_t sampleBytes;
};

// The planes of a format the crop handles; 0 for any other format.
int planeStepsOf(int32_t format, SPlaneStep steps[3])
{
    switch (format) {
    case EK_PIXFMT_YUV420P:
        steps[0] = {0, 0, 1};
        steps[1] = steps[2] = {1, 1, 1};
        return 3;
    case EK_PIXFMT_YUV420P10:
        steps[0] = {0, 0, 2};
        steps[1] = steps[2] = {1, 1, 2};
        return 3;
    case EK_PIXFMT_NV12:
    case EK_PIXFMT_NV21:
        steps[0] = {0, 0, 1};
        // Shift and sample size work together: luma column 284 becomes chroma pair 142, which
        // starts at byte 284.
        steps[1] = {1, 1, 2};
        return 2;
    case EK_PIXFMT_RGBA:
    case EK_PIXFMT_BGRA:
        steps[0] = {0, 0, 4};
        return 1;
    default:
        return 0;
    }
}

// Turn counts outside 1 to 3 mean no rotation, in line with the fit size, which swaps the sides
// for 1 and 3 only.
int angleOf(int32_t quarterTurns)
{
    return quarterTurns >= 1 && quarterTurns <= 3 ? quarterTurns * 90 : 0;
}

} // namespace

EkResult EkCropRotateHostFrame(const SEkImagePlanes* source, int32_t pixelFormat, uint32_t width,
                               uint32_t height, int32_t quarterTurns, bool mirror, bool flipSource,
                               const SEkRational* aspectRatio, IEkVideoFrameAllocator* allocator,
                               IEkVideoFrame** frame)
{
    if (!source || !allocator || !frame)
        return EkErrNullPointer;
    SPlaneStep steps[3];
    const int planeCount = planeStepsOf(pixelFormat, steps);
    // Zero sizes must be turned away here, as the fit computation divides by the height and the
    // ratio.
    if (planeCount == 0 || width == 0 || height == 0)
        return EkErrInvalidArg;

    SEkVideoResolution upright;
    EkComputeRotatedFitSize(width, height, quarterTurns, aspectRatio, &upright);
    const int angle = angleOf(quarterTurns);
    const bool sideways = angle == 90 || angle == 270;
    // The part of the source that becomes the upright picture.
    const uint32_t cropWidth = sideways ? upright.imageHeight : upright.imageWidth;
    // Source 1920x1080 with one quarter turn and ratio 4:5 has the upright size 1080x1350, so the
    // crop in the source is 1350x1080.
    const uint32_t cropHeight = sideways ? upright.imageWidth : upright.imageHeight;
    // The fit never exceeds the source, so the subtraction cannot wrap. Clearing the lowest bit
    // keeps halved chroma positions aligned with luma: (1920 - 1350) / 2 = 285 becomes 284.
    const uint32_t cropLeft = ((width - cropWidth) / 2) & ~1u;
    const uint32_t cropTop = ((height - cropHeight) / 2) & ~1u;
    // Only the structure is copied; the moved pointers still refer to the source's pixels.
    SEkImagePlanes cropped = *source;
    for (int p = 0; p < planeCount; ++p)
        cropped.planes[p] += ptrdiff_t(cropTop >> steps[p].rowShift) * source->lineSizes[p] +
                             ptrdiff_t(cropLeft >> steps[p].columnShift) * steps[p].sampleBytes;

    IEkVideoFrame* made = nullptr;
    const SEkImagePosition size{int32_t(upright.imageWidth), int32_t(upright.imageHeight), 0, 0};
    EkResult result = allocator->AllocateVideoFrame(pixelFormat, size, {1, 1}, {1, 1}, 0, &made);
    if (EkFailed(result))
        return result;
    SEkImagePlanes destination;
    result = made->GetHostPlanes(&destination);
    if (EkSucceeded(result) && !EkcRotateImage(&cropped, pixelFormat, cropWidth, cropHeight,
                                               &destination, mirror, flipSource, angle))
        result = EkErrUnexpected;
    // The new frame has not reached the caller yet, so its reference must be dropped here or it
    // would leak.
    if (EkFailed(result)) {
        made->Release();
        return result;
    }
    *frame = made;
    return EkOk;
}
