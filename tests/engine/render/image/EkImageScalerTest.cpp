/*
 * Checks image scaling at several depths: the plan EkcBuildScalePlan picks, EkcScaleImage carrying
 * a scale through from start to finish, and the arithmetic of EkcScalePlane and EkcBlendRows.
 * Expected pixels come either from the rounding rule (second * weight + first * (256 - weight) +
 * 128) >> 8 or from a second route to the same result, such as single steps done by hand, four
 * bytes scaled as separate planes, or the same scale run on another thread. A converter must be
 * initialised before its first scale and may serve many, which the last test uses to watch its
 * scratch buffer.
 */
#include "engine/render/image/EkImageScaler.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkPlaneScaler.h"
#include "tests/engine/render/image/EkTestImage.h"
#include "tests/support/EkLogCapture.h"

#include "engine/core/thread/EkThread.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Ties the converter state to a scope, so a failed ASSERT that returns early still releases it.
// Pass it by reference, as scale() does; a copy would release the same state a second time.
struct SScalerConverter {
    SScalerConverter() { EkcInitImageConverter(&state); }
    ~SScalerConverter() { EkcReleaseImageConverter(&state); }
    SEkImageConverter state;
};

// Reads formats and sizes from the images themselves, so they agree with the buffers. The
// converter belongs to the caller because its scratch memory carries over from one call to the
// next.
bool scale(SScalerConverter& converter, const STestImage& source, STestImage& destination)
{
    return EkcScaleImage(&converter.state, &source.layout, source.format, source.width,
                         source.height, &destination.layout, destination.format, destination.width,
                         destination.height, 0, 0);
}

using SSteps = std::vector<std::pair<int32_t, int32_t>>;

TEST(EkImageScalerTest, PlansDoFormatWorkAtTheSmallerSize)
{
    // In the step lists a scale step names the format it works in and a convert step names its
    // target: {kScale, 4}, {kConvert, 10} scales as NV12 and then converts to RGBA.
    const int kScale = EkScaleStepScale, kConvert = EkScaleStepConvert;
    const struct {
        int32_t from, to;
        bool downscaling;
        // NV12 to RGBA shows the size rule: shrinking scales first, enlarging converts first, so
        // the conversion handles the fewer pixels. YUYV422 is converted before scaling even when
        // shrinking, and RGB24 is reached after scaling even when enlarging. UYVY422 to RGB24
        // needs both, hence the detour through format 0. An empty list means that no plan exists.
        SSteps steps;
    } cases[] = {
        {EK_PIXFMT_NV12, EK_PIXFMT_RGBA, true, {{kScale, 4}, {kConvert, 10}}},
        {EK_PIXFMT_NV12, EK_PIXFMT_RGBA, false, {{kConvert, 10}, {kScale, 10}}},
        {EK_PIXFMT_RGBA, EK_PIXFMT_BGRA, true, {{kScale, 10}, {kConvert, 11}}},
        {EK_PIXFMT_YUYV422, EK_PIXFMT_RGBA, true, {{kConvert, 10}, {kScale, 10}}},
        {EK_PIXFMT_RGBA, EK_PIXFMT_RGB24, false, {{kScale, 10}, {kConvert, 7}}},
        {EK_PIXFMT_UYVY422, EK_PIXFMT_RGB24, true, {{kConvert, 0}, {kScale, 0}, {kConvert, 7}}},
        {EK_PIXFMT_YUV422P, EK_PIXFMT_YUV422P, true, {}},
        {EK_PIXFMT_YUYV422, EK_PIXFMT_YUYV422, false, {}},
        {EK_PIXFMT_BGRA, EK_PIXFMT_NV21, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        SEkScaleStep steps[3];
        const int count = EkcBuildScalePlan(c.from, c.to, c.downscaling, steps);
        SSteps planned;
        // Entries from count onwards are never written here and must not be read. A count of 0
        // leaves the list empty, which is what the pairs without a plan expect.
        for (int i = 0; i < count; ++i)
            planned.emplace_back(steps[i].kind, steps[i].format);
        EXPECT_EQ(planned, c.steps);
    }
}

TEST(EkImageScalerTest, PlansRunLikeTheirStepsDoneByHand)
{
    // Odd sizes make the chroma plane round up: 33x21 luma samples go with 17x11 chroma pairs.
    const STestImage nv12 = EkFfmpegImage("testsrc", EK_PIXFMT_NV12, 33, 21, "nv12");
    const STestImage rgba = EkFfmpegImage("testsrc", EK_PIXFMT_RGBA, 33, 21, "rgba");
    const struct {
        const STestImage* source;
        int32_t to;
        uint32_t width, height;
        // Repeats the order the plan should take, true where the output is smaller than the
        // source. Swapping the order changes the rounding, so a wrong value here can fail the byte
        // comparison.
        bool scaleFirst;
    } cases[] = {
        {&nv12, EK_PIXFMT_RGBA, 16, 10, true},
        {&nv12, EK_PIXFMT_RGBA, 50, 40, false},
        {&rgba, EK_PIXFMT_BGRA, 16, 10, true},
        {&rgba, EK_PIXFMT_NV12, 70, 22, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.to) + " at " + std::to_string(c.width));
        const STestImage& source = *c.source;
        SScalerConverter converter;
        STestImage planned(c.to, c.width, c.height, 4);
        ASSERT_TRUE(scale(converter, source, planned));

        // A converter of its own keeps the hand-made result independent of any state the planned
        // run left behind.
        SScalerConverter byHand;
        STestImage scaled(source.format, c.width, c.height, 1);
        // The two intermediates differ in size: scaled has the source format at the output size,
        // converted has the target format at the source size. Each case uses just one of them.
        STestImage converted(c.to, source.width, source.height, 1);
        STestImage expected(c.to, c.width, c.height, 1);
        if (c.scaleFirst) {
            ASSERT_TRUE(scale(byHand, source, scaled));
            ASSERT_TRUE(EkcConvertImage(&byHand.state, &scaled.layout, source.format, c.width,
                                        c.height, &expected.layout, c.to, 0, 0));
        }
        else {
            ASSERT_TRUE(EkcConvertImage(&byHand.state, &source.layout, source.format, source.width,
                                        source.height, &converted.layout, c.to, 0, 0));
            ASSERT_TRUE(scale(byHand, converted, expected));
        }
        EXPECT_EQ(planned.content(), expected.content());
    }
}

