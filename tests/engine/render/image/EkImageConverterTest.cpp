/*
 * Checks EkcConvertImage and the steps behind it on images whose results are worked out by hand or
 * reached by a second route. Most tests fill an STestImage, call convert with a scoped SConverter,
 * and read the destination's planes or content(). The converter state holds scratch buffers for
 * intermediate pictures, which later calls reuse, so several tests look at those pointers as well
 * as at the pixels. Refused conversions must leave the destination untouched.
 */
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/image/EkTestImage.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A converter state released at the end of a scope.
struct SConverter {
    // The state has to be initialised before the first conversion, since the scratch pointers are
    // expected to be null until a conversion needs them.
    SConverter() { EkcInitImageConverter(&state); }
    ~SConverter() { EkcReleaseImageConverter(&state); }
    SEkImageConverter state;
};

// The converter is taken by reference, so the scratch buffers it gains stay with the state whose
// destructor releases them.
bool convert(SConverter& converter, const STestImage& source, STestImage& destination, int matrix,
             int fullRange)
{
    return EkcConvertImage(&converter.state, &source.layout, source.format, source.width,
                           source.height, &destination.layout, destination.format, matrix,
                           fullRange);
}

// A 2x2 RGBA image of one colour to YUV420P: its (Y, U, V).
std::array<int, 3> yuvOf(std::array<uint8_t, 3> rgb, int matrix, int fullRange)
{
    STestImage source(EK_PIXFMT_RGBA, 2, 2, 1);
    // The column counts bytes, not pixels, so column % 4 picks red, green, blue or alpha. Alpha is
    // 0 here, and the expected values hold only if the conversion ignores it.
    source.forEachByte([&](int, uint32_t, uint32_t column, uint8_t* byte) {
        *byte = column % 4 == 3 ? 0 : rgb[column % 4];
    });
    STestImage destination(EK_PIXFMT_YUV420P, 2, 2, 1);
    SConverter converter;
    EXPECT_TRUE(convert(converter, source, destination, matrix, fullRange));
    // With rows of two bytes, index 3 is the luma of the bottom right pixel. Each chroma plane has
    // a single sample for the whole 2x2 block.
    return {destination.layout.planes[0][3], destination.layout.planes[1][0],
            destination.layout.planes[2][0]};
}

TEST(EkImageConverterTest, RgbToYuvExactValues)
{
    const std::array<uint8_t, 3> white = {255, 255, 255}, black = {0, 0, 0};
    // The shift rounds down, also for negative sums: with V weights that sum to -1, white
    // contributes -255, and -255 >> 8 is -1, hence 128 - 1 = 127. In limited range, black and
    // white land on 16 and 235 with each matrix.
    const struct {
        std::array<uint8_t, 3> rgb;
        int matrix, fullRange;
        std::array<int, 3> yuv;
    } cases[] = {
        // The full-range V weights sum to -1: white gets V 127.
        {white, 0, 1, {255, 128, 127}},
        {white, 1, 1, {255, 128, 127}},
        {white, 2, 1, {255, 128, 127}},
        {white, 0, 0, {235, 128, 128}},
        {white, 1, 0, {235, 128, 128}},
        {white, 2, 0, {235, 128, 128}},
        {black, 0, 1, {0, 128, 128}},
        {black, 1, 1, {0, 128, 128}},
        {black, 2, 0, {16, 128, 128}},
        {black, 0, 0, {16, 128, 128}},
        // Saturated colours reach the chroma clamp with full-range BT.2020.
        {{255, 0, 0}, 2, 1, {66, 97, 255}},
        {{0, 255, 0}, 2, 1, {173, 48, 0}},
        // BT.709 red is not BT.601 red: (54 * 255) >> 8, 128 - (29 * 255 >> 8) - 1.
        {{255, 0, 0}, 0, 1, {53, 99, 254}},
        {{255, 0, 0}, 1, 1, {76, 85, 254}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rgb[0]) + "," + std::to_string(c.rgb[1]) + " matrix " +
                     std::to_string(c.matrix) + " range " + std::to_string(c.fullRange));
        EXPECT_EQ(yuvOf(c.rgb, c.matrix, c.fullRange), c.yuv);
    }
}

