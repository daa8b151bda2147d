/*
 * Scales frames into a letterboxed canvas and checks both the placement numbers and the pixels. A
 * helper is initialised once with its output size; convert then takes a source, a turn from 0 to
 * 3, a choice of colour, grey or both, and a canvas measured in pixels of the turned source.
 * Colour lands in output 0 and grey in output 1, with 127 wherever the picture does not reach.
 * Expected values are worked out by hand or drawn by ffmpeg from the same frame.
 */
#include "engine/face/tracker/ResizeHelper.h"

#include "tests/engine/face/tracker/EkFaceTestFrames.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A smooth picture, so that two bilinear scalers agree to within one level.
const std::string kSource = "testsrc2=size=48x32:rate=1,gblur=sigma=6";

// A width of -7 cannot come from a conversion, so finding it afterwards shows that convert did not
// write that view.
EkcImageView untouched()
{
    EkcImageView view;
    view.width = -7;
    return view;
}

} // namespace

// The canvas of 200 x 100 maps to 128 x 64, a scale of 0.64. The 100 x 50 source becomes 64 x 32
// and its offset (50, 25) becomes (32, 16); the far paddings are what remains, 128 - 32 - 64 = 32
// and 64 - 16 - 32 = 16.
TEST(ResizeHelper, PlacementOfASourceInsideAWiderCanvas)
{
    ResizeHelper helper;
    ASSERT_TRUE(helper.init(128, 64, 32));
    std::vector<uint8_t> pixels(100 * 50 * 4, 200);
    EkcImageView source;
    EkcGetImagePlanesLayout(&source.planes, pixels.data(), 10, 100, 50, 1);
    source.format = 10;
    source.width = 100;
    source.height = 50;
    EkcImageView outputs[2];
    EkNetworkPlacement p;
    ASSERT_TRUE(helper.convert(source, 0, EkNetworkColour, {200, 100, 50, 25}, outputs, &p));
    EXPECT_EQ(p.valid, 1);
    EXPECT_EQ(p.scaledWidth, 64);
    EXPECT_EQ(p.scaledHeight, 32);
    EXPECT_EQ(p.leftPadding, 32);
    EXPECT_EQ(p.topPadding, 16);
    EXPECT_EQ(p.rightPadding, 32);
    EXPECT_EQ(p.bottomPadding, 16);
    EXPECT_EQ(outputs[0].width, 128);
    EXPECT_EQ(outputs[0].format, 10);
    EXPECT_TRUE(EkPlaneOutsideEquals(outputs[0], 4, 32, 16, 64, 32, 127));
    // Row 21, column 40 lies inside the picture (columns 32 to 95, rows 16 to 47). Scaling a
    // constant 200 must give 200 again, where the border would read 127.
    EXPECT_EQ(outputs[0].planes.planes[0][(16 + 5) * outputs[0].planes.lineSizes[0] + 40 * 4], 200);
}

TEST(ResizeHelper, CanvasesThatCannotHoldTheSourceAreInvalidAndTouchNothing)
{
    ResizeHelper helper;
    ASSERT_TRUE(helper.init(128, 64, 32));
    std::vector<uint8_t> pixels(100 * 50 * 4, 200);
    EkcImageView source;
    EkcGetImagePlanesLayout(&source.planes, pixels.data(), 10, 100, 50, 1);
    source.format = 10;
    source.width = 100;
    source.height = 50;
    // Aspect off by one pixel; a source reaching past the right edge; a
    // canvas of size 0, which would divide by zero.
    for (const EkNetworkCanvas canvas : {EkNetworkCanvas{201, 100, 0, 0},
                                         EkNetworkCanvas{200, 100, 150, 0},
                                         EkNetworkCanvas{0, 0, 0, 0}}) {
        // The first canvas fails because 201 * 64 = 12864 differs from 100 * 128 = 12800, the
        // second because 150 + 100 = 250 exceeds its width of 200.
        EkcImageView outputs[2] = {untouched(), untouched()};
        EkNetworkPlacement p;
        // An unusable canvas is not an error: convert still returns true, so a caller has to look
        // at valid before reading the outputs.
        EXPECT_TRUE(helper.convert(source, 0, EkNetworkBoth, canvas, outputs, &p));
        EXPECT_EQ(p.valid, 0) << canvas.width << " " << canvas.left;
        EXPECT_EQ(outputs[0].width, -7);
        EXPECT_EQ(outputs[1].width, -7);
    }
}

