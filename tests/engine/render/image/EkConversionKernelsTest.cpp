// The conversion steps' vector kernels against scalar references written
// from the fixed-point formulas, at every width from 1 to 67 and height from
// 1 to 9, with each plane ending at an inaccessible page.
#include "engine/render/image/EkColorCoefficients.h"
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/image/EkGuardedBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <tuple>

namespace {

// A tightly packed image, each plane in a guarded buffer of its own.
struct SGuardedImage {
    // Each plane has its own buffer, so an overrun hits that plane's guard page instead of landing
    // unnoticed in the next plane. Buffers beyond the format's plane count stay null, and fill
    // skips them.
    SGuardedImage(int32_t format, uint32_t width, uint32_t height)
    {
        for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(format); ++plane) {
            uint32_t rows = 0;
            const int32_t lineBytes =
                EkcGetLineInfoForImagePlane(format, width, height, plane, &rows);
            buffers[plane] = std::make_unique<CEkGuardedBuffer>(size_t(lineBytes) * rows);
            layout.planes[plane] = buffers[plane]->data();
            layout.lineSizes[plane] = lineBytes;
        }
    }
    // Every byte from a generator started at `seed`.
    void fill(uint32_t seed)
    {
        for (const auto& buffer : buffers)
            for (size_t i = 0; buffer && i < buffer->size(); ++i) {
                // Unsigned overflow wraps by definition, so the sequence is the same everywhere.
                // Bits 16 to 23 are taken because the low bits of such a generator repeat quickly.
                // The seed runs on across planes, so they get different bytes.
                seed = seed * 1103515245 + 12345;
                buffer->data()[i] = uint8_t(seed >> 16);
            }
    }
    // `offset` counts bytes and not pixels, so callers multiply by the pixel size themselves.
    const uint8_t* at(int plane, uint32_t row, uint32_t offset) const
    {
        return layout.planes[plane] + size_t(row) * layout.lineSizes[plane] + offset;
    }
    // These own the memory that `layout` points into, so the layout is valid only as long as the
    // image.
    std::unique_ptr<CEkGuardedBuffer> buffers[3];
    SEkImagePlanes layout;
};

// Guarded images by format and size, kept through a test and refilled for
// each conversion: mapping and protecting the pages costs far more than the
// conversion checked in them.
class CGuardedImagePool {
public:
    // The reference stays valid while the pool lives, but another call with the same key
    // overwrites the contents. Two images in use at once must differ in key or come from different
    // pools.
    const SGuardedImage& filled(int32_t format, uint32_t width, uint32_t height, uint32_t seed)
    {
        std::unique_ptr<SGuardedImage>& image = m_images[{format, width, height}];
        if (!image)
            image = std::make_unique<SGuardedImage>(format, width, height);
        image->fill(seed);
        return *image;
    }

private:
    std::map<std::tuple<int32_t, uint32_t, uint32_t>, std::unique_ptr<SGuardedImage>> m_images;
};

// Where the U and V of pixel (x, y) of a 4:2:0 image lie.
std::array<uint8_t, 2> chromaAt(const SGuardedImage& image, int32_t format, uint32_t x, uint32_t y)
{
    // One U and V pair serves a block of 2x2 pixels: pixel (5, 3) reads row 1, column 2.
    if (format == EK_PIXFMT_YUV420P)
        return {*image.at(1, y / 2, x / 2), *image.at(2, y / 2, x / 2)};
    // Pairs are two bytes wide, so x = 5 gives byte offset 4. NV12 stores U first and NV21 stores
    // V first.
    const uint8_t* pair = image.at(1, y / 2, (x / 2) * 2);
    return format == EK_PIXFMT_NV12 ? std::array<uint8_t, 2>{pair[0], pair[1]}
                                    : std::array<uint8_t, 2>{pair[1], pair[0]};
}

// The upper half of a 32-bit product, as a 16-bit multiply-high gives it. Negative products round
// down, so high(-1, 1) is -1 and not 0.
int high(int x, int c)
{
    return (x * c) >> 16;
}

// The inner clamp stands for 16-bit saturation. The shift then drops two fraction bits and the
// outer clamp fits a byte: 1020 becomes 255, and -5 becomes -2 and then 0.
int clampByte(int sum)
{
    return std::clamp(std::clamp(sum, -32768, 32767) >> 2, 0, 255);
}

