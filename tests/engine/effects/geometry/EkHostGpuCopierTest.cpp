// "host_gpu_copier" uploads host frames made by ffmpeg into GPU frames; the
// read-back pixels are checked against a CPU reference of the colour matrices.
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// One frame of ffmpeg's testsrc2 in a raw pixel format, rows packed tightly.
// The source only makes even sizes: odd ones are cropped from RGBA.
std::string testPicture(const char* ffmpegFormat, int32_t width, int32_t height)
{
    // For 7x5 the crop gets "7:5" and the source is asked for 8x6, one more each way, so that a
    // cut starting at 0:0 finds its full size inside the picture. The wanted pixel format comes
    // after the crop, so chroma is subsampled from the picture already cut.
    const std::string size = std::to_string(width) + ":" + std::to_string(height);
    return EkReadCommandOutput(
        "ffmpeg -v error -f lavfi -i testsrc2=size=" + std::to_string(width + 1) + "x" +
        std::to_string(height + 1) + " -frames:v 1 -vf format=rgba,crop=" + size +
        ":0:0,format=" + ffmpegFormat + " -f rawvideo -");
}

// R, G, B from Y, U, V codes by the copier's colour matrices.
std::array<float, 3> yuvToRgb(int y, int u, int v, int32_t matrix, bool fullRange)
{
    // a, vr, ug, vg, ub for BT.709, BT.601 and BT.2020, limited then full range.
    static const float kFactors[2][3][5] = {{{1.16438f, 1.79274f, 0.21325f, 0.53291f, 2.1124f},
                                             {1.16438f, 1.59603f, 0.39176f, 0.81297f, 2.01723f},
                                             {1.16438f, 1.67867f, 0.18733f, 0.65042f, 2.14177f}},
                                            {{1.0f, 1.581f, 0.18806f, 0.46997f, 1.86291f},
                                             {1.0f, 1.40752f, 0.34549f, 0.71695f, 1.77898f},
                                             {1.0f, 1.199f, 0.189f, 0.464f, 2.158f}}};
    // The matrix is a bare index and must be 0, 1 or 2: row 0 is BT.709, row 1 BT.601 and row 2
    // BT.2020, the order in which the test counts them.
    const float* f = kFactors[fullRange ? 1 : 0][matrix];
    // Limited range puts black at code 16, so that code must come out as 0; 235 then gives 219 /
    // 255 x 1.16438 = 1.0. Full range starts at code 0 and has a factor of 1.
    const float yy = y / 255.0f - (fullRange ? 0.0f : 16.0f / 255.0f);
    // Code 128 is zero chroma: with U and V both there, the three channels come out equal.
    const float uu = u / 255.0f - 128.0f / 255.0f, vv = v / 255.0f - 128.0f / 255.0f;
    // ug and vg are stored positive and subtracted here. The result is not clamped: limited BT.709
    // with Y 16, U 128 and V 255 gives red 0.893 and green -0.265, which half-float targets are
    // expected to keep.
    return {f[0] * yy + f[1] * vv, f[0] * yy - f[2] * uu - f[3] * vv, f[0] * yy + f[4] * uu};
}

