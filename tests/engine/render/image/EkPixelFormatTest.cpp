/*
 * Checks the pixel format helpers against FFmpeg's libavutil and against small layouts worked out
 * by hand. For each host format, line sizes, row counts and buffer sizes must equal libavutil's,
 * and the hand-made table adds alignment and plane pointers. Many helpers come in two sets that
 * must give the same answers, one silent and one that logs an invalid format, so the tests call
 * both and compare. The last test fixes the format predicates and plane widths by value.
 */
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkImagePlanes.h"

#include "tests/support/EkLogCapture.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Joins a host format number to the libavutil format that serves as its reference. A wrong pairing
// shows up as a mismatch of line sizes or rows, unless both formats share the same geometry, as
// NV12 and NV21 do.
struct SFormatPair {
    int32_t format;
    AVPixelFormat av;
};

// Every host format beside the FFmpeg format whose memory layout it shares.
const SFormatPair kHostFormats[] = {
    {EK_PIXFMT_YUV420P, AV_PIX_FMT_YUV420P},
    {EK_PIXFMT_YUYV422, AV_PIX_FMT_YUYV422},
    {EK_PIXFMT_YUV422P, AV_PIX_FMT_YUV422P},
    {EK_PIXFMT_UYVY422, AV_PIX_FMT_UYVY422},
    {EK_PIXFMT_NV12, AV_PIX_FMT_NV12},
    {EK_PIXFMT_NV21, AV_PIX_FMT_NV21},
    {EK_PIXFMT_GRAY8, AV_PIX_FMT_GRAY8},
    {EK_PIXFMT_RGB24, AV_PIX_FMT_RGB24},
    {EK_PIXFMT_BGR24, AV_PIX_FMT_BGR24},
    {EK_PIXFMT_ARGB, AV_PIX_FMT_ARGB},
    {EK_PIXFMT_RGBA, AV_PIX_FMT_RGBA},
    {EK_PIXFMT_BGRA, AV_PIX_FMT_BGRA},
    {EK_PIXFMT_YUV420P10, AV_PIX_FMT_YUV420P10LE},
    {EK_PIXFMT_YUV422P10, AV_PIX_FMT_YUV422P10LE},
    {EK_PIXFMT_P010, AV_PIX_FMT_P010LE},
};

TEST(EkPixelFormatTest, LineBytesAndRowsOfEveryHostFormatEqualLibavutils)
{
    for (const SFormatPair& pair : kHostFormats) {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(pair.av);
        ASSERT_NE(desc, nullptr);
        const int planeCount = av_pix_fmt_count_planes(pair.av);
        EXPECT_EQ(EkcPlaneCountOfPixelFormat(pair.format), planeCount) << desc->name;
        EXPECT_EQ(EkcPlaneCountOfPixFmt(pair.format), planeCount) << desc->name;
        // Odd widths and a width of 1 make subsampled planes round up: 1919 luma samples need 960
        // chroma samples, the same as 1920.
        for (uint32_t width : {1u, 2u, 3u, 5u, 16u, 1919u, 1920u}) {
            for (uint32_t height : {1u, 2u, 3u, 7u, 1080u}) {
                SCOPED_TRACE(std::string(desc->name) + " " + std::to_string(width) + "x" +
                             std::to_string(height));
                int lineSizes[4] = {};
                ASSERT_GE(av_image_fill_linesizes(lineSizes, pair.av, int(width)), 0);
                size_t total = 0;
                for (int plane = 0; plane < planeCount; ++plane) {
                    // Planes 1 and 2 hold chroma wherever they exist. Packed formats have a single
                    // plane, so their rows are never reduced.
                    const bool chroma = plane == 1 || plane == 2;
                    // Negating before and after the shift rounds up instead of down: for height 7
                    // and a shift of 1, -7 >> 1 is -4, giving 4 rows, where 7 >> 1 would lose the
                    // last one.
                    const uint32_t avRows =
                        chroma ? uint32_t(-((-int(height)) >> desc->log2_chroma_h)) : height;
                    uint32_t rows = 0;
                    EXPECT_EQ(EkcGetLineInfoForImagePlane(pair.format, width, height, plane, &rows),
                              lineSizes[plane]);
                    EXPECT_EQ(rows, avRows);
                    EXPECT_EQ(EkcPlaneHeightOfPixelFormat(pair.format, height, plane), avRows);
                    EXPECT_EQ(EkcGetActualHeightForImagePlane(pair.format, height, plane), avRows);
                    // Adds up unpadded planes, which is why the size helpers below are asked for
                    // an alignment of 1.
                    total += size_t(lineSizes[plane]) * avRows;
                }
                EXPECT_EQ(EkcImageBufferSize(pair.format, width, height, 1), total);
                // Confirms the sum with libavutil's own total, so a slip in this loop cannot pass
                // as a correct size.
                EXPECT_EQ(size_t(av_image_get_buffer_size(pair.av, int(width), int(height), 1)),
                          total);
            }
        }
    }
}