TEST(EkImageConverterTest, YuvToRgbAndGreyExactValues)
{
    // Chroma 128 is neutral, so the matrix must not matter and only the range scales the luma:
    // limited 16 becomes 0 and 235 becomes 255. Grey sources go the other way, from full range
    // into the range asked for: 255 becomes 16 + 219 = 235 in limited range, while 77 stays 77 in
    // full range.
    const struct {
        int32_t sourceFormat;
        uint8_t luma;
        uint8_t chroma;
        int fullRange;
        uint8_t expected;
    } cases[] = {
        {EK_PIXFMT_YUV420P, 16, 128, 0, 0},    {EK_PIXFMT_YUV420P, 235, 128, 0, 255},
        {EK_PIXFMT_NV12, 235, 128, 0, 255},    {EK_PIXFMT_NV21, 0, 128, 1, 0},
        {EK_PIXFMT_YUV420P, 255, 128, 1, 255}, {EK_PIXFMT_GRAY8, 0, 0, 0, 16},
        {EK_PIXFMT_GRAY8, 255, 0, 0, 235},     {EK_PIXFMT_GRAY8, 77, 0, 1, 77},
    };
    for (const auto& c : cases) {
        for (int matrix : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(c.sourceFormat) + " " + std::to_string(c.luma) +
                         " matrix " + std::to_string(matrix));
            STestImage source(c.sourceFormat, 3, 3, 1);
            // GRAY8 has only plane 0, so the chroma given in its cases is never written.
            source.forEachByte([&](int plane, uint32_t, uint32_t, uint8_t* byte) {
                *byte = plane == 0 ? c.luma : c.chroma;
            });
            const bool grey = c.sourceFormat == EK_PIXFMT_GRAY8;
            STestImage destination(grey ? EK_PIXFMT_YUV420P : EK_PIXFMT_RGB24, 3, 3, 1);
            SConverter converter;
            ASSERT_TRUE(convert(converter, source, destination, matrix, c.fullRange));
            // Grey sources get neutral chroma.
            for (uint8_t byte : destination.content())
                ASSERT_TRUE(byte == c.expected || (grey && byte == 128)) << int(byte);
        }
    }
}

TEST(EkImageConverterTest, OddYuyvTakesChromaFromTheFirstRowOfEachPair)
{
    STestImage source(EK_PIXFMT_YUYV422, 3, 3, 1);
    source.fillPattern(1);
    // Rows are aligned to 16 bytes, which gives the 3-byte luma rows and the 2-byte chroma rows
    // the same stride of 16 used in the index sums below.
    STestImage destination(EK_PIXFMT_YUV420P, 3, 3, 16, 0xC3);
    SConverter converter;
    ASSERT_TRUE(convert(converter, source, destination, 0, 0));
    const uint8_t* packed = source.layout.planes[0];
    const int32_t line = source.layout.lineSizes[0];
    // YUYV stores two pixels in four bytes, as Y U Y V. The luma of pixel x is at (x / 2) * 4 + (x
    // % 2) * 2, which for x = 2 is byte 4, the start of the second group.
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(destination.layout.planes[0][row * 16 + x],
                      packed[row * line + (x / 2) * 4 + (x % 2) * 2]);
    // Three luma rows need two chroma rows. Chroma row 1 comes from packed row 2, which has no
    // partner, and the chroma of packed row 1 is dropped, not averaged in.
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t pair = 0; pair < 2; ++pair) {
            // The second group is complete even though the picture ends at its first pixel: its V
            // at byte 7 is still read.
            EXPECT_EQ(destination.layout.planes[1][row * 16 + pair],
                      packed[2 * row * line + pair * 4 + 1]);
            EXPECT_EQ(destination.layout.planes[2][row * 16 + pair],
                      packed[2 * row * line + pair * 4 + 3]);
        }
    // Nothing beyond the rows: every padding byte keeps its marker.
    destination.forEachByte([](int, uint32_t, uint32_t, uint8_t* byte) { *byte = 0xC3; });
    for (uint8_t byte : destination.bytes)
        ASSERT_EQ(byte, 0xC3);
}