// Builds the allocators, the manager and the copier anew for each test and takes them down in
// reverse. Tests borrow the frames that frame() and hostFrame() return and must not release them,
// since TearDown does.
class EkHostGpuCopierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkRegisterGeometryEffectsOnce();
        // A failed ASSERT leaves SetUp at once; gtest then skips the test body but still runs
        // TearDown, so the members not yet reached must be null there.
        ASSERT_TRUE(m_context);
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &m_hostAllocator), EkOk);
        ASSERT_EQ(EkCreateGpuVideoFrameAllocator(64ull << 20, false, true, &m_gpuAllocator), EkOk);
        // The manager is given both allocators, while the fixture keeps its own references to them
        // until the end of TearDown.
        ASSERT_EQ(
            CreateVideoEffectResourceManager(m_hostAllocator, m_gpuAllocator, true, &m_manager),
            EkOk);
        // One copier serves every render of a test, so state that one format or size left behind
        // would show in the pictures that follow.
        ASSERT_EQ(m_manager->GetHostGpuCopierEffect(&m_copier), EkOk);
    }
    void TearDown() override
    {
        // Frames go first, while the allocators they came from and the copier that drew them are
        // still held. The list has no null entries, as frame() stores only what was made.
        for (IEkVideoFrame* frame : m_frames)
            frame->Release();
        // Null when SetUp stopped before the copier was fetched.
        if (m_copier)
            m_copier->Release();
        // Shutdown has to come before Release, because the pointer may no longer be used once the
        // fixture's reference is given up.
        if (m_manager) {
            m_manager->Shutdown();
            m_manager->Release();
        }
        // The allocators were made first and are let go last, after the manager that was built on
        // them. The GL context outlives them, being a member that is destroyed only after
        // TearDown.
        for (IEkVideoFrameAllocator* allocator : {m_hostAllocator, m_gpuAllocator})
            if (allocator)
                allocator->Release();
    }

    // Allocates a frame and leaves its release to TearDown. Frames therefore pile up during a
    // test: the YUV test holds 6 inputs and 72 outputs by its end.
    IEkVideoFrame* frame(IEkVideoFrameAllocator* allocator, int32_t format, int32_t width,
                         int32_t height)
    {
        IEkVideoFrame* made = nullptr;
        // EXPECT rather than ASSERT, since gtest's fatal checks work only in functions returning
        // void. Callers that go on to use the frame have to check for null themselves.
        EXPECT_EQ(
            allocator->AllocateVideoFrame(format, {width, height, 0, 0}, {1, 1}, {1, 1}, 0, &made),
            EkOk);
        if (made)
            m_frames.push_back(made);
        return made;
    }

    // A host frame holding `bytes`, laid out tightly as ffmpeg writes them.
    IEkVideoFrame* hostFrame(int32_t format, int32_t width, int32_t height, std::string& bytes)
    {
        // Comes from frame(), so this frame too is released by TearDown; a null is handed on to
        // the caller.
        IEkVideoFrame* made = frame(m_hostAllocator, format, width, height);
        if (!made)
            return nullptr;
        // Shows up an ffmpeg run that gave nothing or too little. A 7x5 yuv420p picture is 35
        // bytes of luma and two 4x3 chroma planes, 59 bytes in all, with alignment 1 meaning no
        // padding after a row.
        EXPECT_EQ(bytes.size(), EkcImageBufferSize(format, uint32_t(width), uint32_t(height), 1));
        SEkImagePlanes source, destination;
        // Only describes the string's bytes, so `source` is good just as long as `bytes` lives and
        // keeps its size. The layout takes writable pointers, which is why the string comes in as
        // a non-const reference.
        EkcGetImagePlanesLayout(&source, reinterpret_cast<uint8_t*>(bytes.data()), format,
                                uint32_t(width), uint32_t(height), 1);
        // The frame's rows may be longer than the picture's, so the copy works from both sets of
        // line sizes instead of moving one block of memory.
        made->GetHostPlanes(&destination);
        EkcCopyImage(&source, &destination, format, uint32_t(width), uint32_t(height));
        return made;
    }

    // The GPU frame's pixels as floats, first texture row first.
    EkRgbaImage readBack(IEkVideoFrame* gpuFrame, int32_t width, int32_t height)
    {
        // Four channel values per pixel: 7x5 gives 140.
        const size_t count = size_t(width * height * 4);
        EkRgbaImage pixels;
        // Half floats take 2 bytes a channel, hence rows of width x 8 bytes. They are widened
        // without clamping, so values below 0 or above 1 reach the comparison.
        if (gpuFrame->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F) {
            std::vector<uint16_t> halves(count);
            m_context->DownloadTexture(gpuFrame->GetTexture(), halves.data(), uint32_t(width) * 8,
                                       0, 0, uint32_t(width), uint32_t(height), 0, 0);
            for (uint16_t half : halves)
                pixels.push_back(EkHalfToFloat(half));
            return pixels;
        }
        // Any other format is read as 4 bytes a pixel and scaled so that 255 becomes 1.0, the same
        // units as the half-float branch.
        std::vector<uint8_t> bytes(count);
        m_context->DownloadTexture(gpuFrame->GetTexture(), bytes.data(), uint32_t(width) * 4, 0, 0,
                                   uint32_t(width), uint32_t(height), 0, 0);
        for (uint8_t byte : bytes)
            pixels.push_back(byte / 255.0f);
        return pixels;
    }

    // Declared first and so destroyed last among the members.
    EkGpuTestContext m_context;
    IEkVideoFrameAllocator* m_hostAllocator = nullptr;
    IEkVideoFrameAllocator* m_gpuAllocator = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
    IEkVideoEffect* m_copier = nullptr;
    // The frames handed out by frame(), each holding one reference that TearDown gives back.
    std::vector<IEkVideoFrame*> m_frames;
};