TEST(ResizeHelper, InitialisesOnceAndConvertsOnlyWhenInitialised)
{
    // The capture has to exist before the calls whose messages it collects.
    EkLogCapture log;
    ResizeHelper helper;
    EkcImageView source, outputs[2];
    EkNetworkPlacement p;
    EXPECT_FALSE(helper.convert(source, 0, EkNetworkColour, {64, 64, 0, 0}, outputs, &p));
    EXPECT_TRUE(log.contains("ResizeHelper had not inited."));
    EXPECT_TRUE(helper.init(64, 64, 32));
    EXPECT_FALSE(helper.init(64, 64, 32));
    EXPECT_TRUE(log.contains("ResizeHelper had already inited."));
}

// Turned, the 640 x 480 source is 480 x 640, and 256 / 640 = 0.4 scales it to 192 x 256. The
// unrotated size is the same picture before the turn, and 256 - 192 = 64 columns are left as
// padding on the right.
TEST(ResizeHelper, QuarterTurnSwapsTheRotatedSize)
{
    ResizeHelper helper;
    ASSERT_TRUE(helper.init(256, 256, 32));
    const SEkTestFrame frame = EkFfmpegFrame("testsrc2=size=640x480:rate=1", "", 10, 640, 480);
    ASSERT_FALSE(frame.bytes.empty());
    EkcImageView outputs[2];
    EkNetworkPlacement p;
    ASSERT_TRUE(helper.convert(frame.view, 1, EkNetworkColour, {640, 640, 0, 0}, outputs, &p));
    EXPECT_EQ(p.rotatedWidth, 480);
    EXPECT_EQ(p.rotatedHeight, 640);
    EXPECT_EQ(p.scaledWidth, 192);
    EXPECT_EQ(p.scaledHeight, 256);
    EXPECT_EQ(p.unrotatedScaledWidth, 256);
    EXPECT_EQ(p.unrotatedScaledHeight, 192);
    EXPECT_EQ(p.rightPadding, 64);
    EXPECT_TRUE(EkPlaneOutsideEquals(outputs[0], 4, 0, 0, 192, 256, 127));
}

// The scale is 64 / 48, so 32 rows become 42.67, cut down to 42; rows 42 to 63 are border.
TEST(ResizeHelper, GreyOutputOfABgraSourceIsItsLumaWithGreyBorders)
{
    ResizeHelper helper;
    ASSERT_TRUE(helper.init(64, 64, 32));
    const SEkTestFrame frame = EkFfmpegFrame(kSource, "", 11, 48, 32);
    // Scaled as BGRA, then taken to BT.601 luma.
    const SEkTestFrame luma =
        EkFfmpegFrame(kSource + ",format=bgra,format=gbrap,scale=64:42:flags=bilinear", "", 0, 64, 42);
    ASSERT_FALSE(frame.bytes.empty());
    ASSERT_FALSE(luma.bytes.empty());
    EkcImageView outputs[2] = {untouched(), untouched()};
    EkNetworkPlacement p;
    ASSERT_TRUE(helper.convert(frame.view, 0, EkNetworkGrey, {48, 48, 0, 0}, outputs, &p));
    // Grey alone was asked for, so the colour view keeps its marker.
    EXPECT_EQ(outputs[0].width, -7);
    EXPECT_EQ(outputs[1].format, 4);
    EXPECT_EQ(outputs[1].width, 64);
    EXPECT_EQ(outputs[1].height, 64);
    EXPECT_TRUE(EkPlaneOutsideEquals(outputs[1], 1, 0, 0, 64, 42, 127));
    // Scaled alike; the colour-to-luma step of the image utilities rounds in
    // its own fixed point.
    EXPECT_LE(EkLargestPlaneDifference(outputs[1], 0, 0, luma.view, 0, 0, 64, 42, 1), 3);
}