TEST(EkImageConverterTest, ThreeStepsRunThroughBothScratchBuffers)
{
    STestImage source = EkFfmpegImage("testsrc", EK_PIXFMT_YUYV422, 9, 7, "yuyv422");
    STestImage viaRoute(EK_PIXFMT_ARGB, 9, 7, 4);
    SConverter converter;
    // The route is YUYV to YUV420P to RGBA to ARGB. Its two intermediate pictures are why both
    // scratch buffers must exist afterwards.
    ASSERT_TRUE(convert(converter, source, viaRoute, 0, 1));
    EXPECT_NE(converter.state.conversionScratch[0], nullptr);
    EXPECT_NE(converter.state.conversionScratch[1], nullptr);
    EXPECT_EQ(converter.state.conversionScratchSize[0], 32768u);

    // The same route taken by hand, one step per call and with separate images in between. A
    // scratch buffer laid out wrongly, or one overwritten while still being read, would show as a
    // difference.
    STestImage yuv(EK_PIXFMT_YUV420P, 9, 7, 1), rgba(EK_PIXFMT_RGBA, 9, 7, 1);
    STestImage stepwise(EK_PIXFMT_ARGB, 9, 7, 4);
    SEkImageConverter* state = &converter.state;
    EkcYuyvToYuv420P(&source.layout, &yuv.layout, 9, 7);
    ASSERT_TRUE(EkcConvertImageDirect(state, &yuv.layout, EK_PIXFMT_YUV420P, 9, 7, &rgba.layout,
                                      EK_PIXFMT_RGBA, 0, 1));
    ASSERT_TRUE(EkcConvertImageDirect(state, &rgba.layout, EK_PIXFMT_RGBA, 9, 7, &stepwise.layout,
                                      EK_PIXFMT_ARGB, 0, 1));
    EXPECT_EQ(viaRoute.content(), stepwise.content());
}