// Within `codes` steps of 1/255 per channel; RGBA8 targets hold the
// reference clamped to 0..1, half-float ones keep what lies outside.
void expectWithin(const EkRgbaImage& actual, const EkRgbaImage& reference, int32_t targetFormat,
                  int codes, const std::string& what)
{
    // Keeps the loop from reading past the end of the reference. Being fatal only inside this
    // helper, it returns to the caller, which carries on with its next picture.
    ASSERT_EQ(actual.size(), reference.size()) << what;
    const bool clamped = targetFormat == EK_PIXFMT_TEXTURE_RGBA8;
    for (size_t i = 0; i < actual.size(); ++i) {
        // An 8-bit target cannot store a green of -0.265, so it is expected to hold 0; a
        // half-float target has to hold -0.265 itself.
        const float expected = clamped ? std::clamp(reference[i], 0.0f, 1.0f) : reference[i];
        // The added 1e-4 leaves room for float rounding when a value is exactly `codes` steps off:
        // 2 codes allow 0.00794. Checking stops at the first bad value, and index 30 is reported
        // as pixel 7, channel 2, which is blue.
        ASSERT_NEAR(actual[i], expected, codes / 255.0f + 1e-4f)
            << what << ", pixel " << i / 4 << " channel " << i % 4;
    }
}

// Both members must name the same memory layout, because ffmpeg's bytes are read as `format`
// without conversion.
struct SYuvCase {
    int32_t format;
    const char* ffmpegFormat;
};