// Samples are scaled by 32 before the multiply-high, which leaves two fraction bits for clampByte.
// With weight 11530, luma term 0 and v = 228, red is (100 * 32 * 11530) >> 16 = 562, and 562 >> 2
// = 140.
std::array<uint8_t, 3> referenceRgb(int y, int u, int v, const SEkYuvToRgbCoefficients& k)
{
    const int yv = high((y - k.lumaOffset[0]) * 32, k.lumaScale[0]);
    u = (u - 128) * 32;
    v = (v - 128) * 32;
    // Green subtracts two separately rounded products and saturates after each. Joining them into
    // one product could change the last bit.
    return {
        uint8_t(clampByte(yv + high(v, k.vToR[0]))),
        uint8_t(clampByte(std::clamp(yv - high(u, k.uToG[0]), -32768, 32767) - high(v, k.vToG[0]))),
        uint8_t(clampByte(yv + high(u, k.uToB[0])))};
}

std::array<uint8_t, 3> referenceYuv(const SGuardedImage& rgba, uint32_t x, uint32_t y,
                                    uint32_t width, uint32_t height,
                                    const SEkRgbToYuvCoefficients& k)
{
    const uint8_t* p = rgba.at(0, y, 4 * x);
    // No clamp is needed: the luma weights add up to 256 in full range and 220 in limited range,
    // so the results end at 255 and 235.
    const int luma = ((p[0] * k.yr[0] + p[1] * k.yg[0] + p[2] * k.yb[0]) >> 8) + k.lumaOffset[0];
    // The block starts at the even column and row. At an odd edge the last pixel stands in for its
    // missing neighbour: with width 5 and x = 4, both x0 and x1 are 4.
    const uint32_t x0 = x & ~1u, x1 = std::min(x0 + 1, width - 1);
    const uint32_t y0 = y & ~1u, y1 = std::min(y0 + 1, height - 1);
    int c[3];
    for (int i = 0; i < 3; ++i) {
        // Halves round up at each stage, first down the columns and then across. A single average
        // over four would differ: for 0, 1 in one column and 0, 0 in the other this gives 1, not
        // 0.
        auto avg = [](int a, int b) { return (a + b + 1) >> 1; };
        c[i] = avg(avg(rgba.at(0, y0, 4 * x0)[i], rgba.at(0, y1, 4 * x0)[i]),
                   avg(rgba.at(0, y0, 4 * x1)[i], rgba.at(0, y1, 4 * x1)[i]));
    }
    // The clamp matters for strong colours. In set {2, 1} pure red gives V = (157 * 255) >> 8 =
    // 156, which is held at 127 and stored as 255. Without it, 156 + 128 = 284 would wrap in the
    // byte.
    const int u = std::clamp((c[2] * k.ub[0] - c[1] * k.ug[0] - c[0] * k.ur[0]) >> 8, -128, 127);
    const int v = std::clamp((c[0] * k.vr[0] - c[1] * k.vg[0] - c[2] * k.vb[0]) >> 8, -128, 127);
    return {uint8_t(luma), uint8_t(u + 128), uint8_t(v + 128)};
}

// The destination is const only as an object. Its pixels are written through the pointers in its
// layout.
bool convertDirect(const SGuardedImage& source, int32_t from, const SGuardedImage& destination,
                   int32_t to, uint32_t width, uint32_t height, int matrix, int fullRange)
{
    return EkcConvertImageDirect(nullptr, &source.layout, from, width, height, &destination.layout,
                                 to, matrix, fullRange);
}

// The widths run through whole vector blocks and the leftovers after them, for example 67 = 4 * 16
// + 3. A failed ASSERT inside `check` leaves only that call, so the remaining sizes still run.
template <typename Check>
void forEverySize(Check check)
{
    for (uint32_t height = 1; height <= 9; ++height)
        for (uint32_t width = 1; width <= 67; ++width)
            check(width, height);
}

// Pairs of matrix and range flag.
const std::array<int, 2> kSets[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};

