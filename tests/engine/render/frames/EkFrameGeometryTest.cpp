// The host-side geometry of frame operations: comparing a frame with an
// output geometry, the fitted size of a turned picture and the animated
// rectangle mapping.
#include "engine/render/frames/EkFrameGeometry.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

SEkVideoResolution resolution(uint32_t width, uint32_t height, SEkRational ratio = {1, 1},
                              SEkRational proxy = {1, 1})
{
    SEkVideoResolution output;
    output.imageWidth = width;
    output.imageHeight = height;
    output.imagePAR = ratio;
    output.proxyScale = proxy;
    return output;
}

TEST(EkFrameGeometryTest, CompareTellsEqualGeometryAndMatchingAspects)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &allocator), EkOk);
    const struct {
        int32_t width, height;
        SEkRational ratio, proxy;
        int32_t rotation;
        bool exact;
        bool needsConversion, sameAspect;
    } cases[] = {
        // Equal in every way: nothing to do.
        {1920, 1080, {1, 1}, {1, 1}, 0, false, false, false},
        {1920, 1080, {2, 2}, {1, 1}, 0, true, false, false},
        // Another size of the same aspect, or within 0.05 of it.
        {1280, 720, {1, 1}, {1, 1}, 0, false, true, true},
        {1280, 720, {1, 1}, {1, 1}, 0, true, true, false},
        {1920, 1060, {1, 1}, {1, 1}, 0, false, true, true},
        {1920, 1000, {1, 1}, {1, 1}, 0, false, true, false},
        // The same size but another proxy scale or a rotation.
        {1920, 1080, {1, 1}, {1, 2}, 0, false, true, true},
        {1920, 1080, {1, 1}, {1, 1}, 2, false, true, true},
        // Turned sideways, a portrait picture shows landscape.
        {1080, 1920, {1, 1}, {1, 1}, 1, false, true, true},
        {1080, 1920, {1, 1}, {1, 1}, 0, false, true, false},
        {1920, 1080, {1, 1}, {1, 1}, 3, false, true, false},
        // Non-square pixels: 1440 x 4/3 is 1920 wide on screen.
        {1440, 1080, {4, 3}, {1, 1}, 0, false, true, true},
    };
    const SEkVideoResolution output = resolution(1920, 1080);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " par " << c.ratio.num
                                        << "/" << c.ratio.den << " rotation " << c.rotation);
        IEkVideoFrame* frame = nullptr;
        ASSERT_EQ(allocator->AllocateVideoFrame(10, {c.width, c.height, 0, 0}, c.ratio, c.proxy,
                                                c.rotation, &frame),
                  EkOk);
        bool sameAspect = !c.sameAspect;
        EXPECT_EQ(EkCompareFrameGeometry(frame, output, c.exact, &sameAspect), c.needsConversion);
        EXPECT_EQ(sameAspect, c.sameAspect);
        // The bare target answers the same.
        const SEkDisplayAspectTarget target{1920, 1080, {1, 1}, {1, 1}};
        bool close = !c.sameAspect;
        EXPECT_EQ(EkIsDisplayAspectClose(frame, target, c.exact, &close), c.needsConversion);
        EXPECT_EQ(close, c.sameAspect);
        frame->Release();
    }
    allocator->Release();
}

TEST(EkFrameGeometryTest, RotatedFitSizeNarrowsToTheRatioWithEvenSides)
{
    const struct {
        uint32_t width, height;
        int32_t quarterTurns;
        SEkRational ratio;
        uint32_t fittedWidth, fittedHeight;
    } cases[] = {
        {1281, 720, 0, {16, 9}, 1280, 720},
        {1920, 1080, 1, {1, 1}, 1080, 1080},
        {1280, 720, 1, {9, 16}, 720, 1280},
        {1280, 720, 3, {0, 0}, 720, 1280},
        {1280, 720, 2, {-1, 1}, 1280, 720},
        // 1280 / (4/3) = 960; 721 x 4/3 = 961.33 -> 961 -> 962.
        {1280, 720, 0, {4, 3}, 960, 720},
        {1280, 721, 0, {4, 3}, 962, 721},
        // Narrower than the ratio: the height is cut to an even 99 / 1 -> 100.
        {99, 200, 0, {1, 1}, 99, 100},
        {100, 200, 0, {1, 1}, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " turns " << c.quarterTurns
                                        << " ratio " << c.ratio.num << "/" << c.ratio.den);
        SEkVideoResolution output = resolution(1, 1, {3, 2}, {1, 4});
        output.hdrMode = 1;
        EkComputeRotatedFitSize(c.width, c.height, c.quarterTurns, &c.ratio, &output);
        EXPECT_EQ(output.imageWidth, c.fittedWidth);
        EXPECT_EQ(output.imageHeight, c.fittedHeight);
        EXPECT_EQ(output.imagePAR, (SEkRational{1, 1}));
        EXPECT_EQ(output.proxyScale, (SEkRational{1, 1}));
        EXPECT_EQ(output.hdrMode, 0);
    }
    SEkVideoResolution output;
    EkComputeRotatedFitSize(640, 480, 1, nullptr, &output);
    EXPECT_EQ(output.imageWidth, 480u);
    EXPECT_EQ(output.imageHeight, 640u);
}

TEST(EkFrameGeometryTest, RectMappingInterpolatesBetweenStartAndEnd)
{
    const SEkRect bounds{-100, 100, 100, -100};
    const SEkRect destination{-100, 100, 100, -100};
    const SEkRect start{-50, 50, 50, -50}; // centre (0, 0), 100 x 100
    const SEkRect end{0, 100, 100, 0};     // centre (50, 50), 100 x 100 at the edge
    const SEkRect wide{-150, 50, 50, -50}; // centre (-50, 0), 200 x 100, past the left side

    SEkRectMapping mapping;
    EkInterpolateRectMapping(bounds, destination, start, end, 0.5f, &mapping);
    EXPECT_FLOAT_EQ(mapping.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(mapping.scaleY, 2.0f);
    EXPECT_FLOAT_EQ(mapping.sourceCenterX, 25.0f);
    EXPECT_FLOAT_EQ(mapping.sourceCenterY, 25.0f);
    EXPECT_FLOAT_EQ(mapping.offsetX, -25.0f);
    EXPECT_FLOAT_EQ(mapping.offsetY, -25.0f);
    EXPECT_FALSE(mapping.outsideBounds);

    EkInterpolateRectMapping(bounds, destination, start, wide, 0.25f, &mapping);
    EXPECT_FLOAT_EQ(mapping.scaleX, 2.0f + (1.0f - 2.0f) * 0.25f);
    EXPECT_FLOAT_EQ(mapping.sourceCenterX, -12.5f);
    EXPECT_TRUE(mapping.outsideBounds);

    // At progress 0 the end is not looked at, not even an empty one.
    const SEkRect empty{};
    EkInterpolateRectMapping(bounds, destination, start, empty, 0.0f, &mapping);
    EXPECT_FLOAT_EQ(mapping.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(mapping.offsetX, 0.0f);
    EXPECT_TRUE(std::isfinite(mapping.scaleY));
    EXPECT_FALSE(mapping.outsideBounds);
    EkInterpolateRectMapping(bounds, destination, wide, start, 0.0f, &mapping);
    EXPECT_TRUE(mapping.outsideBounds);

    // Within one unit of the bounds still counts as inside.
    const SEkRect edge{-101, 101, 101, -101};
    EkInterpolateRectMapping(bounds, destination, edge, edge, 1.0f, &mapping);
    EXPECT_FALSE(mapping.outsideBounds);
}

} // namespace
