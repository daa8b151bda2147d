/*
 * Converts whole images between pixel layouts, with one routine for each supported kind of format
 * pair. EkcConvertImageDirect tests the pair, runs the matching routine over all rows and returns
 * false when none fits. Where an SSE2 kernel exists, it does the start of each row and scalar code
 * that follows the same rounding finishes it, so no seam shows. EkcChromaRow hides whether U and V
 * sit in separate planes or in pairs. The 10-bit reductions and the alpha multiplication are entry
 * points of their own, outside that choice.
 */
#include "engine/render/image/EkColorCoefficients.h"
#include "engine/render/image/EkConversionKernels.h"
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkImageRows.h"
#include "engine/render/image/EkPixelFormat.h"

#include "engine/core/log/EkMessageLogger.h"

#include <algorithm>
#include <cstring>

namespace {

bool isYuv420(int32_t format)
{
    // These formats share one shape, full-size luma with chroma halved in both directions. They
    // differ in the chroma layout, which EkcChromaRow resolves.
    return format == EK_PIXFMT_YUV420P || format == EK_PIXFMT_NV12 || format == EK_PIXFMT_NV21;
}

// Rounds up, so that an odd last column or row still gets a chroma sample: 5 gives 3, 4 gives 2
// and 0 stays 0.
uint32_t half(uint32_t size)
{
    return (size + 1) >> 1;
}

void copyLuma(const SEkImagePlanes* source, const SEkImagePlanes* destination, uint32_t width,
              uint32_t height)
{
    EkcCopyPlane(source->planes[0], source->lineSizes[0], destination->planes[0],
                 destination->lineSizes[0], width, height, EkcSample1Byte);
}

// YUV420P, NV12 and NV21 into one another: luma copied, chroma re-laid.
void rearrangeYuv420(const SEkImagePlanes* source, int32_t sourceFormat,
                     const SEkImagePlanes* destination, int32_t destinationFormat, uint32_t width,
                     uint32_t height)
{
    copyLuma(source, destination, width, height);
    for (uint32_t y = 0; y < half(height); ++y) {
        const SEkChromaRow in = EkcChromaRow(source, sourceFormat, y);
        const SEkChromaRow out = EkcChromaRow(destination, destinationFormat, y);
        // Going through the steps sample by sample covers each pairing: 1 to 2 interleaves, 2 to 1
        // separates, and 2 to 2 swaps the bytes of a pair.
        for (uint32_t x = 0; x < half(width); ++x) {
            out.u[x * out.step] = in.u[x * in.step];
            out.v[x * out.step] = in.v[x * in.step];
        }
    }
}

// Packed 4:2:2 into a 4:2:0 format: every luma sample, and the chroma of
// the first row of each row pair.
void packedToYuv420(const SEkImagePlanes* source, int32_t sourceFormat,
                    const SEkImagePlanes* destination, int32_t destinationFormat, uint32_t width,
                    uint32_t height)
{
    const bool yuyv = sourceFormat == EK_PIXFMT_YUYV422;
    // Two pixels occupy four bytes: Y0 U Y1 V in YUYV, U Y0 V Y1 in UYVY.
    const int lumaOffset = yuyv ? 0 : 1;
    const int uOffset = yuyv ? 1 : 0;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = EkcImageRow(source, 0, y);
        uint8_t* luma = EkcImageRow(destination, 0, y);
        // Pixel 5 is the second one of group 2, so a YUYV row gives it byte 2 * 4 + 2 + 0 = 10 and
        // a UYVY row byte 11.
        for (uint32_t x = 0; x < width; ++x)
            luma[x] = in[(x >> 1) * 4 + (x & 1) * 2 + lumaOffset];
        // Odd rows supply luma only. With a height of 5, rows 0, 2 and 4 fill the three chroma
        // rows that half(5) counts.
        if (y & 1)
            continue;
        const SEkChromaRow out = EkcChromaRow(destination, destinationFormat, y >> 1);
        // At an odd width the last group is still read for its V, so a source row has to hold
        // whole four-byte groups: 12 bytes for 5 pixels.
        for (uint32_t x = 0; x < half(width); ++x) {
            out.u[x * out.step] = in[x * 4 + uOffset];
            out.v[x * out.step] = in[x * 4 + uOffset + 2];
        }
    }
}