// Each picture is uploaded once per matrix, range and target, 12 times in all. The codes stay the
// same and only the colour information changes, so a difference in the result comes from the
// conversion.
TEST_F(EkHostGpuCopierTest, YuvFramesUploadByTheirMatrixAndRange)
{
    const SYuvCase cases[] = {
        {EK_PIXFMT_YUV420P, "yuv420p"}, {EK_PIXFMT_NV12, "nv12"}, {EK_PIXFMT_NV21, "nv21"}};
    // In a 7x5 picture the last column and row have chroma samples of their own that cover no
    // second pixel; 64x36 divides evenly.
    const std::pair<int32_t, int32_t> sizes[] = {{7, 5}, {64, 36}};
    for (const SYuvCase& yuv : cases)
        for (const auto& [width, height] : sizes) {
            std::string bytes = testPicture(yuv.ffmpegFormat, width, height);
            IEkVideoFrame* input = hostFrame(yuv.format, width, height, bytes);
            ASSERT_NE(input, nullptr);
            // The reference reads ffmpeg's bytes and not the host frame, so a mistake made while
            // filling the frame shows as well.
            SEkImagePlanes planes;
            EkcGetImagePlanesLayout(&planes, reinterpret_cast<uint8_t*>(bytes.data()), yuv.format,
                                    uint32_t(width), uint32_t(height), 1);
            for (int32_t matrix = 0; matrix < 3; ++matrix)
                for (bool fullRange : {false, true})
                    for (int32_t target : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
                        const std::string what =
                            std::string(yuv.ffmpegFormat) + " " + std::to_string(width) + "x" +
                            std::to_string(height) + " matrix " + std::to_string(matrix) +
                            " full " + std::to_string(fullRange) + " target " +
                            std::to_string(target);
                        // The input is shared by the whole loop and keeps what the last pass set,
                        // so matrix and range must be set again before each Render.
                        EkSetVideoFrameYuvColorInfo(input, matrix, fullRange ? 1 : 0);
                        IEkVideoFrame* output = frame(m_gpuAllocator, target, width, height);
                        ASSERT_EQ(m_copier->Render(&input, 1, output, nullptr, nullptr, 0), EkOk)
                            << what;
                        EkRgbaImage expected;
                        // Rows outside, columns inside, four values a pixel: the order in which
                        // readBack() returns them.
                        for (int y = 0; y < height; ++y)
                            for (int x = 0; x < width; ++x) {
                                int luma = planes.planes[0][y * planes.lineSizes[0] + x];
                                int u, v;
                                if (yuv.format == EK_PIXFMT_YUYV422) {
                                    const uint8_t* group =
                                        &planes.planes[0][y * planes.lineSizes[0] + x / 2 * 4];
                                    luma = group[x % 2 * 2];
                                    u = group[1];
                                    v = group[3];
                                }
                                else if (yuv.format == EK_PIXFMT_YUV420P) {
                                    // One chroma sample serves a 2x2 block and is repeated, not
                                    // interpolated. Pixel (6, 4) of a 7x5 picture reads column 3
                                    // of row 2, the last sample of the 4x3 plane.
                                    u = planes.planes[1][y / 2 * planes.lineSizes[1] + x / 2];
                                    v = planes.planes[2][y / 2 * planes.lineSizes[2] + x / 2];
                                }
                                else {
                                    // Dividing before multiplying finds the start of the pair: x =
                                    // 4 and x = 5 both give byte 4, while x / 2 alone would land
                                    // inside other pairs.
                                    const uint8_t* pair =
                                        &planes.planes[1][y / 2 * planes.lineSizes[1] + x / 2 * 2];
                                    // NV21 stores V before U, NV12 the reverse; the two layouts
                                    // are otherwise the same.
                                    const bool vFirst = yuv.format == EK_PIXFMT_NV21;
                                    u = pair[vFirst ? 1 : 0];
                                    v = pair[vFirst ? 0 : 1];
                                }
                                for (float value : yuvToRgb(luma, u, v, matrix, fullRange))
                                    expected.push_back(value);
                                // YUV has no alpha, so the copier must write opaque pixels.
                                expected.push_back(1.0f);
                            }
                        expectWithin(readBack(output, width, height), expected, target, 2, what);
                    }
        }
}

// Describes a packed format well enough to work out the expected pixels from the raw bytes alone.
struct SRgbCase {
    int32_t format;
    const char* ffmpegFormat;
    // Byte offsets of R, G, B and A in a pixel; a negative alpha is opaque.
    std::array<int, 4> order;
    // Sets the input's "non-premul" attribute and also selects whether the reference multiplies
    // colour by alpha.
    bool straightAlpha;
};

