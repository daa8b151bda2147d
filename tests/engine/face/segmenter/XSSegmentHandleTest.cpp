/*
 * Runs the segment handle calls on small networks generated by Python and checks return codes,
 * margins and mask bytes. SHandleSlot passes the address of its handle to each call, so a test
 * goes through create, process and destroy in that order. SSolidImage supplies plain input, and
 * maskAt reads single pixels of the result. Networks with constant or per-pixel answers let the
 * expected bytes be worked out by hand. The last test takes both its input and its expected shape
 * from ffmpeg frames.
 */
#include "engine/face/segmenter/EkXSSegmenter.h"
#include "engine/face/segmenter/XSSegmentHandle.h"
#include "tests/engine/face/segmenter/EkSegmentTestPackages.h"
#include "tests/engine/face/tracker/EkFaceTestFrames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Owns a handle slot for one test.
struct SHandleSlot {
    // Must start null: create answers 12 for a slot that already holds a handle and leaves that
    // handle in place.
    CEkXSSegmenter* handle = nullptr;
    // Also runs after a test has destroyed the handle itself; the slot is null by then, and
    // destroying an empty slot leaves it empty.
    ~SHandleSlot() { XSSegmentHandleDestroy(&handle); }
    int32_t create(const std::vector<uint8_t>& package, int32_t threads = 1)
    {
        return XSSegmentHandleCreate(&handle, package.data(), int32_t(package.size()), threads);
    }
    int32_t process(const EkcImageView& image, int32_t rotation, XSSegmentResult* result,
                    bool resizeToSource = false, bool secondChannel = false)
    {
        return XSSegmentHandleProcess(&handle, &image.planes, image.width, image.height,
                                      image.format, rotation, result, resizeToSource,
                                      secondChannel);
    }
};

// A packed RGBA image of one colour.
struct SSolidImage {
    // Backs the planes of `view`, so it must outlive the view and must not be resized after the
    // constructor.
    std::vector<uint8_t> bytes;
    EkcImageView view;
    SSolidImage(int32_t width, int32_t height, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0)
        : bytes(size_t(width) * size_t(height) * 4)
    {
        for (size_t i = 0; i < bytes.size(); i += 4) {
            bytes[i] = r;
            bytes[i + 1] = g;
            bytes[i + 2] = b;
            bytes[i + 3] = 255;
        }
        // The layout takes the same format number, 10, as view.format below; the two must agree,
        // or the planes would not match the declared format.
        EkcGetImagePlanesLayout(&view.planes, bytes.data(), 10, uint32_t(width), uint32_t(height),
                                1);
        view.format = 10;
        view.width = width;
        view.height = height;
    }
};

// Rows are lineSizes[0] bytes apart, which need not equal the width. There is no bounds check: x
// and y must lie inside the result.
uint8_t maskAt(const XSSegmentResult& result, int32_t x, int32_t y)
{
    return result.planes.planes[0][int64_t(y) * result.planes.lineSizes[0] + x];
}

} // namespace