// YUV422P to YUV420P: the chroma of the even rows.
void yuv422pToYuv420p(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                      uint32_t width, uint32_t height)
{
    copyLuma(source, destination, width, height);
    // Source row 2 * y stays inside the image at odd heights too: for a height of 5 the last y is
    // 2, which reads row 4.
    for (int plane = 1; plane < 3; ++plane)
        for (uint32_t y = 0; y < half(height); ++y)
            std::memcpy(EkcImageRow(destination, plane, y), EkcImageRow(source, plane, 2 * y),
                        half(width));
}

void grayToYuv420p(const SEkImagePlanes* source, const SEkImagePlanes* destination, uint32_t width,
                   uint32_t height, int fullRange)
{
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = EkcImageRow(source, 0, y);
        uint8_t* out = EkcImageRow(destination, 0, y);
        // Unless fullRange is 1, gray is squeezed into 16..235: 56283 / 65536 is about 219 / 255,
        // and 32768 rounds to nearest. So 255 gives 219 + 16 = 235, and 0 gives 16.
        for (uint32_t x = 0; x < width; ++x)
            out[x] = fullRange == 1 ? in[x] : uint8_t(((in[x] * 56283 + 32768) >> 16) + 16);
    }
    // Chroma 128 means no colour, so the picture stays gray.
    for (int plane = 1; plane < 3; ++plane)
        for (uint32_t y = 0; y < half(height); ++y)
            std::memset(EkcImageRow(destination, plane, y), 128, half(width));
}

// Scalar counterpart of _mm_adds_epi16 and _mm_subs_epi16: the sum arrives in 32 bits and is
// clamped, where a plain cast would wrap.
int16_t saturate16(int32_t value)
{
    return int16_t(std::clamp(value, -32768, 32767));
}

// The high half of a signed 16 x 16-bit product.
int16_t multiplyHigh(int16_t x, int16_t c)
{
    // The shift rounds down, not toward zero, as _mm_mulhi_epi16 does: -1 times 1 gives -1.
    return int16_t((int32_t(x) * c) >> 16);
}

// Removes the remaining factor of 4 and clamps as _mm_packus_epi16 does: 400 gives 100, -8 gives 0
// and 1100 gives 255.
uint8_t toByte(int16_t sum)
{
    return uint8_t(std::clamp(sum >> 2, 0, 255));
}

// Converts each row in two parts: the kernel does groups of eight, then the loop carries on at
// pixel `done` with the same fixed-point steps. Changing the arithmetic on one side alone would
// make the last few columns differ from the rest.
void yuvToRgb(const SEkImagePlanes* source, int32_t sourceFormat, const SEkImagePlanes* destination,
              int32_t destinationFormat, uint32_t width, uint32_t height, int matrix, int fullRange)
{
    SEkYuvToRgbCoefficients k;
    EkcYuvToRgbCoefficients(matrix, fullRange, &k);
    const int pixelBytes = destinationFormat == EK_PIXFMT_RGBA ? 4 : 3;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* luma = EkcImageRow(source, 0, y);
        const SEkChromaRow chroma = EkcChromaRow(source, sourceFormat, y >> 1);
        uint8_t* row = EkcImageRow(destination, 0, y);
        const uint32_t done = EkcYuvToRgbRowSse2(luma, chroma, row, width, k, pixelBytes);
        uint8_t* out = row + size_t(done) * pixelBytes;
        for (uint32_t x = done; x < width; ++x, out += pixelBytes) {
            const int16_t yv =
                multiplyHigh(int16_t((luma[x] - k.lumaOffset[0]) * 32), k.lumaScale[0]);
            // The kernel takes this 128 from k.chromaOffset, so the two parts agree as long as
            // that field holds 128.
            const int16_t u = int16_t((chroma.u[(x >> 1) * chroma.step] - 128) * 32);
            const int16_t v = int16_t((chroma.v[(x >> 1) * chroma.step] - 128) * 32);
            out[0] = toByte(saturate16(yv + multiplyHigh(v, k.vToR[0])));
            out[1] = toByte(saturate16(saturate16(yv - multiplyHigh(u, k.uToG[0])) -
                                       multiplyHigh(v, k.vToG[0])));
            out[2] = toByte(saturate16(yv + multiplyHigh(u, k.uToB[0])));
            if (pixelBytes == 4)
                out[3] = 255;
        }
    }
}