TEST_F(EkHostGpuCopierTest, RgbFramesArriveAsPremultipliedRgba)
{
    // RGBA and BGRA run twice on identical bytes, so only the attribute can account for the
    // different results. Gray reads its one byte for all three colours.
    const SRgbCase cases[] = {
        {EK_PIXFMT_RGBA, "rgba", {0, 1, 2, 3}, false},
        {EK_PIXFMT_RGBA, "rgba", {0, 1, 2, 3}, true},
        {EK_PIXFMT_BGRA, "bgra", {2, 1, 0, 3}, false},
        {EK_PIXFMT_BGRA, "bgra", {2, 1, 0, 3}, true},
        {EK_PIXFMT_ARGB, "argb", {1, 2, 3, 0}, false},
        {EK_PIXFMT_GRAY8, "gray", {0, 0, 0, -1}, false},
        {EK_PIXFMT_RGB24, "rgb24", {0, 1, 2, -1}, false},
        {EK_PIXFMT_BGR24, "bgr24", {2, 1, 0, -1}, false},
    };
    // An odd width makes RGB24 rows of 27 bytes and gray rows of 9, neither a multiple of 4, so an
    // upload that assumed 4-byte row alignment would skew the picture. The 63 pixels also keep the
    // alphas below within a byte.
    const int32_t width = 9, height = 7;
    for (const SRgbCase& rgb : cases) {
        const std::string what =
            std::string(rgb.ffmpegFormat) + (rgb.straightAlpha ? " straight" : " premultiplied");
        std::string bytes = testPicture(rgb.ffmpegFormat, width, height);
        // Vary the alpha so that premultiplying shows.
        const int pixelBytes = int(bytes.size()) / (width * height);
        // Pixel i gets alpha i x 4, from 0 up to 248 without wrapping. The first condition skips
        // formats that have no alpha; those that have one take 4 bytes a pixel, which the index
        // relies on.
        for (int i = 0; rgb.order[3] >= 0 && i < width * height; ++i)
            bytes[size_t(i * 4 + rgb.order[3])] = char(i * 4);
        // Has to follow the alpha change, as the bytes are copied into the frame here.
        IEkVideoFrame* input = hostFrame(rgb.format, width, height, bytes);
        ASSERT_NE(input, nullptr);
        input->SetAttribute("non-premul", CEkVariant(rgb.straightAlpha));
        EkRgbaImage expected;
        for (int i = 0; i < width * height; ++i) {
            const uint8_t* pixel = reinterpret_cast<const uint8_t*>(&bytes[size_t(i * pixelBytes)]);
            const int alpha = rgb.order[3] < 0 ? 255 : pixel[rgb.order[3]];
            for (int channel = 0; channel < 3; ++channel) {
                const int value = pixel[rgb.order[channel]];
                // A straight 200 under alpha 100 becomes 20000 / 65025 = 0.308. A premultiplied
                // 200 stays 0.784 whatever its alpha, even at pixel 0, where the alpha is 0.
                expected.push_back(rgb.straightAlpha ? value * alpha / (255.0f * 255.0f)
                                                     : value / 255.0f);
            }
            expected.push_back(alpha / 255.0f);
        }
        // Half-float targets are drawn, never filled with the 8-bit bytes.
        for (int32_t target : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
            IEkVideoFrame* output = frame(m_gpuAllocator, target, width, height);
            ASSERT_EQ(m_copier->Render(&input, 1, output, nullptr, nullptr, 0), EkOk) << what;
            expectWithin(readBack(output, width, height), expected, target, 1,
                         what + " target " + std::to_string(target));
        }
    }
}