// Every accepted format under the four rotations against ffmpeg's scale,
// transpose and pad of the same frame: the colour canvas for four-byte
// formats, the grey canvas (plane 0) for YUV.
TEST(ResizeHelper, LetterboxedCanvasesMatchFfmpeg)
{
    // Indexed by rotation code: ffmpeg's transpose=1 turns clockwise and transpose=2
    // counterclockwise, so codes 1, 2 and 3 are 90, 180 and 270 degrees clockwise.
    const char* turns[4] = {"", "transpose=1", "transpose=1,transpose=1", "transpose=2"};
    for (int32_t format : {0, 4, 5, 9, 10, 11}) {
        const SEkTestFrame frame = EkFfmpegFrame(kSource, "", format, 48, 32);
        ASSERT_FALSE(frame.bytes.empty()) << format;
        for (int32_t rotation = 0; rotation < 4; ++rotation) {
            ResizeHelper helper;
            ASSERT_TRUE(helper.init(64, 64, 32));
            // Canvas 60 x 60 at (6, 12): scale 0.9375, paddings 6 and 12.
            EkcImageView outputs[2];
            EkNetworkPlacement p;
            const bool fourByte = format >= 9;
            // Under a quarter turn the source is 48 high and ends at 12 + 48 = 60, exactly the
            // canvas height, so one canvas fits all four rotations.
            ASSERT_TRUE(helper.convert(frame.view, rotation,
                                       fourByte ? EkNetworkColour : EkNetworkGrey,
                                       {60, 60, 6, 12}, outputs, &p));
            ASSERT_EQ(p.valid, 1);
            // 48 * 64 / 60 = 51.2 and 32 * 64 / 60 = 34.13, both cut down. This size does not
            // depend on the rotation, so the reference can scale first and turn afterwards.
            ASSERT_EQ(p.unrotatedScaledWidth, 51);
            ASSERT_EQ(p.unrotatedScaledHeight, 34);
            // Four-byte frames are scaled as planar RGB with alpha, plane by
            // plane as our scaler does, and packed again.
            std::string filters = std::string(fourByte ? "format=gbrap," : "") +
                                  "scale=51:34:flags=bilinear" +
                                  (fourByte ? std::string(",format=") + EkFfmpegPixelFormat(format) : "");
            if (*turns[rotation])
                filters += std::string(",") + turns[rotation];
            const EkcImageView& canvas = outputs[fourByte ? 0 : 1];
            const int32_t bytes = fourByte ? 4 : 1;
            if (fourByte) {
                // 0x7f is 127 in each byte, alpha included, so the reference has its own border
                // and the whole canvas is compared at once.
                filters += ",pad=64:64:6:12:color=0x7f7f7f7f";
                const SEkTestFrame reference = EkFfmpegFiltered(frame, filters, 64, 64);
                ASSERT_FALSE(reference.bytes.empty()) << filters;
                EXPECT_LE(EkLargestPlaneDifference(canvas, 0, 0, reference.view, 0, 0, 64, 64, 4), 1)
                    << "format " << format << " rotation " << rotation;
            }
            else {
                // The YUV reference has no border, so its luma is compared at (6, 12) only; the
                // check after the branches covers the surroundings.
                const SEkTestFrame reference =
                    EkFfmpegFiltered(frame, filters, p.scaledWidth, p.scaledHeight);
                ASSERT_FALSE(reference.bytes.empty()) << filters;
                EXPECT_LE(EkLargestPlaneDifference(canvas, 6, 12, reference.view, 0, 0,
                                                   p.scaledWidth, p.scaledHeight, 1),
                          1)
                    << "format " << format << " rotation " << rotation;
            }
            EXPECT_EQ(canvas.format, format);
            EXPECT_TRUE(EkPlaneOutsideEquals(canvas, bytes, 6, 12, p.scaledWidth, p.scaledHeight, 127))
                << "format " << format << " rotation " << rotation;
        }
    }
}