// Rounds halves up like _mm_avg_epu8: 1 and 2 give 2.
uint8_t average(int a, int b)
{
    return uint8_t((a + b + 1) >> 1);
}

// Takes a sum scaled by 256, rounds it down and clamps it before moving it up by 128. A sum of
// 32768 gives 128, clamped to 127 and stored as 255; without the clamp it would reach 256 and wrap
// to 0.
uint8_t chromaByte(int sum)
{
    return uint8_t(std::clamp(sum >> 8, -128, 127) + 128);
}

// Walks the source twice, first for luma row by row, then for chroma, which needs two rows at a
// time.
void rgbaToYuv420(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                  int32_t destinationFormat, uint32_t width, uint32_t height, int matrix,
                  int fullRange)
{
    SEkRgbToYuvCoefficients k;
    EkcRgbToYuvCoefficients(matrix, fullRange, &k);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = EkcImageRow(source, 0, y);
        uint8_t* out = EkcImageRow(destination, 0, y);
        const uint32_t done = EkcRgbaToLumaRowSse2(row, out, width, k);
        const uint8_t* in = row + 4 * size_t(done);
        for (uint32_t x = done; x < width; ++x, in += 4)
            out[x] = uint8_t(((in[0] * k.yr[0] + in[1] * k.yg[0] + in[2] * k.yb[0]) >> 8) +
                             k.lumaOffset[0]);
    }
    for (uint32_t y = 0; y < half(height); ++y) {
        const uint8_t* top = EkcImageRow(source, 0, 2 * y);
        // At an odd height the last row is paired with itself. The subtraction runs only inside
        // the loop, so a height of 0 never makes it wrap.
        const uint8_t* bottom = EkcImageRow(source, 0, std::min(2 * y + 1, height - 1));
        const SEkChromaRow out = EkcChromaRow(destination, destinationFormat, y);
        const uint32_t done = EkcRgbaToChromaRowSse2(top, bottom, out, width, k);
        // The kernel's count is a multiple of 8 pixels, so done / 2 is exact and names the next
        // chroma sample to make.
        for (uint32_t x = done / 2; x < half(width); ++x) {
            // Byte offsets of pixels 2x and 2x + 1. At an odd width the last pixel stands in for
            // its missing neighbour: with width 5 and x = 2, left is 16 and right is 4 * min(5, 4)
            // = 16.
            const uint32_t left = 8 * x;
            const uint32_t right = 4 * std::min(2 * x + 1, width - 1);
            int rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = average(average(top[left + c], bottom[left + c]),
                                 average(top[right + c], bottom[right + c]));
            out.u[x * out.step] =
                chromaByte(rgb[2] * k.ub[0] - rgb[1] * k.ug[0] - rgb[0] * k.ur[0]);
            out.v[x * out.step] =
                chromaByte(rgb[0] * k.vr[0] - rgb[1] * k.vg[0] - rgb[2] * k.vb[0]);
        }
    }
}

using RowKernel = uint32_t (*)(const uint8_t* in, uint8_t* out, uint32_t width);

// Four-byte pixels into pixels of outBytes bytes: output byte i is input
// byte order[i]. A row kernel, when given, does the start of each row.
void shufflePixels(const SEkImagePlanes* source, const SEkImagePlanes* destination, uint32_t width,
                   uint32_t height, const int (&order)[4], int outBytes, RowKernel kernel = nullptr)
{
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = EkcImageRow(source, 0, y);
        uint8_t* outRow = EkcImageRow(destination, 0, y);
        // The kernel has to produce the same byte order as `order`, because the loop below only
        // finishes what the kernel left over.
        const uint32_t done = kernel ? kernel(row, outRow, width) : 0;
        const uint8_t* in = row + 4 * size_t(done);
        uint8_t* out = outRow + size_t(done) * outBytes;
        // Bytes go out one at a time, so source and destination must not be the same memory: a red
        // and blue swap in place would overwrite byte 0 before byte 2 is made from it. With three
        // output bytes, order[3] is not read.
        for (uint32_t x = done; x < width; ++x, in += 4, out += outBytes)
            for (int i = 0; i < outBytes; ++i)
                out[i] = in[order[i]];
    }
}

} // namespace