TEST(EkPixelFormatTest, SmallImagesLayOutAsDocumented)
{
    const struct {
        int32_t format;
        uint32_t width, height, alignment;
        int32_t lineSizes[3];
        // Totals are line size times rows over all planes. YUV420P at 3x3 takes 3 * 3 + 2 * 2 + 2
        // * 2 = 17 bytes. YUYV422 stores pixels in pairs of four bytes, so 5 pixels need three
        // pairs, or 12 bytes. RGB24 needs 15 bytes for 5 pixels, padded to 16 by the alignment,
        // and two rows make 32.
        size_t total;
    } cases[] = {
        {EK_PIXFMT_NV12, 1, 1, 1, {1, 2, 0}, 3},
        {EK_PIXFMT_NV12, 1, 1, 4, {4, 4, 0}, 8},
        {EK_PIXFMT_YUV420P, 3, 3, 1, {3, 2, 2}, 17},
        {EK_PIXFMT_YUYV422, 5, 1, 1, {12, 0, 0}, 12},
        {EK_PIXFMT_P010, 3, 1, 1, {6, 8, 0}, 14},
        {EK_PIXFMT_YUV420P10, 3, 1, 1, {6, 4, 4}, 14},
        {EK_PIXFMT_RGB24, 5, 2, 16, {16, 0, 0}, 32},
        {EK_PIXFMT_YUV422P, 3, 2, 64, {64, 64, 64}, 384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Room for the largest case, 384 bytes, on a boundary that suits the largest alignment,
        // 64.
        alignas(64) uint8_t buffer[512];
        SEkImagePlanes layout;
        layout.lineSizes[3] = 99; // cleared by the layout
        EkcGetImagePlanesLayout(&layout, buffer, c.format, c.width, c.height, c.alignment);
        // Follows the planes through the buffer: each must begin where the one before it ends. An
        // unused plane has line size 0, so it moves nothing and must have a null pointer.
        uint8_t* next = buffer;
        for (int plane = 0; plane < 3; ++plane) {
            EXPECT_EQ(layout.lineSizes[plane], c.lineSizes[plane]);
            EXPECT_EQ(layout.planes[plane], c.lineSizes[plane] ? next : nullptr);
            next +=
                size_t(c.lineSizes[plane]) * EkcPlaneHeightOfPixelFormat(c.format, c.height, plane);
        }
        EXPECT_EQ(layout.lineSizes[3], 0);
        EXPECT_EQ(EkcImageBufferSize(c.format, c.width, c.height, c.alignment), c.total);
        EXPECT_EQ(size_t(next - buffer), c.total);
        // Starts uninitialised on purpose of the comparison below: the bytes can match only if the
        // call fills in the whole structure, unused planes included.
        SEkImagePlanes logged;
        EkcSetupImagePlanes(&logged, buffer, c.format, c.width, c.height, c.alignment);
        EXPECT_EQ(std::memcmp(&logged, &layout, sizeof layout), 0);
        EXPECT_EQ(EkcGetImageBufferSize(c.format, c.width, c.height, c.alignment), c.total);
    }
}

TEST(EkPixelFormatTest, FormatsWithoutHostPlanesHaveNoneAndOnlyTheLoggingSetSaysSo)
{
    // 12 and 13 lie inside the numbering but are texture formats, as the predicate table below
    // shows, so they have no planes in host memory. The others lie outside the numbering.
    for (int32_t format : {-1, 12, 13, 17, 1000}) {
        SCOPED_TRACE(format);
        EkLogCapture log;
        EXPECT_EQ(EkcPlaneCountOfPixelFormat(format), 0);
        EXPECT_EQ(EkcImageBufferSize(format, 16, 16, 4), 0u);
        // With no known subsampling the height comes back unchanged.
        EXPECT_EQ(EkcPlaneHeightOfPixelFormat(format, 9, 0), 9u);
        SEkImagePlanes layout;
        uint8_t buffer[4];
        EkcGetImagePlanesLayout(&layout, buffer, format, 16, 16, 4);
        EXPECT_EQ(layout.planes[0], nullptr);
        // Has to stand before the logging calls, because the same capture collects their messages.
        EXPECT_EQ(log.text(), "");

        EXPECT_EQ(EkcPlaneCountOfPixFmt(format), 0);
        EXPECT_EQ(EkcGetLineInfoForImagePlane(format, 16, 16, 0), 0);
        EXPECT_EQ(EkcGetActualHeightForImagePlane(format, 9, 0), 9u);
        // Comparing the whole text also proves that each call logs exactly once and in this order.
        EXPECT_EQ(log.text(), "EkcPlaneCountOfPixFmt(): Invalid pixel format!\r\n"
                              "EkcGetLineInfoForImagePlane(): Invalid pixel format!\r\n"
                              "EkcGetActualHeightForImagePlane(): Invalid pixel format!\r\n");
    }
}

TEST(EkPixelFormatTest, PredicatesAndTextureWidths)
{
    // Columns: YUV, high bit depth, RGBA, texture, half float.
    const char* const expected[] = {
        "10000", "10000", "10000", "10000", "10000", "10000", "00000", "00000", "00000",
        "00100", "00100", "00100", "00110", "00111", "11000", "11000", "11000",
    };
    // Runs one step past both ends of the table, where each predicate must be false.
    for (int32_t format = -1; format <= 17; ++format) {
        // The empty string in front makes each + append a character; without it the characters
        // would be added as integers.
        const std::string flags = std::string() + char('0' + EkcIsYuvPixelFormat(format)) +
                                  char('0' + EkcIsHighBitDepthPixelFormat(format)) +
                                  char('0' + EkcIsRgbaPixelFormat(format)) +
                                  char('0' + EkcIsTexturePixelFormat(format)) +
                                  char('0' + EkcIsHalfFloatTexturePixelFormat(format));
        // The range test guards the lookup, since -1 and 17 have no entry in expected.
        EXPECT_EQ(flags, format >= 0 && format <= 16 ? expected[format] : "00000") << format;
    }

    // Widths are in samples, not bytes, so NV21 and P010 both give 3 chroma pairs for 5 pixels.
    // The packed 4:2:2 formats round up to whole pairs, 6. NV12 has no plane 2, and asking for it
    // returns the full width.
    const struct {
        int32_t format;
        int plane;
        uint32_t width5;
    } widths[] = {
        {EK_PIXFMT_YUV420P, 0, 5},   {EK_PIXFMT_YUV420P, 1, 3},       {EK_PIXFMT_YUV420P, 2, 3},
        {EK_PIXFMT_YUV422P10, 2, 3}, {EK_PIXFMT_NV21, 1, 3},          {EK_PIXFMT_P010, 1, 3},
        {EK_PIXFMT_NV12, 2, 5},      {EK_PIXFMT_YUYV422, 0, 6},       {EK_PIXFMT_UYVY422, 0, 6},
        {EK_PIXFMT_RGBA, 0, 5},      {EK_PIXFMT_TEXTURE_RGBA8, 0, 5},
    };
    for (const auto& w : widths)
        EXPECT_EQ(EkcPlaneWidthOfPixelFormat(w.format, 5, w.plane), w.width5)
            << w.format << " plane " << w.plane;
}

} // namespace