TEST(EkConversionKernelsTest, YuvToRgbMatchesTheFormula)
{
    CGuardedImagePool sources, outputs;
    for (int32_t from : {EK_PIXFMT_YUV420P, EK_PIXFMT_NV12, EK_PIXFMT_NV21})
        for (int32_t to : {EK_PIXFMT_RGB24, EK_PIXFMT_RGBA})
            for (const auto& set : kSets) {
                SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " set " +
                             std::to_string(set[0]) + "," + std::to_string(set[1]));
                SEkYuvToRgbCoefficients k;
                EkcYuvToRgbCoefficients(set[0], set[1], &k);
                const int pixelBytes = to == EK_PIXFMT_RGBA ? 4 : 3;
                forEverySize([&](uint32_t width, uint32_t height) {
                    const SGuardedImage& source =
                        sources.filled(from, width, height, width * 31 + height);
                    // The output is refilled with known noise before each conversion, so a pixel
                    // the kernel skips does not keep a correct value from an earlier run.
                    const SGuardedImage& out = outputs.filled(to, width, height, 7);
                    ASSERT_TRUE(
                        convertDirect(source, from, out, to, width, height, set[0], set[1]));
                    for (uint32_t y = 0; y < height; ++y)
                        for (uint32_t x = 0; x < width; ++x) {
                            const auto uv = chromaAt(source, from, x, y);
                            const auto rgb = referenceRgb(*source.at(0, y, x), uv[0], uv[1], k);
                            const uint8_t* pixel = out.at(0, y, x * pixelBytes);
                            ASSERT_EQ((std::array<uint8_t, 3>{pixel[0], pixel[1], pixel[2]}), rgb)
                                << width << "x" << height << " at " << x << "," << y;
                            // The size test comes first because RGB24 has no fourth byte: after
                            // the last pixel of the plane, reading pixel[3] would touch the guard
                            // page.
                            ASSERT_TRUE(pixelBytes == 3 || pixel[3] == 255);
                        }
                });
            }
}

TEST(EkConversionKernelsTest, RgbaToYuvMatchesTheFormula)
{
    CGuardedImagePool sources, outputs;
    for (int32_t to : {EK_PIXFMT_YUV420P, EK_PIXFMT_NV12, EK_PIXFMT_NV21})
        for (const auto& set : kSets) {
            SCOPED_TRACE(std::to_string(to) + " set " + std::to_string(set[0]) + "," +
                         std::to_string(set[1]));
            SEkRgbToYuvCoefficients k;
            EkcRgbToYuvCoefficients(set[0], set[1], &k);
            forEverySize([&](uint32_t width, uint32_t height) {
                const SGuardedImage& source =
                    sources.filled(EK_PIXFMT_RGBA, width, height, width * 17 + height);
                const SGuardedImage& out = outputs.filled(to, width, height, 7);
                ASSERT_TRUE(
                    convertDirect(source, EK_PIXFMT_RGBA, out, to, width, height, set[0], set[1]));
                for (uint32_t y = 0; y < height; ++y)
                    for (uint32_t x = 0; x < width; ++x) {
                        const auto yuv = referenceYuv(source, x, y, width, height, k);
                        // The chroma sample is looked up again for each pixel of its block, and
                        // referenceYuv gives the same U and V for all of them.
                        const auto uv = chromaAt(out, to, x, y);
                        ASSERT_EQ((std::array<uint8_t, 3>{*out.at(0, y, x), uv[0], uv[1]}), yuv)
                            << width << "x" << height << " at " << x << "," << y;
                    }
            });
        }
}

TEST(EkConversionKernelsTest, ChannelOrdersMatchByteMoves)
{
    // order[i] is the source byte that lands in output byte i. With {3, 0, 1, 2}, the RGBA bytes
    // 10, 20, 30, 40 become 40, 10, 20, 30.
    const struct {
        int32_t from, to;
        std::array<int, 4> order;
    } cases[] = {
        {EK_PIXFMT_RGBA, EK_PIXFMT_BGRA, {2, 1, 0, 3}},
        {EK_PIXFMT_BGRA, EK_PIXFMT_RGBA, {2, 1, 0, 3}},
        {EK_PIXFMT_RGBA, EK_PIXFMT_ARGB, {3, 0, 1, 2}},
    };
    CGuardedImagePool sources, outputs;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        forEverySize([&](uint32_t width, uint32_t height) {
            const SGuardedImage& source = sources.filled(c.from, width, height, width + height * 3);
            const SGuardedImage& out = outputs.filled(c.to, width, height, 7);
            // The matrix and range are passed as zeros, since the expected result is a pure byte
            // move that does not depend on them.
            ASSERT_TRUE(convertDirect(source, c.from, out, c.to, width, height, 0, 0));
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    for (int i = 0; i < 4; ++i)
                        ASSERT_EQ(out.at(0, y, 4 * x)[i], source.at(0, y, 4 * x)[c.order[i]]);
        });
    }
}

} // namespace