TEST(XSSegmentHandle, CreateCodes)
{
    // The cases below pick these packages by position, so a new one belongs at the end.
    const std::vector<std::vector<uint8_t>> built = EkBuildSegmentTestPackages(R"(
good = pixelwise(32, 32, [[0, 0, 0], [0, 0, 0]], [0.5, 0.5])
emit_packages([
    package(good),
    package(good, omit=('model',)),
    package(b'', raw_model=b'not an archive' * 8),
    package(good, input_name='missing'),
    package(good, output_name='missing'),
    package(pixelwise(32, 32, [[0, 0, 0]], [0.5], outputs=1)),
    package(pixelwise(32, 16, [[0, 0, 0], [0, 0, 0]], [0.5, 0.5])),
    package(pixelwise(32, 16, [[0, 0, 0], [0, 0, 0]], [0.5, 0.5]), mode=1),
])
)");
    ASSERT_EQ(built.size(), 8u);
    std::vector<uint8_t> signedRoot = built[0];
    // Byte 3 is the top byte of the little-endian root offset; 0x80 sets its sign bit, so the
    // offset reads as negative.
    signedRoot[3] = 0x80;
    std::vector<uint8_t> zeroRoot = built[0];
    std::memset(zeroRoot.data(), 0, 4);

    // The last two cases share one 32 x 16 network and differ only in mode: letterboxing refuses
    // it with 2, mode 1 stretches and loads it.
    const struct {
        const char* name;
        std::vector<uint8_t> package;
        int32_t code;
    } cases[] = {
        {"loads", built[0], 0},
        {"empty", {}, 10},
        {"four bytes", {8, 0, 0, 0}, 10},
        {"root offset 0", zeroRoot, 10},
        {"root offset negative", signedRoot, 10},
        {"no model bytes", built[1], 10},
        {"model bytes not an archive", built[2], 6},
        {"input name not in the network", built[3], 2},
        {"output name not in the network", built[4], 3},
        {"output of one channel", built[5], 3},
        {"letterboxing a non-square input", built[6], 2},
        {"stretching a non-square input", built[7], 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SHandleSlot slot;
        EXPECT_EQ(slot.create(c.package), c.code);
        // The slot keeps even a handle that failed; processing with it is
        // refused like an empty slot.
        ASSERT_NE(slot.handle, nullptr);
        SSolidImage image(16, 16);
        XSSegmentResult result;
        // A marker no successful run gives: if it is still there after the call, the refused
        // process left the result alone.
        result.width = -7;
        EXPECT_EQ(slot.process(image.view, 0, &result), c.code == 0 ? 0 : 13);
        // Both networks that load are 32 wide, and the square image fills that width, letterboxed
        // or stretched.
        EXPECT_EQ(result.width, c.code == 0 ? 32 : -7);
        XSSegmentHandleDestroy(&slot.handle);
        EXPECT_EQ(slot.handle, nullptr);
    }
}

TEST(XSSegmentHandle, FullSlotAndEmptySlot)
{
    const std::vector<uint8_t> package = EkBuildSegmentTestPackage("constant(16, [0.6, 0.4])");
    SHandleSlot slot;
    ASSERT_EQ(slot.create(package), 0);
    CEkXSSegmenter* first = slot.handle;
    // The second create must neither replace nor free the first handle, hence the pointer
    // comparison that follows.
    EXPECT_EQ(slot.create(package), 12);
    EXPECT_EQ(slot.handle, first);

    SHandleSlot empty;
    SSolidImage image(8, 8);
    XSSegmentResult result;
    result.width = -7;
    EXPECT_EQ(empty.process(image.view, 0, &result), 13);
    EXPECT_EQ(result.width, -7);
    XSSegmentHandleDestroy(&empty.handle); // an empty slot stays empty
    EXPECT_EQ(empty.handle, nullptr);
}

TEST(XSSegmentHandle, ThreadsNormalisationAndMode)
{
    const std::vector<std::vector<uint8_t>> built = EkBuildSegmentTestPackages(R"(
emit_packages([
    constant(16, [0.5, 0.5]),
    constant(16, [0.5, 0.5], mean=[1, 2, 3], scale=[0.5, 0.25, 0.125], mode=1),
    constant(16, [0.5, 0.5], mean=[1, 2], scale=[0.5], mode=0),
])
)");
    ASSERT_EQ(built.size(), 3u);
    // Pairs of requested and resulting thread count: negative requests become 1 and 9 is cut to 4,
    // but 0 stays 0 and is not raised to 1.
    for (const auto& c : {std::pair<int32_t, int32_t>{-3, 1}, {9, 4}, {0, 0}, {2, 2}}) {
        SHandleSlot slot;
        ASSERT_EQ(slot.create(built[0], c.first), 0);
        EXPECT_EQ(slot.handle->threadCount(), c.second) << c.first;
    }

    // The default scale is about 1 / 127.5, so with mean 127.5 the bytes 0 and 255 become about -1
    // and 1.
    const struct {
        int index;
        float mean[3];
        float scale[3];
        int32_t mode;
    } cases[] = {
        {0, {127.5f, 127.5f, 127.5f}, {0.007843138f, 0.007843138f, 0.007843138f}, 0},
        {1, {1, 2, 3}, {0.5f, 0.25f, 0.125f}, 1},
        // Short vectors would be read past their end: the defaults stay.
        {2, {127.5f, 127.5f, 127.5f}, {0.007843138f, 0.007843138f, 0.007843138f}, 0},
    };
    for (const auto& c : cases) {
        SHandleSlot slot;
        ASSERT_EQ(slot.create(built[size_t(c.index)]), 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(slot.handle->mean()[k], c.mean[k]) << c.index;
            EXPECT_EQ(slot.handle->scale()[k], c.scale[k]) << c.index;
        }
        EXPECT_EQ(slot.handle->mode(), c.mode);
    }
}

TEST(XSSegmentHandle, LetterboxMarginsFollowTheRotation)
{
    SHandleSlot slot;
    ASSERT_EQ(slot.create(EkBuildSegmentTestPackage("constant(256, [0.8, 0.2])")), 0);
    SSolidImage wide(1280, 720);
    // 1280 x 720 shrinks by 5 to 256 x 144, leaving (256 - 144) / 2 = 56 on two sides. Odd
    // rotations turn the picture, so the margins move to left and right. Rotation 7 gets the
    // margins of 0, not those of 3: it is not reduced modulo 4.
    const struct {
        int32_t rotation;
        int32_t top, bottom, left, right;
    } cases[] = {{0, 56, 56, 0, 0}, {1, 0, 0, 56, 56}, {2, 56, 56, 0, 0}, {3, 0, 0, 56, 56},
                 {7, 56, 56, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        XSSegmentResult result;
        ASSERT_EQ(slot.process(wide.view, c.rotation, &result), 0);
        const SEkSegmentPlacement& p = slot.handle->workArea().placement();
        // The scaled size stays in the orientation of the source, even for the quarter turns.
        EXPECT_EQ(p.scaledWidth, 256);
        EXPECT_EQ(p.scaledHeight, 144);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.bottom, c.bottom);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.right, c.right);
        EXPECT_EQ(result.width, 256);
        EXPECT_EQ(result.height, 144);
        EXPECT_EQ(result.format, 6);
        EXPECT_EQ(maskAt(result, 0, 0), 255);
        // The last pixel of the cropped mask: a margin left in the result would shift or shorten
        // the area read here.
        EXPECT_EQ(maskAt(result, 255, 143), 255);

        ASSERT_EQ(slot.process(wide.view, c.rotation, &result, true), 0);
        EXPECT_EQ(result.width, 1280);
        EXPECT_EQ(result.height, 720);
        EXPECT_EQ(maskAt(result, 1279, 719), 255);
    }
    // A tall image puts its margins at the sides.
    SSolidImage tall(90, 160);
    XSSegmentResult result;
    ASSERT_EQ(slot.process(tall.view, 0, &result), 0);
    const SEkSegmentPlacement& p = slot.handle->workArea().placement();
    // 160 grows by 1.6 to 256 and 90 to 144. The slot is reused, so the placement must follow the
    // new image size.
    EXPECT_EQ(p.scaledWidth, 144);
    EXPECT_EQ(p.left, 56);
    EXPECT_EQ(p.right, 56);
    EXPECT_EQ(result.width, 144);
    EXPECT_EQ(result.height, 256);
}

