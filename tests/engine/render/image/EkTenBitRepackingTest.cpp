/*
 * Runs the 16-bit repacking functions on small images whose samples encode their own position, so
 * that a misplaced, swapped or wrongly shifted sample gives a wrong number. SPacked16 supplies the
 * packed 4:2:2 source, STestImage holds the outputs, and sampleAt reads single words back out of
 * any plane. One test splits packed samples into P010 and planar ten-bit layouts; the other turns
 * P010 words back into plain or biased values. The 9 by 3 size is odd both ways, so the last pixel
 * pair and the last chroma row are covered too.
 */
#include "engine/render/image/EkTenBitRepacking.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/image/EkTestImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Packed 4:2:2 with 16-bit samples, 9 pixels (5 pairs) by 3 rows: sample
// s of pair p in row r holds 1024 + r * 100 + p * 10 + s, or, in pair 4 of
// row 0, the largest biased value.
struct SPacked16 {
    static constexpr uint32_t kWidth = 9, kHeight = 3, kPairs = 5;
    SPacked16()
    {
        // The steps of 100, 10 and 1 keep the values distinct: row 2, pair 4, sample 3 holds 1267.
        // None is below 1024, so taking the bias off can't wrap.
        for (uint32_t r = 0; r < kHeight; ++r)
            for (uint32_t p = 0; p < kPairs; ++p)
                for (uint32_t s = 0; s < 4; ++s)
                    samples[r][p * 4 + s] = uint16_t(1024 + r * 100 + p * 10 + s);
        // Entries 16 and 17 are the first luma and the U of pair 4, which makes pixel 8 of row 0
        // read 2047.
        samples[0][16] = samples[0][17] = 1024 + 1023;
        // The layout points into this very object, so a copy would still refer to the samples of
        // the original.
        layout.planes[0] = reinterpret_cast<uint8_t*>(samples);
        layout.lineSizes[0] = sizeof samples[0];
    }
    uint16_t value(uint32_t r, uint32_t p, uint32_t s) const { return samples[r][p * 4 + s]; }

    uint16_t samples[kHeight][kPairs * 4];
    SEkImagePlanes layout;
};

// The index counts 16-bit samples, not bytes or pixels; in the chroma plane of P010, U of pair p
// is at 2 * p and V at 2 * p + 1.
uint16_t sampleAt(const STestImage& image, int plane, uint32_t row, uint32_t index)
{
    uint16_t value;
    std::memcpy(
        &value,
        image.layout.planes[plane] + ptrdiff_t(row) * image.layout.lineSizes[plane] + 2 * index, 2);
    return value;
}

TEST(EkTenBitRepackingTest, SplitsPackedSamplesIntoTenBitLayouts)
{
    const SPacked16 packed;
    const uint32_t w = SPacked16::kWidth, h = SPacked16::kHeight;
    const struct {
        int32_t format;
        bool biased;
        void (*split)(const SEkImagePlanes*, const SEkImagePlanes*, uint32_t, uint32_t, bool);
    } cases[] = {
        {EK_PIXFMT_P010, true, EkcYuyv16ToP010},
        {EK_PIXFMT_P010, false, EkcYuyv16ToP010},
        {EK_PIXFMT_YUV422P10, true, EkcYuyv16ToYuv422P10},
        {EK_PIXFMT_YUV420P10, true, EkcYuyv16ToYuv420P10},
        {EK_PIXFMT_YUV420P10, false, EkcYuyv16ToYuv420P10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + (c.biased ? " biased" : ""));
        STestImage out(c.format, w, h, 8, 0xAB);
        c.split(&packed.layout, &out.layout, w, h, c.biased);
        const bool p010 = c.format == EK_PIXFMT_P010;
        const bool halfHeight = c.format != EK_PIXFMT_YUV422P10;
        // With the bias, 1267 becomes 243, or 15552 after the P010 shift. Without it the P010
        // shift pushes the 1024 out of the 16-bit word, so both P010 cases expect the same words,
        // while YUV420P10 keeps 1267.
        auto expected = [&](uint16_t s) {
            return uint16_t(uint16_t(s - (c.biased ? 1024 : 0)) << (p010 ? 6 : 0));
        };
        for (uint32_t r = 0; r < h; ++r)
            for (uint32_t x = 0; x < w; ++x)
                ASSERT_EQ(sampleAt(out, 0, r, x), expected(packed.value(r, x / 2, (x % 2) * 2)));
        // Chroma of the 4:2:0 layouts comes from source rows 0 and 2.
        for (uint32_t r = 0; r < (halfHeight ? 2u : h); ++r)
            for (uint32_t p = 0; p < SPacked16::kPairs; ++p) {
                const uint32_t from = halfHeight ? 2 * r : r;
                const uint16_t u = p010 ? sampleAt(out, 1, r, 2 * p) : sampleAt(out, 1, r, p);
                const uint16_t v = p010 ? sampleAt(out, 1, r, 2 * p + 1) : sampleAt(out, 2, r, p);
                ASSERT_EQ(u, expected(packed.value(from, p, 1)));
                ASSERT_EQ(v, expected(packed.value(from, p, 3)));
            }
        // Nothing beyond the rows.
        out.forEachByte([](int, uint32_t, uint32_t, uint8_t* byte) { *byte = 0xAB; });
        // The meaningful bytes have just been reset to the marker, so a different byte here can
        // only be padding that the split wrote to.
        for (uint8_t byte : out.bytes)
            ASSERT_EQ(byte, 0xAB);
    }
    // The largest biased value: 1023 << 6 in P010, 1023 in YUV420P10.
    STestImage p010(EK_PIXFMT_P010, w, h, 1), planar(EK_PIXFMT_YUV420P10, w, h, 1);
    EkcYuyv16ToP010(&packed.layout, &p010.layout, w, h, true);
    EkcYuyv16ToYuv420P10(&packed.layout, &planar.layout, w, h, true);
    EXPECT_EQ(sampleAt(p010, 0, 0, 8), 65472);
    EXPECT_EQ(sampleAt(planar, 0, 0, 8), 1023);
}

TEST(EkTenBitRepackingTest, P010ToBiasedSamples)
{
    STestImage source(EK_PIXFMT_P010, 9, 3, 1);
    source.forEachByte([](int plane, uint32_t row, uint32_t column, uint8_t* byte) {
        // A word is value << 6, stored low byte first: V of the last pair in chroma row 1 is 119
        // << 6 = 0x1DC0, so column 18 gets 0xC0 and column 19 gets 0x1D.
        const uint16_t value = plane == 0 && row == 0 && column / 2 == 8
                                   ? 65472
                                   : uint16_t((plane * 100 + row * 10 + column / 2) << 6);
        *byte = uint8_t(column % 2 ? value >> 8 : value);
    });
    for (uint16_t bias : {uint16_t(0), uint16_t(1024)}) {
        STestImage out(EK_PIXFMT_P010, 9, 3, 1);
        EkcP010ToBiasedSamples(&source.layout, &out.layout, 9, 3, bias);
        EXPECT_EQ(sampleAt(out, 0, 0, 8), 1023 + bias);
        EXPECT_EQ(sampleAt(out, 0, 2, 3), 23 + bias);
        // Every chroma pair of both chroma rows, the fifth one included.
        for (uint32_t row = 0; row < 2; ++row)
            for (uint32_t index = 0; index < 10; ++index)
                ASSERT_EQ(sampleAt(out, 1, row, index), 100 + row * 10 + index + bias);
    }
}

} // namespace