TEST(EkImageScalerTest, UnplannableAndEmptyScalesAreRefused)
{
    // YUYV422 has no plan even to itself. The 0x66 fill lets the checks at the end prove that a
    // refused scale wrote nothing.
    STestImage source(EK_PIXFMT_YUYV422, 8, 8, 1);
    STestImage destination(EK_PIXFMT_YUYV422, 4, 4, 1, 0x66);
    SScalerConverter converter;
    {
        // Each refusal gets its own capture, so the message found must come from the call inside
        // the same block.
        EkLogCapture log;
        EXPECT_FALSE(scale(converter, source, destination));
        EXPECT_TRUE(log.contains("Scaling image from pixel format 1 to 1 is not supported!"));
    }
    {
        EkLogCapture log;
        EXPECT_FALSE(EkcScaleImageDirect(&converter.state, &source.layout, EK_PIXFMT_YUYV422, 8, 8,
                                         &destination.layout, 4, 4));
        EXPECT_TRUE(log.contains("Direct scaling for pixel format 1 is not supported!"));
    }
    // A zero width is tried on both sides, since a size of 0 must be refused as source and as
    // destination alike.
    STestImage empty(EK_PIXFMT_RGBA, 0, 4, 1);
    STestImage rgba(EK_PIXFMT_RGBA, 4, 4, 1, 0x66);
    EXPECT_FALSE(scale(converter, empty, rgba));
    EXPECT_FALSE(scale(converter, rgba, empty));
    for (uint8_t byte : destination.bytes)
        ASSERT_EQ(byte, 0x66);
    for (uint8_t byte : rgba.bytes)
        ASSERT_EQ(byte, 0x66);
}

