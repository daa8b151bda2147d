#include "engine/streaming/source/EkClipReadSize.h"

#include "engine/media/frames/EkFrameSizeHelpers.h"

#include <gtest/gtest.h>

namespace {

SEkVideoStreamInfo streamOf(int32_t width, int32_t height, SEkRational ratio = {1, 1},
                            int32_t rotation = 0)
{
    SEkVideoStreamInfo stream;
    stream.width = width;
    stream.height = height;
    stream.pixelAspectRatio = ratio;
    stream.displayRotation = rotation;
    return stream;
}

SEkVideoResolution targetOf(uint32_t width, uint32_t height)
{
    SEkVideoResolution target;
    target.imageWidth = width;
    target.imageHeight = height;
    target.proxyScale = {1, 2};
    return target;
}

} // namespace

TEST(EkClipReadSize, FittedPicturesAreAskedAtTheirLargestDrawing)
{
    struct Case {
        const char* name;
        SEkVideoStreamInfo stream;
        int32_t extraRotation;
        SEkClipDrawing drawing;
        SEkVideoResolution target;
        uint32_t width, height;
    };
    const SEkClipDrawing fitted{true, 0.0f};
    const SEkClipDrawing ownPixels{false, 0.0f};
    const SEkClipDrawing scanToFill{true, 1.0f};
    const SEkClipDrawing scanTwice{true, 2.0f};
    const Case cases[] = {
        {"1080p into 720p", streamOf(1920, 1080), 0, fitted, targetOf(1280, 720), 1280, 720},
        {"4K into 720p", streamOf(3840, 2160), 0, fitted, targetOf(1280, 720), 1280, 720},
        {"needs its pixels", streamOf(1920, 1080), 0, ownPixels, targetOf(1280, 720), 1920, 1080},
        {"smaller than the target", streamOf(640, 360), 0, fitted, targetOf(1280, 720), 640, 360},
        // A portrait picture fills a landscape frame only at its full width.
        {"portrait into landscape", streamOf(1080, 1920), 0, fitted, targetOf(1280, 720), 1080,
         1920},
        // A 4:3 picture is filled by its width: 1280 / 1440 of it.
        {"4:3 into 16:9", streamOf(1440, 1080), 0, fitted, targetOf(1280, 720), 1280, 960},
        // Turned upright, the coded rows stand: the size is asked upright.
        {"turned by the stream", streamOf(1920, 1080, {1, 1}, 1), 0, fitted, targetOf(1280, 720),
         1080, 1920},
        {"turned twice", streamOf(1920, 1080, {1, 1}, 1), 1, fitted, targetOf(1280, 720), 1280,
         720},
        // Anamorphic 720x576 (16:15) is 768 wide on screen: 640 / 768.
        {"wide pixels", streamOf(720, 576, {16, 15}), 0, fitted, targetOf(640, 480), 600, 480},
        // Pan and scan within a fill stays at the fill; beyond it, zooms.
        {"pan and scan to a fill", streamOf(3840, 2160), 0, scanToFill, targetOf(1280, 720), 1280,
         720},
        {"pan and scan zoomed", streamOf(3840, 2160), 0, scanTwice, targetOf(1280, 720), 2560,
         1440},
        {"zoom past the stream", streamOf(1920, 1080), 0, scanTwice, targetOf(1280, 720), 1920,
         1080},
    };
    for (const Case& c : cases) {
        const SEkVideoResolution size =
            EkClipReadSize(c.stream, c.extraRotation, c.target, c.drawing);
        EXPECT_EQ(size.imageWidth, c.width) << c.name;
        EXPECT_EQ(size.imageHeight, c.height) << c.name;
        EXPECT_EQ(size.imagePAR, c.stream.pixelAspectRatio) << c.name;
        EXPECT_EQ(size.proxyScale, (SEkRational{1, 2})) << c.name;
    }
}

// A picture worked on at its own size is read whole while the video
// processor's pool holds three of its frames; a larger one at a half, a
// quarter... of its size, with that reduction as its proxy scale (a whole
// picture keeps the target's, 1:2 here).
TEST(EkClipReadSize, OwnPixelsAreReadAtASizeThePoolHolds)
{
    struct Case {
        const char* name;
        SEkVideoStreamInfo stream;
        uint32_t poolFlags;
        uint32_t width, height;
        SEkRational proxy;
    };
    const Case cases[] = {
        {"4K, pools of the 1080p class", streamOf(3840, 2160), 0, 3840, 2160, {1, 2}},
        {"8K, pools of the 1080p class", streamOf(7680, 4320), 0, 3840, 2160, {1, 2}},
        {"16K, pools of the 1080p class", streamOf(15360, 8640), 0, 3840, 2160, {1, 4}},
        {"odd 8K sides round up", streamOf(7681, 4321), 0, 3841, 2161, {1, 2}},
        {"8K turned upright", streamOf(7680, 4320, {1, 1}, 1), 0, 2160, 3840, {1, 2}},
        {"8K, pools of the 4K class", streamOf(7680, 4320), EkFramePool4K, 3840, 2160, {1, 2}},
        {"8K, pools of the 8K class", streamOf(7680, 4320), EkFramePool8K, 7680, 4320, {1, 2}},
    };
    for (const Case& c : cases) {
        SEkClipDrawing ownPixels;
        ownPixels.largestOwnArea = EkLargestOwnPictureArea(
            EkComputeFramePoolBudget(EkFramePoolVideoProcessor, c.poolFlags));
        const SEkVideoResolution size = EkClipReadSize(c.stream, 0, targetOf(1280, 720), ownPixels);
        EXPECT_EQ(size.imageWidth, c.width) << c.name;
        EXPECT_EQ(size.imageHeight, c.height) << c.name;
        EXPECT_EQ(size.proxyScale, c.proxy) << c.name;
    }
}