TEST(XSSegmentHandle, MaskBytesOfEachMode)
{
    // Mode 0 example: 0.4 is a quarter of the way, 3 * 0.0625 - 2 * 0.015625 = 0.156, times 255
    // gives 40. In the other modes the channels differ around 0.5: the first becomes 255 from
    // there up and keeps its value below, the second keeps its value from there up and becomes 0
    // below. So softmax of [0, 2], 0.119 and 0.881, gives 30 and 225, while 0.119 in the second
    // channel gives 0.
    const struct {
        const char* network;
        int32_t mode;
        bool secondChannel;
        uint8_t expected;
    } cases[] = {
        // Mode 0: the smooth step from 0.3 to 0.7, 0.5 giving 127.
        {"[0.2, 0.0]", 0, false, 0},      {"[0.3, 0.0]", 0, false, 0},
        {"[0.4, 0.0]", 0, false, 40},     {"[0.5, 0.0]", 0, false, 127},
        {"[0.6, 0.0]", 0, false, 215},    {"[0.7, 0.0]", 0, false, 255},
        {"[0.9, 0.0]", 0, false, 255},    {"[0.0, 0.6]", 0, true, 215},
        // Mode 1: two-class softmax, probability 0.5 meets the threshold.
        {"[0.25, 0.25]", 1, false, 255},  {"[0.0, 2.0]", 1, false, 30},
        {"[0.0, 2.0]", 1, true, 225},     {"[2.0, 0.0]", 1, true, 0},
        // Other modes threshold the raw channels; values beyond 0..1 are held.
        {"[0.3, 0.0]", 2, false, 77},     {"[0.5, 0.0]", 2, false, 255},
        {"[-0.4, 0.0]", 2, false, 0},     {"[0.0, 1.5]", 2, true, 255},
        {"[0.0, 0.4]", 2, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.network) + " mode " + std::to_string(c.mode));
        SHandleSlot slot;
        ASSERT_EQ(slot.create(EkBuildSegmentTestPackage("constant(16, " + std::string(c.network) +
                                                        ", mode=" + std::to_string(c.mode) +
                                                        ")")),
                  0);
        SSolidImage image(16, 16);
        XSSegmentResult result;
        ASSERT_EQ(slot.process(image.view, 0, &result, false, c.secondChannel), 0);
        EXPECT_EQ(maskAt(result, 0, 0), c.expected);
        EXPECT_EQ(maskAt(result, 15, 15), c.expected);
    }
}