// Reads GPU frames back through the copier itself, from a texture it filled and from one stored
// upside down. Both must return ffmpeg's bytes exactly.
TEST_F(EkHostGpuCopierTest, RgbaDownloadsReadTopRowFirst)
{
    const std::pair<int32_t, int32_t> sizes[] = {{7, 5}, {64, 36}};
    for (const auto& [width, height] : sizes) {
        std::string rgba = testPicture("rgba", width, height);
        const auto* pixels = reinterpret_cast<const uint8_t*>(rgba.data());
        IEkVideoFrame* hostRgba = hostFrame(EK_PIXFMT_RGBA, width, height, rgba);
        IEkVideoFrame* uploaded = frame(m_gpuAllocator, EK_PIXFMT_TEXTURE_RGBA8, width, height);
        ASSERT_EQ(m_copier->Render(&hostRgba, 1, uploaded, nullptr, nullptr, 0), EkOk);
        // The same picture stored bottom row first, as rendered textures are.
        IEkVideoFrame* rendered = frame(m_gpuAllocator, EK_PIXFMT_TEXTURE_RGBA8, width, height);
        std::string reversed;
        // For 7x5 the first piece starts at byte 112, the last row, and each piece is 28 bytes
        // long.
        for (int32_t row = height - 1; row >= 0; --row)
            reversed.append(rgba, size_t(row * width * 4), size_t(width * 4));
        // An unchecked cast: it holds only while the GPU allocator hands out OpenGL textures.
        auto* texture = static_cast<CXraOglTexture*>(rendered->GetTexture());
        m_context->UploadTexture(texture, reversed.data(), uint32_t(width) * 4, 0, 0,
                                 uint32_t(width), uint32_t(height), 0, 0);
        // The upload does not flip rows, so the texture has to be marked as bottom-up. Unmarked,
        // its rows would be read as top first and come back reversed.
        texture->SetOrientation(XraOrientationBottomUp);
        for (IEkVideoFrame* source : {uploaded, rendered}) {
            const std::string what = std::to_string(width) + "x" + std::to_string(height) +
                                     (source == rendered ? " bottom-up" : " top-down");
            // A new host frame for each source, so the second pass cannot succeed on rows left by
            // the first.
            IEkVideoFrame* back = frame(m_hostAllocator, EK_PIXFMT_RGBA, width, height);
            ASSERT_EQ(m_copier->Render(&source, 1, back, nullptr, nullptr, 0), EkOk) << what;
            SEkImagePlanes planes;
            back->GetHostPlanes(&planes);
            // Compared row by row because the frame's lines may be longer than width x 4 bytes,
            // and what follows the pixels is not part of the picture.
            for (int32_t y = 0; y < height; ++y)
                ASSERT_EQ(0, std::memcmp(planes.planes[0] + y * planes.lineSizes[0],
                                         pixels + y * width * 4, size_t(width) * 4))
                    << what << ", row " << y;
        }
    }
}

// The copier only moves pictures between host and GPU. Two frames on one side must give
// EkErrInvalidArg and a log message that says which side it was.
TEST_F(EkHostGpuCopierTest, FramesOnTheSameSideAreRefusedUntouched)
{
    IEkVideoFrame* hostInput = frame(m_hostAllocator, EK_PIXFMT_RGBA, 4, 4);
    IEkVideoFrame* hostOutput = frame(m_hostAllocator, EK_PIXFMT_RGBA, 4, 4);
    IEkVideoFrame* gpuInput = frame(m_gpuAllocator, EK_PIXFMT_TEXTURE_RGBA8, 4, 4);
    IEkVideoFrame* gpuOutput = frame(m_gpuAllocator, EK_PIXFMT_TEXTURE_RGBA8, 4, 4);
    struct SCase {
        IEkVideoFrame* input;
        IEkVideoFrame* output;
        const char* message;
    } cases[] = {{hostInput, hostOutput, "Both input and output frames are host frame!"},
                 {gpuInput, gpuOutput, "Both input and output frames are GPU frame!"}};
    for (const SCase& c : cases) {
        // A new capture for each case, started before Render, so the first case's message cannot
        // satisfy the second.
        EkLogCapture log;
        // Render takes the address of an array of inputs, which a member of the const case cannot
        // supply.
        IEkVideoFrame* input = c.input;
        EXPECT_EQ(m_copier->Render(&input, 1, c.output, nullptr, nullptr, 0), EkErrInvalidArg);
        EXPECT_TRUE(log.contains(c.message)) << log.text();
    }
}

} // namespace
