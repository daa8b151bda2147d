#include "engine/streaming/processor/EkConvertSourceVideoFrame.h"
#include "tests/engine/streaming/processor/EkVideoProcessorTestRig.h"

#include <gtest/gtest.h>

namespace {

// Channels within 2 of the expected ones.
void expectPixel(IEkVideoFrame* frame, int x, int y, std::vector<int> expected)
{
    const std::vector<int> pixel = EkRgbaPixel(frame, x, y);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(pixel[i], expected[i], 2) << "channel " << i << " at " << x << "," << y;
}

struct SRgb {
    uint8_t r, g, b;
};

// Image clips with their motion off: the picture is only fitted or filled.
class EkConvertSourceVideoFrameTest : public ::testing::Test {
protected:
    // A GPU frame of the size: `fill` inside, `border` on its left and right
    // columns.
    IEkVideoFrame* picture(int width, int height, SRgb fill, SRgb border)
    {
        CEkVideoFrameRef host;
        *host.receive() = rig.solidFrame(width, height, fill.r, fill.g, fill.b);
        SEkImagePlanes planes;
        host->GetHostPlanes(&planes);
        for (int y = 0; y < height; ++y) {
            for (int x : {0, width - 1}) {
                uint8_t* pixel = planes.planes[0] + y * planes.lineSizes[0] + x * 4;
                pixel[0] = border.r;
                pixel[1] = border.g;
                pixel[2] = border.b;
            }
        }
        return rig.upload(host.get());
    }

    // The conversion into the target, read back as host RGBA.
    CEkVideoFrameRef convert(IEkVideoFrame* frame, uint32_t width, uint32_t height,
                             const CEkSourceVideoFrameDesc& description)
    {
        SEkVideoResolution target;
        target.imageWidth = width;
        target.imageHeight = height;
        CEkVideoFrameRef converted;
        *converted.receive() = EkConvertSourceVideoFrame(
            frame, target, manager(), rig.processor->gpu().gpuAllocator(), description);
        EXPECT_TRUE(converted);
        return converted ? rig.readBack(converted.get()) : CEkVideoFrameRef();
    }

    static CEkSourceVideoFrameDesc* imageDescription(uint32_t extraFlags)
    {
        auto* description = new CEkSourceVideoFrameDesc(true, true, 0, 0);
        description->flags |= EkSourceFrameMotionOff | extraFlags;
        description->backgroundColor[2] = 1.0f;
        description->backgroundColor[3] = 1.0f;
        return description;
    }

    IEkVideoEffectResourceManager* manager() { return rig.processor->gpu().resourceManager(); }

    EkVideoProcessorRig rig;
};

} // namespace

// 16:9 into 16:10 differs by more than 0.05 in aspect: the picture is
// fitted, with bars of the background colour above and below.
TEST_F(EkConvertSourceVideoFrameTest, SixteenNineIntoSixteenTenFitsWithBars)
{
    CEkVideoFrameRef frame;
    *frame.receive() = picture(160, 90, {255, 0, 0}, {255, 0, 0});
    CEkSourceVideoFrameDesc* description = imageDescription(0);
    CEkVideoFrameRef out = convert(frame.get(), 160, 100, *description);
    description->release();
    ASSERT_TRUE(out);
    expectPixel(out.get(), 80, 0, {0, 0, 255, 255});
    expectPixel(out.get(), 80, 99, {0, 0, 255, 255});
    expectPixel(out.get(), 80, 50, {255, 0, 0, 255});
    expectPixel(out.get(), 0, 50, {255, 0, 0, 255});
}

// 1.78 into 1.77 lies within 0.05: the picture fills the frame and loses
// its outer columns; asking for no ambiguous crop fits it instead, so the
// outer columns show.
TEST_F(EkConvertSourceVideoFrameTest, NearlySameAspectFills)
{
    CEkVideoFrameRef frame;
    *frame.receive() = picture(356, 200, {255, 0, 0}, {0, 255, 0});
    struct Case {
        uint32_t flags;
        std::vector<int> leftEdge;
    };
    const Case cases[] = {
        {0, {255, 0, 0, 255}},
        {EkSourceFrameNoAmbiguousCrop, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CEkSourceVideoFrameDesc* description = imageDescription(c.flags);
        CEkVideoFrameRef out = convert(frame.get(), 354, 200, *description);
        description->release();
        ASSERT_TRUE(out);
        expectPixel(out.get(), 0, 100, c.leftEdge);
        expectPixel(out.get(), 177, 100, {255, 0, 0, 255});
    }
}

// With the blurred background the bars show the blurred picture under a
// fifth of black instead of the background colour.
TEST_F(EkConvertSourceVideoFrameTest, BlurredBackgroundFillsTheBars)
{
    CEkVideoFrameRef frame;
    *frame.receive() = picture(160, 90, {255, 0, 0}, {255, 0, 0});
    CEkSourceVideoFrameDesc* description = imageDescription(0);
    description->backgroundMode = 1;
    CEkVideoFrameRef out = convert(frame.get(), 160, 100, *description);
    description->release();
    ASSERT_TRUE(out);
    const std::vector<int> bar = EkRgbaPixel(out.get(), 80, 1);
    EXPECT_NEAR(bar[0], 204, 12);
    EXPECT_LE(bar[1], 8);
    EXPECT_LE(bar[2], 8);
    EXPECT_EQ(bar[3], 255);
    expectPixel(out.get(), 80, 50, {255, 0, 0, 255});
}

// Host frames are not converted.
TEST_F(EkConvertSourceVideoFrameTest, HostFrameGivesNothing)
{
    CEkVideoFrameRef host;
    *host.receive() = rig.solidFrame(16, 9, 255, 0, 0);
    CEkSourceVideoFrameDesc* description = imageDescription(0);
    SEkVideoResolution target;
    target.imageWidth = 16;
    target.imageHeight = 10;
    EXPECT_EQ(EkConvertSourceVideoFrame(host.get(), target, manager(),
                                        rig.processor->gpu().gpuAllocator(), *description),
              nullptr);
    description->release();
}