// Gives the start of U and of V in one chroma row and the distance between samples, so that
// callers can index any of the layouts as u[x * step]. In the paired formats both pointers lie in
// plane 1, one byte apart. A format that is neither YUV420P nor NV12 is treated as NV21, so the
// caller has to check it beforehand.
SEkChromaRow EkcChromaRow(const SEkImagePlanes* layout, int32_t format, uint32_t chromaRow)
{
    if (format == EK_PIXFMT_YUV420P)
        return {EkcImageRow(layout, 1, chromaRow), EkcImageRow(layout, 2, chromaRow), 1};
    uint8_t* pairs = EkcImageRow(layout, 1, chromaRow);
    return format == EK_PIXFMT_NV12 ? SEkChromaRow{pairs, pairs + 1, 2}
                                    : SEkChromaRow{pairs + 1, pairs, 2};
}

// Equal formats match no branch and end in the error. YUYV goes to all three 4:2:0 formats, UYVY
// only to YUV420P. When the result is false, nothing has been written to the destination. The
// matrix matters only between YUV and RGB; fullRange also affects gray.
bool EkcConvertImageDirect(SEkImageConverter*, const SEkImagePlanes* source, int32_t sourceFormat,
                           uint32_t width, uint32_t height, const SEkImagePlanes* destination,
                           int32_t destinationFormat, int matrix, int fullRange)
{
    const bool toYuv420 = isYuv420(destinationFormat);
    const bool toRgb = destinationFormat == EK_PIXFMT_RGB24 || destinationFormat == EK_PIXFMT_RGBA;
    if (isYuv420(sourceFormat) && toYuv420 && sourceFormat != destinationFormat)
        rearrangeYuv420(source, sourceFormat, destination, destinationFormat, width, height);
    else if (isYuv420(sourceFormat) && toRgb)
        yuvToRgb(source, sourceFormat, destination, destinationFormat, width, height, matrix,
                 fullRange);
    else if (sourceFormat == EK_PIXFMT_YUYV422 && toYuv420)
        packedToYuv420(source, sourceFormat, destination, destinationFormat, width, height);
    else if (sourceFormat == EK_PIXFMT_UYVY422 && destinationFormat == EK_PIXFMT_YUV420P)
        packedToYuv420(source, sourceFormat, destination, destinationFormat, width, height);
    else if (sourceFormat == EK_PIXFMT_YUV422P && destinationFormat == EK_PIXFMT_YUV420P)
        yuv422pToYuv420p(source, destination, width, height);
    else if (sourceFormat == EK_PIXFMT_GRAY8 && destinationFormat == EK_PIXFMT_YUV420P)
        grayToYuv420p(source, destination, width, height, fullRange);
    else if (sourceFormat == EK_PIXFMT_RGBA && toYuv420)
        rgbaToYuv420(source, destination, destinationFormat, width, height, matrix, fullRange);
    else if (sourceFormat == EK_PIXFMT_RGBA && destinationFormat == EK_PIXFMT_RGB24)
        shufflePixels(source, destination, width, height, {0, 1, 2, 3}, 3);
    else if (sourceFormat == EK_PIXFMT_RGBA && destinationFormat == EK_PIXFMT_ARGB)
        shufflePixels(source, destination, width, height, {3, 0, 1, 2}, 4, EkcRgbaToArgbRowSse2);
    else if ((sourceFormat == EK_PIXFMT_RGBA && destinationFormat == EK_PIXFMT_BGRA) ||
             (sourceFormat == EK_PIXFMT_BGRA && destinationFormat == EK_PIXFMT_RGBA))
        shufflePixels(source, destination, width, height, {2, 1, 0, 3}, 4, EkcSwapRedBlueRowSse2);
    else {
        EkDebugLogError("Direct pixel format conversion from %d to %d is not supported!",
                        sourceFormat, destinationFormat);
        return false;
    }
    return true;
}

