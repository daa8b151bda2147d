/*
 * Scales a picture in its own orientation, turns it upright and produces the colour and grey
 * images asked for. EkScaleAndRotate picks one primary buffer by format: colour for four-byte
 * pictures, grey for YUV. Scaling, and rotation through the intermediate when the angle is not 0,
 * fill that primary in the picture's own format. The other image is derived from it last, so the
 * picture is scaled and rotated only once. Each step lays out its target with setImage before
 * handing over the planes, and a failed step ends the chain with false.
 */
#include "engine/face/tracker/EkFaceImageScaling.h"

#include "engine/render/image/EkColorCoefficients.h"
#include "engine/render/image/EkConversionKernels.h"
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkImageOrientation.h"
#include "engine/render/image/EkImageScaler.h"

namespace {

// Changes the size only: the target gets the source's format, and format changes are left to
// convert and lumaOfFourBytes.
bool scale(SEkImageConverter* converter, const SEkImagePlanes& source, int32_t format,
           int32_t width, int32_t height, CEkFaceImageBuffer* target, int32_t targetWidth,
           int32_t targetHeight)
{
    target->setImage(format, targetWidth, targetHeight);
    return EkcScaleImage(converter, &source, format, uint32_t(width), uint32_t(height),
                         &target->planes(), format, uint32_t(targetWidth), uint32_t(targetHeight),
                         kFaceImageColorMatrix, kFaceImageFullRange);
}

bool convert(SEkImageConverter* converter, const CEkFaceImageBuffer& source,
             CEkFaceImageBuffer* target, int32_t targetFormat)
{
    target->setImage(targetFormat, source.width(), source.height());
    return EkcConvertImage(converter, &source.planes(), source.format(), uint32_t(source.width()),
                           uint32_t(source.height()), &target->planes(), targetFormat,
                           kFaceImageColorMatrix, kFaceImageFullRange);
}

// Scales into the intermediate, then rotates into the target.
bool scaleThenRotate(SEkImageConverter* converter, const SEkImagePlanes& source, int32_t format,
                     int32_t width, int32_t height, int angle, int32_t scaledWidth,
                     int32_t scaledHeight, const SEkScaleRotateBuffers& buffers,
                     CEkFaceImageBuffer* target)
{
    if (!scale(converter, source, format, width, height, buffers.intermediate, scaledWidth,
               scaledHeight))
        return false;
    // A quarter turn swaps the sides: 320 x 240 in the intermediate becomes 240 x 320 in the
    // target, while 180 keeps 320 x 240. The rotation call below still takes the size before the
    // turn.
    const bool quarter = angle == 90 || angle == 270;
    target->setImage(format, quarter ? scaledHeight : scaledWidth,
                     quarter ? scaledWidth : scaledHeight);
    return EkcRotateImage(&buffers.intermediate->planes(), format, uint32_t(scaledWidth),
                          uint32_t(scaledHeight), &target->planes(), false, false, angle);
}

// The luma plane of a four-byte image as format 4, with the converter's own
// coefficients and row kernel; the face code reads only plane 0 of its grey
// images, so their chroma is never computed.
void lumaOfFourBytes(const CEkFaceImageBuffer& source, CEkFaceImageBuffer* target)
{
    SEkRgbToYuvCoefficients k;
    EkcRgbToYuvCoefficients(kFaceImageColorMatrix, kFaceImageFullRange, &k);
    target->setImage(4, source.width(), source.height());
    // Byte offsets of red, green and blue in the pixel.
    const int r = source.format() == 9 ? 1 : (source.format() == 11 ? 2 : 0);
    const int b = source.format() == 9 ? 3 : (source.format() == 11 ? 0 : 2);
    const int g = source.format() == 9 ? 2 : 1;
    const uint32_t width = uint32_t(source.width());
    for (int32_t y = 0; y < source.height(); ++y) {
        const uint8_t* row = source.planes().planes[0] + intptr_t(y) * source.planes().lineSizes[0];
        uint8_t* out = target->planes().planes[0] + intptr_t(y) * target->planes().lineSizes[0];
        // The row kernel serves format 10 only and returns how many pixels it wrote. The scalar
        // loop goes on from that pixel, so 0 leaves it the whole row.
        const uint32_t done = source.format() == 10 ? EkcRgbaToLumaRowSse2(row, out, width, k) : 0;
        const uint8_t* in = row + 4 * size_t(done);
        for (uint32_t x = done; x < width; ++x, in += 4)
            out[x] = uint8_t(((in[r] * k.yr[0] + in[g] * k.yg[0] + in[b] * k.yb[0]) >> 8) +
                             k.lumaOffset[0]);
    }
}

} // namespace

bool EkScaleAndRotate(SEkImageConverter* converter, const SEkImagePlanes& source, int32_t format,
                      int32_t width, int32_t height, int angle, int32_t scaledWidth,
                      int32_t scaledHeight, bool colour, bool grey,
                      const SEkScaleRotateBuffers& buffers)
{
    if (!colour && !grey)
        return true;
    const bool fourByte = EkIsFourBytePixelFormat(format);
    // The image that is scaled and rotated; the other one is converted from it.
    CEkFaceImageBuffer* primary = fourByte ? buffers.colour : buffers.grey;
    // The primary is written even when its own image was not asked for: grey alone from a
    // four-byte picture still overwrites the colour buffer, and colour alone from YUV overwrites
    // the grey one. The caller must supply both buffers for such requests.
    const bool done =
        angle == 0 ? scale(converter, source, format, width, height, primary, scaledWidth,
                           scaledHeight)
                   : scaleThenRotate(converter, source, format, width, height, angle, scaledWidth,
                                     scaledHeight, buffers, primary);
    if (!done)
        return false;
    if (fourByte) {
        if (grey)
            lumaOfFourBytes(*buffers.colour, buffers.grey);
        return true;
    }
    return !colour || convert(converter, *buffers.grey, buffers.colour, 10);
}