TEST(EkImageConverterTest, EqualFormatsCopy)
{
    // For a format without planes, such as EK_PIXFMT_TEXTURE_RGBA8, there is nothing to move, and
    // true is still the expected result.
    for (int32_t format : {EK_PIXFMT_YUV422P, EK_PIXFMT_BGR24, EK_PIXFMT_P010, EK_PIXFMT_NV12,
                           EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
        SCOPED_TRACE(format);
        STestImage source(format, 5, 3, 1);
        source.fillPattern(9);
        // The destination's alignment differs from the source's, so rows with different strides
        // must be copied one by one.
        STestImage destination(format, 5, 3, 8);
        SConverter converter;
        EXPECT_TRUE(convert(converter, source, destination, 1, 0));
        EXPECT_EQ(destination.content(), source.content());
    }
}

TEST(EkImageConverterTest, UnsupportedPairsLogAndLeaveTheDestinationAlone)
{
    // The numbers in the messages are the values of the format constants, so renumbering those
    // constants changes the expected text.
    const struct {
        int32_t from, to;
        uint32_t width, height;
        const char* message;
    } cases[] = {
        {EK_PIXFMT_BGRA, EK_PIXFMT_NV21, 4, 4,
         "Pixel format conversion from 11 to 5 is not supported!"},
        {EK_PIXFMT_ARGB, EK_PIXFMT_RGBA, 4, 4,
         "Pixel format conversion from 9 to 10 is not supported!"},
        {EK_PIXFMT_YUV420P10, EK_PIXFMT_YUV420P, 4, 4,
         "Pixel format conversion from 14 to 0 is not supported!"},
        {EK_PIXFMT_RGBA, EK_PIXFMT_YUYV422, 4, 4,
         "Pixel format conversion from 10 to 1 is not supported!"},
        // A supported pair of an empty size does nothing, silently.
        {EK_PIXFMT_YUYV422, EK_PIXFMT_ARGB, 0, 4, ""},
        {EK_PIXFMT_RGBA, EK_PIXFMT_NV12, 4, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The images are 4x4 even where the size passed is empty, so a stray write would land in
        // real bytes and be noticed.
        STestImage source(c.from, 4, 4, 1);
        source.fillPattern(3);
        STestImage destination(c.to, 4, 4, 1, 0x5A);
        SConverter converter;
        EkLogCapture log;
        EXPECT_FALSE(EkcConvertImage(&converter.state, &source.layout, c.from, c.width, c.height,
                                     &destination.layout, c.to, 0, 0));
        EXPECT_EQ(log.text().find(c.message) != std::string::npos, true) << log.text();
        for (uint8_t byte : destination.bytes)
            ASSERT_EQ(byte, 0x5A);
        // A refusal has to come before any scratch is allocated. YUYV to ARGB needs intermediate
        // pictures, yet with a width of 0 it must not allocate any.
        EXPECT_EQ(converter.state.conversionScratch[0], nullptr);
    }
    EkLogCapture log;
    STestImage any(EK_PIXFMT_RGBA, 2, 2, 1);
    // The null state shows that an unsupported pair is refused before the state is used. The word
    // "Direct" in the message tells a missing single step from a missing route.
    EXPECT_FALSE(EkcConvertImageDirect(nullptr, &any.layout, EK_PIXFMT_RGBA, 2, 2, &any.layout,
                                       EK_PIXFMT_GRAY8, 0, 0));
    EXPECT_TRUE(log.contains("Direct pixel format conversion from 10 to 6 is not supported!"));
}

TEST(EkImageConverterTest, AStreamOfEqualFramesAllocatesScratchOnce)
{
    STestImage source = EkFfmpegImage("testsrc2", EK_PIXFMT_NV12, 320, 240, "nv12");
    STestImage destination(EK_PIXFMT_BGRA, 320, 240, 4);
    SConverter converter;
    ASSERT_TRUE(convert(converter, source, destination, 0, 0));
    // The first frame sizes the scratch buffer. The following frames have the same size and
    // formats, so pointer and size must both stay as they are now.
    const uint8_t* scratch = converter.state.conversionScratch[0];
    const uint32_t size = converter.state.conversionScratchSize[0];
    // Scratch sizes are rounded up to multiples of 32768 bytes, which is why the 9x7 picture above
    // already gets a whole 32768.
    EXPECT_EQ(size % 32768, 0u);
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_TRUE(convert(converter, source, destination, 0, 0));
        ASSERT_EQ(converter.state.conversionScratch[0], scratch);
        ASSERT_EQ(converter.state.conversionScratchSize[0], size);
    }
    // The destructor of SConverter still releases the converter after this, so this call must
    // leave null pointers behind.
    EkcReleaseScratchBuffers(&converter.state);
    EXPECT_EQ(converter.state.conversionScratch[0], nullptr);
}

TEST(EkImageConverterTest, TenBitSourcesAndTheAlphaPlane)
{
    STestImage source(EK_PIXFMT_YUV422P10, 3, 3, 1);
    const uint16_t chroma[3][2] = {{1023, 4}, {1, 7}, {600, 800}};
    // The column counts bytes and samples are two bytes wide, low byte first, so column / 2 is the
    // sample. The second chroma plane holds the table's values plus 1, a step that the shifts
    // absorb: (1024 + 1) + 1 = 1026, and 1026 >> 3 is 128 as in the first.
    source.forEachByte([&](int plane, uint32_t row, uint32_t column, uint8_t* byte) {
        const uint16_t value = plane == 0 ? uint16_t(row * 300 + column / 2 * 50)
                                          : uint16_t(chroma[row][column / 2] + plane - 1);
        *byte = uint8_t(column % 2 ? value >> 8 : value);
    });
    STestImage destination(EK_PIXFMT_YUV420P, 3, 3, 1);
    // Luma loses its two low bits: row 1, column 2 holds 300 + 2 * 50 = 400, and 400 >> 2 is 100.
    EkcYuv422P10ToYuv420P(&source.layout, &destination.layout, 3, 3);
    // Chroma row 0 sums rows 0 and 1 ((1023 + 1) >> 3); the odd last row is
    // shifted alone (600 >> 2).
    const std::vector<uint8_t> expected = {0,   12, 25,  75,  87,  100, 150, 162, 175,
                                           128, 1,  150, 200, 128, 1,   150, 200};
    EXPECT_EQ(destination.content(), expected);

    // Read as YUV420P10, the same planes already have half-height chroma, so the first sample is
    // shifted alone and becomes 255 instead of being averaged with the row below.
    EkcYuv420P10ToYuv420P(&source.layout, &destination.layout, 3, 3);
    EXPECT_EQ(destination.layout.planes[1][0], 1023 >> 2);

    STestImage image(EK_PIXFMT_RGBA, 2, 1, 1);
    image.forEachByte([](int, uint32_t, uint32_t column, uint8_t* byte) {
        *byte = uint8_t(column < 4 ? 255 : 200);
    });
    const uint8_t mask[2] = {128, 255};
    // The same layout is source and destination, so the function must work in place. Alpha is
    // scaled like the colours: 255 under mask 128 becomes 128, while 200 under mask 255 stays 200.
    EkcMultiplyByAlphaPlane(&image.layout, &image.layout, mask, 2, 2, 1);
    EXPECT_EQ(image.content(), std::vector<uint8_t>({128, 128, 128, 128, 200, 200, 200, 200}));
}

} // namespace