void EkcYuyvToYuv420P(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                      uint32_t width, uint32_t height)
{
    packedToYuv420(source, EK_PIXFMT_YUYV422, destination, EK_PIXFMT_YUV420P, width, height);
}

namespace {

// The row is read as 16-bit samples in the processor's own byte order, so it has to start on an
// even address.
const uint16_t* samples16(const SEkImagePlanes* layout, int plane, uint32_t y)
{
    return reinterpret_cast<const uint16_t*>(EkcImageRow(layout, plane, y));
}

// The width counts samples, not bytes. Dropping the two low bits turns 10-bit codes into 8-bit
// ones: 1023 gives 255 and 514 gives 128. A sample above 1023 would wrap in the cast: 1024 gives
// 256, stored as 0.
void shiftPlaneDown(const SEkImagePlanes* source, const SEkImagePlanes* destination, int plane,
                    uint32_t width, uint32_t rows)
{
    for (uint32_t y = 0; y < rows; ++y) {
        const uint16_t* in = samples16(source, plane, y);
        uint8_t* out = EkcImageRow(destination, plane, y);
        for (uint32_t x = 0; x < width; ++x)
            out[x] = uint8_t(in[x] >> 2);
    }
}

} // namespace

void EkcYuv420P10ToYuv420P(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                           uint32_t width, uint32_t height)
{
    shiftPlaneDown(source, destination, 0, width, height);
    for (int plane = 1; plane < 3; ++plane)
        shiftPlaneDown(source, destination, plane, half(width), half(height));
}

// The source has a chroma row for every luma row. Each pair of them is averaged, unlike in
// yuv422pToYuv420p, which keeps the even rows.
void EkcYuv422P10ToYuv420P(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                           uint32_t width, uint32_t height)
{
    shiftPlaneDown(source, destination, 0, width, height);
    for (int plane = 1; plane < 3; ++plane) {
        for (uint32_t y = 0; y < height / 2; ++y) {
            const uint16_t* top = samples16(source, plane, 2 * y);
            const uint16_t* bottom = samples16(source, plane, 2 * y + 1);
            uint8_t* out = EkcImageRow(destination, plane, y);
            // One shift does both the halving of the average and the two-bit narrowing: 1023 +
            // 1023 = 2046, and 2046 >> 3 = 255.
            for (uint32_t x = 0; x < half(width); ++x)
                out[x] = uint8_t((top[x] + bottom[x]) >> 3);
        }
        // With a height of 5, rows 0..3 have made two chroma rows, and row 4 alone fills chroma
        // row 2, which would otherwise stay unwritten.
        if (height & 1) {
            const uint16_t* last = samples16(source, plane, height - 1);
            uint8_t* out = EkcImageRow(destination, plane, height / 2);
            for (uint32_t x = 0; x < half(width); ++x)
                out[x] = uint8_t(last[x] >> 2);
        }
    }
}

// Scales all four bytes of a pixel, alpha included, by the mask's single byte for that pixel. Each
// output byte depends only on the input byte at the same place, so source and destination may be
// the same image.
void EkcMultiplyByAlphaPlane(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                             const uint8_t* mask, int32_t maskLineSize, uint32_t width,
                             uint32_t height)
{
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = EkcImageRow(source, 0, y);
        const uint8_t* weights = mask + ptrdiff_t(y) * maskLineSize;
        uint8_t* out = EkcImageRow(destination, 0, y);
        for (uint32_t x = 0; x < 4 * width; ++x) {
            const uint32_t t = in[x] * weights[x >> 2];
            // Approximates t / 255 without a division. A weight of 255 keeps the byte: 255 * 255 =
            // 65025, plus 254 and 128 is 65407, and the shift gives 255. A weight of 0 gives 128
            // >> 8 = 0.
            out[x] = uint8_t((t + (t >> 8) + 128) >> 8);
        }
    }
}