TEST(EkImageScalerTest, RowWeightsAndPositions)
{
    // Two rows to four: weights 0, 85, 170 and 255 of the second row.
    const uint8_t column[2] = {0, 255};
    // The expected rows come out as 0, 85, 169 and 254. The last one stays below 255 because its
    // weight is 255 out of 256, so a sliver of the first row remains.
    uint8_t enlarged[4];
    EkcScalePlane(column, 1, 1, 2, enlarged, 1, 1, 4, EkcSample1Byte);
    EXPECT_EQ(std::vector<uint8_t>(enlarged, enlarged + 4),
              std::vector<uint8_t>(
                  {0, (255 * 85 + 128) >> 8, (255 * 170 + 128) >> 8, (255 * 255 + 128) >> 8}));
    // Halving samples at positions 0.5 and 2.5.
    const uint8_t row[4] = {0, 100, 200, 250};
    // Position 0.5 lies midway between 0 and 100 and gives 50; 2.5 lies midway between 200 and 250
    // and gives 225.
    uint8_t halved[2];
    EkcScalePlane(row, 4, 4, 1, halved, 2, 2, 1, EkcSample1Byte);
    EXPECT_EQ(halved[0], 50);
    EXPECT_EQ(halved[1], 225);
    // A one-row source enlarged vertically repeats its (scaled) row; pairs
    // interpolate each byte on its own.
    const uint8_t pairs[4] = {10, 200, 30, 100};
    // Enlarging two pairs to three keeps the end pairs and puts the middle one halfway: (10 + 30)
    // / 2 = 20 and (200 + 100) / 2 = 150. Mixing the bytes of a pair would give other values.
    uint8_t repeated[3][6];
    EkcScalePlane(pairs, 4, 2, 1, &repeated[0][0], 6, 3, 3, EkcSample2Bytes);
    for (const auto& out : repeated)
        EXPECT_EQ(std::vector<uint8_t>(out, out + 6),
                  std::vector<uint8_t>({10, 200, 20, 150, 30, 100}));
}

TEST(EkImageScalerTest, BlendRows)
{
    // The weight belongs to the second row. For the first byte, weight 128 gives (11 * 128 + 10 *
    // 128 + 128) >> 8 = 11, so an exact half rounds up, while weight 64 gives 2752 >> 8 = 10.
    const uint8_t rows[2][3] = {{10, 20, 255}, {11, 40, 0}};
    const struct {
        uint32_t weight;
        std::vector<uint8_t> expected;
    } cases[] = {
        {0, {10, 20, 255}},
        {128, {11, 30, 128}},
        {64, {(11 * 64 + 10 * 192 + 128) >> 8, 25, (255 * 192 + 128) >> 8}},
    };
    for (const auto& c : cases) {
        uint8_t out[3];
        EkcBlendRows(rows[0], 3, 3, c.weight, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 3), c.expected) << c.weight;
    }
}

TEST(EkImageScalerTest, BlendRowsOfWholeGroupsAndATailMatchTheByteRule)
{
    // 37 bytes: two groups of 16 and a tail of 5, every byte value in play.
    uint8_t rows[2][37];
    for (int i = 0; i < 37; ++i) {
        rows[0][i] = uint8_t(i * 7 % 256);
        rows[1][i] = uint8_t(255 - i * 13 % 256);
    }
    // Forces the extremes into both groups of 16. Two bytes of 255 reach the largest sum, 255 *
    // 256 + 128 = 65408, which still fits 16 unsigned bits but not signed ones; 0 against 255 is
    // the widest difference.
    rows[0][3] = 255, rows[1][3] = 255;
    rows[0][20] = 0, rows[1][20] = 255;
    // Covers both ends of the nonzero weights, 1 and 255, as well as the even split; weight 0 is
    // covered by the test above.
    for (const uint32_t weight : {1u, 100u, 128u, 255u}) {
        uint8_t out[37];
        EkcBlendRows(rows[0], 37, 37, weight, out);
        for (int i = 0; i < 37; ++i)
            ASSERT_EQ(out[i], uint8_t((rows[1][i] * weight + rows[0][i] * (256 - weight) + 128) >> 8))
                << "weight " << weight << ", byte " << i;
    }
}

