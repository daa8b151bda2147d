/*
 * Cuts from the middle of the source the largest part with the destination's shape and scales it
 * to RGBA. EkCropScaleImage works out the crop in stored pixels and aligns it, advancePlanes moves
 * the plane pointers to its corner, and EkcScaleImage does the scaling and decides the result.
 */
#include "engine/export/thumbnails/EkCropScaleImage.h"

#include "engine/render/image/EkImageScaler.h"
#include "engine/render/image/EkPixelFormat.h"

namespace {

// Moves every plane of the source to pixel (x, y) in that plane's own sampling.
void advancePlanes(SEkImagePlanes* planes, int32_t format, uint32_t x, uint32_t y)
{
    const auto at = [planes](int plane, uint32_t row, uint32_t byte) {
        planes->planes[plane] += ptrdiff_t(row) * planes->lineSizes[plane] + ptrdiff_t(byte);
    };
    switch (format) {
    case EK_PIXFMT_YUV420P:
        at(0, y, x);
        at(1, y / 2, x / 2);
        at(2, y / 2, x / 2);
        break;
    case EK_PIXFMT_YUV422P:
        at(0, y, x);
        at(1, y, x / 2);
        at(2, y, x / 2);
        break;
    case EK_PIXFMT_NV12:
    case EK_PIXFMT_NV21:
        at(0, y, x);
        // U and V bytes alternate in this plane, so x / 2 pairs of two bytes are x bytes for an
        // even x.
        at(1, y / 2, x);
        break;
    case EK_PIXFMT_GRAY8:
        at(0, y, x);
        break;
    case EK_PIXFMT_YUYV422:
    case EK_PIXFMT_UYVY422:
        at(0, y, 2 * x);
        break;
    case EK_PIXFMT_RGB24:
    case EK_PIXFMT_BGR24:
        at(0, y, 3 * x);
        break;
    default: // the four-byte RGB formats
        at(0, y, 4 * x);
        break;
    }
}

} // namespace

bool EkCropScaleImage(SEkImageConverter* state, const SEkImagePlanes* source, int32_t sourceFormat,
                      uint32_t sourceWidth, uint32_t sourceHeight,
                      const SEkRational& pixelAspectRatio, const SEkImagePlanes* destination,
                      uint32_t destinationWidth, uint32_t destinationHeight, int matrix,
                      bool fullRange)
{
    if ((destinationWidth & 1) || (destinationHeight & 1) || destinationHeight == 0)
        return false;
    const double par = pixelAspectRatio.den == 0
                           ? 1.0
                           : double(pixelAspectRatio.num) / double(pixelAspectRatio.den);
    const double target = double(destinationWidth) / double(destinationHeight);
    uint32_t cropWidth = sourceWidth;
    uint32_t cropHeight = sourceHeight;
    if (sourceHeight == 0 || par <= 0.0)
        return false;
    // A 1920 by 1080 source with square pixels and a 100 by 100 destination keeps 1080 columns,
    // from x = 420. Shapes are compared at displayed width, so dividing by par gives stored
    // columns again.
    if (double(sourceWidth) * par / double(sourceHeight) >= target)
        cropWidth = uint32_t(double(sourceHeight) * target / par);
    else
        cropHeight = uint32_t(double(sourceWidth) * par / target);
    uint32_t x = (sourceWidth - cropWidth) / 2;
    uint32_t y = (sourceHeight - cropHeight) / 2;
    cropWidth &= ~1u;
    cropHeight &= ~1u;
    // A destination width of 0 also ends here, as target and cropWidth are then 0.
    if (cropWidth == 0 || cropHeight == 0)
        return false;
    if (sourceFormat < EK_PIXFMT_YUV420P || sourceFormat > EK_PIXFMT_BGRA)
        return false;
    // Rounding down turns 420 into 416 and keeps the crop inside the source. Even offsets matter
    // where two columns or rows share a chroma sample.
    x &= ~15u;
    y &= ~1u;
    // Only the pointers in this copy move; the caller's planes stay as they were.
    SEkImagePlanes cropped = *source;
    advancePlanes(&cropped, sourceFormat, x, y);
    return EkcScaleImage(state, &cropped, sourceFormat, cropWidth, cropHeight, destination,
                         EK_PIXFMT_RGBA, destinationWidth, destinationHeight, matrix,
                         fullRange ? 1 : 0);
}
