/*
 * Turns a decoded video frame into an image: the YUV planes are converted to RGBA straight into
 * the image's memory, then an optional grey alpha frame is multiplied in. Formats and sizes are
 * checked before any pixel is written, and each failure gives a null image, not a partly finished
 * one.
 */
#include "engine/media/caf/EkCafReader.h"

#include "engine/render/frames/EkPlatformImage.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkPixelFormat.h"

namespace {

bool isCafColourFormat(int32_t format)
{
    return format == EK_PIXFMT_YUV420P || format == EK_PIXFMT_NV12 || format == EK_PIXFMT_NV21;
}

} // namespace

QImage EkVideoFrameToQImage(IEkVideoFrame* frame, IEkVideoFrame* alpha)
{
    if (!frame || !isCafColourFormat(frame->GetPixelFormat()))
        return QImage();
    SEkImagePosition position;
    frame->GetImagePosition(&position);
    if (alpha) {
        SEkImagePosition alphaPosition;
        alpha->GetImagePosition(&alphaPosition);
        // The mask is walked with the colour frame's width and height, so an alpha frame of
        // another size would be read out of step.
        if (alpha->GetPixelFormat() != EK_PIXFMT_GRAY8 || alphaPosition.width != position.width ||
            alphaPosition.height != position.height)
            return QImage();
    }
    CEkPlatformImage target(position.width, position.height);
    if (target.isNull())
        return QImage();
    QImage image = target.image();
    SEkImagePlanes source;
    SEkImagePlanes pixels;
    // QImage::bits() detaches shared data, so the planes are taken from the very image that is
    // returned.
    pixels.planes[0] = image.bits();
    pixels.lineSizes[0] = int32_t(image.bytesPerLine());
    int32_t matrix = 0;
    bool fullRange = false;
    EkGetVideoFrameYuvColorInfo(frame, &matrix, &fullRange);
    SEkImageConverter converter;
    EkcInitImageConverter(&converter);
    const uint32_t width = uint32_t(position.width);
    const uint32_t height = uint32_t(position.height);
    const bool converted =
        EkSucceeded(frame->GetHostPlanes(&source)) &&
        EkcConvertImage(&converter, &source, frame->GetPixelFormat(), width, height, &pixels,
                        EK_PIXFMT_RGBA, matrix, fullRange ? 1 : 0);
    // Reached whether or not the conversion worked, so the converter is released once on both
    // paths.
    EkcReleaseImageConverter(&converter);
    if (!converted)
        return QImage();
    SEkImagePlanes mask;
    if (alpha) {
        if (EkFailed(alpha->GetHostPlanes(&mask)))
            return QImage();
        // Source and destination are the same planes: the multiplication happens in place.
        EkcMultiplyByAlphaPlane(&pixels, &pixels, mask.planes[0], mask.lineSizes[0], width, height);
    }
    return image;
}