TEST(EkImageScalerTest, FourByteSamplesScaleLikeEachOfTheirBytesAlone)
{
    // Down and up, a width kept (its last sample has no right neighbour), a
    // one-sample row, odd widths that end in a single sample.
    const struct {
        uint32_t width, height, outWidth, outHeight;
    } cases[] = {{640, 36, 256, 14}, {33, 20, 97, 41}, {50, 9, 50, 4}, {1, 3, 7, 5},
                 {7, 7, 3, 3},       {9, 4, 17, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " to " +
                     std::to_string(c.outWidth) + "x" + std::to_string(c.outHeight));
        std::vector<uint8_t> pixels(size_t(c.width) * c.height * 4);
        // Scatters the values so that neighbouring samples and the four bytes within a sample
        // differ, yet a failure repeats exactly on the next run.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 2654435761u) >> 13);
        std::vector<uint8_t> scaled(size_t(c.outWidth) * c.outHeight * 4);
        // Line sizes count bytes while widths count samples: 640 samples of four bytes make a line
        // of 2560.
        EkcScalePlane(pixels.data(), int32_t(c.width * 4), c.width, c.height, scaled.data(),
                      int32_t(c.outWidth * 4), c.outWidth, c.outHeight, EkcSample4Bytes);
        for (size_t byte = 0; byte < 4; ++byte) {
            // Pulls out every fourth byte as a plane of its own; a four-byte sampler that let one
            // byte carry into the next would differ from it.
            std::vector<uint8_t> plane(size_t(c.width) * c.height);
            for (size_t i = 0; i < plane.size(); ++i)
                plane[i] = pixels[i * 4 + byte];
            std::vector<uint8_t> alone(size_t(c.outWidth) * c.outHeight);
            EkcScalePlane(plane.data(), int32_t(c.width), c.width, c.height, alone.data(),
                          int32_t(c.outWidth), c.outWidth, c.outHeight, EkcSample1Byte);
            for (size_t i = 0; i < alone.size(); ++i)
                ASSERT_EQ(scaled[i * 4 + byte], alone[i]) << "byte " << byte << ", sample " << i;
        }
    }
}

// Runs work on a thread with the parallel runner's 128 KiB stack.
class CSmallStackThread : public CEkThread {
public:
    // The work may capture locals by reference, so whoever starts the thread must wait for it
    // before those locals go out of scope.
    explicit CSmallStackThread(std::function<void()> work) : m_work(std::move(work)) {}

protected:
    void run() override { m_work(); }

private:
    std::function<void()> m_work;
};

TEST(EkImageScalerTest, WideRowsScaleOnASmallStack)
{
    // Enlarging needs two output rows of 64 KiB each: more than the stack.
    const uint32_t width = 16384;
    STestImage source(EK_PIXFMT_RGBA, width / 2, 2, 4);
    source.fillPattern(7);
    STestImage onMain(EK_PIXFMT_RGBA, width, 4, 4);
    SScalerConverter converter;
    // The main thread's result is the reference for both runs on the small stack.
    ASSERT_TRUE(scale(converter, source, onMain));

    // One image per route: viaState goes through EkcScaleImage and a converter, viaPlane through
    // EkcScalePlane, which is given no converter to keep rows in.
    STestImage viaState(EK_PIXFMT_RGBA, width, 4, 4);
    STestImage viaPlane(EK_PIXFMT_RGBA, width, 4, 4);
    bool scaled = false;
    CSmallStackThread thread([&] {
        SScalerConverter threadConverter;
        scaled = scale(threadConverter, source, viaState);
        EkcScalePlane(source.layout.planes[0], source.layout.lineSizes[0], width / 2, 2,
                      viaPlane.layout.planes[0], viaPlane.layout.lineSizes[0], width, 4,
                      EkcSample4Bytes);
    });
    // The size has to be set before start(), as a running thread's stack is already laid out.
    thread.setStackSize(128 * 1024);
    thread.start();
    // Waiting comes before any look at scaled and the two images, which the thread writes without
    // a lock.
    ASSERT_TRUE(thread.wait());
    EXPECT_TRUE(scaled);
    EXPECT_EQ(viaState.content(), onMain.content());
    EXPECT_EQ(viaPlane.content(), onMain.content());
}

TEST(EkImageScalerTest, AStreamOfEqualScalesAllocatesOnce)
{
    const STestImage source = EkFfmpegImage("testsrc2", EK_PIXFMT_NV12, 320, 240, "nv12");
    STestImage destination(EK_PIXFMT_RGBA, 160, 120, 4);
    SScalerConverter converter;
    ASSERT_TRUE(scale(converter, source, destination));
    // Shrinking NV12 to RGBA scales first, so an intermediate image is needed. An unchanged
    // pointer over 100 further frames is the sign that the buffer is kept.
    const uint8_t* scratch = converter.state.scalingScratch[0];
    EXPECT_NE(scratch, nullptr);
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_TRUE(scale(converter, source, destination));
        ASSERT_EQ(converter.state.scalingScratch[0], scratch);
    }
}

} // namespace