// A red "L" on black, stored turned by ffmpeg's transpose, comes back onto
// the stored shape whatever rotation makes it upright, in mode 0 and in the
// stretching mode, from RGBA and from planar YUV.
TEST(XSSegmentHandle, RedLShapeComesBackOntoTheTurnedFrame)
{
    // Channel 0 follows the red value: 0 for black, 1 for red.
    const std::vector<std::vector<uint8_t>> built = EkBuildSegmentTestPackages(R"(
emit_packages([
    package(pixelwise(128, 128, [[0.5, 0, 0], [-0.5, 0, 0]], [0.5, 0.5]), mode=0),
    package(pixelwise(96, 96, [[0.5, 0, 0], [-0.5, 0, 0]], [0.5, 0.5]), mode=2),
])
)");
    ASSERT_EQ(built.size(), 2u);
    // An L matches none of its own turns or mirror images, so a mask mapped back the wrong way
    // cannot pass.
    const std::string letter =
        "color=black:s=320x180,drawbox=x=60:y=20:w=40:h=140:color=red:t=fill,"
        "drawbox=x=60:y=120:w=160:h=40:color=red:t=fill";
    for (int32_t format : {10, 0}) {
        for (const char* turn : {"transpose=1", "transpose=2", "hflip,vflip"}) {
            // The transposes swap the sides to 180 x 320; the double flip is a half turn and keeps
            // 320 x 180.
            const bool quarter = std::string(turn).rfind("transpose", 0) == 0;
            const int32_t width = quarter ? 180 : 320;
            const int32_t height = quarter ? 320 : 180;
            const SEkTestFrame frame = EkFfmpegFrame(letter, turn, format, width, height);
            ASSERT_EQ(frame.view.width, width) << turn;
            // The same turned picture with one byte per pixel is the expected shape, in stored
            // orientation.
            const SEkTestFrame truth = EkFfmpegFrame(letter, turn, 6, width, height);
            ASSERT_EQ(truth.view.width, width) << turn;
            for (size_t network = 0; network < built.size(); ++network) {
                SHandleSlot slot;
                ASSERT_EQ(slot.create(built[network]), 0);
                // The network judges each pixel by itself, so the mask must be the same for the
                // four rotations; a difference would come from turning the input or turning the
                // mask back.
                for (int32_t rotation = 0; rotation < 4; ++rotation) {
                    SCOPED_TRACE(std::string(turn) + " format " + std::to_string(format) +
                                 " network " + std::to_string(network) + " rotation " +
                                 std::to_string(rotation));
                    XSSegmentResult result;
                    ASSERT_EQ(slot.process(frame.view, rotation, &result, true), 0);
                    ASSERT_EQ(result.width, width);
                    ASSERT_EQ(result.height, height);
                    // Compare away from the shape's edges, which the
                    // network's scale (down to 96 pixels) blurs.
                    constexpr int32_t edge = 6;
                    int wrong = 0;
                    int compared = 0;
                    // Starting and ending `edge` pixels inside keeps the neighbours read by `red`
                    // within the frame.
                    for (int32_t y = edge; y < height - edge; ++y) {
                        for (int32_t x = edge; x < width - edge; ++x) {
                            auto red = [&](int32_t dx, int32_t dy) {
                                // Pure red is dark as grey, roughly 76 of 255, so the cut lies at
                                // 40 rather than at half.
                                return truth.bytes[size_t((y + dy) * width + x + dx)] > 40;
                            };
                            const bool inside = red(0, 0);
                            bool nearEdge = false;
                            // Looks at the pixel and eight neighbours 6 px away. The bars are 40
                            // px thick, so this step cannot jump across one. At 96 pixels for 320,
                            // one network pixel covers about 3.3 source pixels.
                            for (int32_t dy = -edge; dy <= edge; dy += edge)
                                for (int32_t dx = -edge; dx <= edge; dx += edge)
                                    nearEdge = nearEdge || red(dx, dy) != inside;
                            if (nearEdge)
                                continue;
                            ++compared;
                            wrong += (maskAt(result, x, y) >= 128) != inside;
                        }
                    }
                    // Keeps the test from passing because nearly all pixels were skipped as edges.
                    EXPECT_GT(compared, width * height / 2);
                    EXPECT_EQ(wrong, 0);
                }
            }
        }
    }
}
