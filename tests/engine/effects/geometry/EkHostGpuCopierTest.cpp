// "host_gpu_copier" uploads RGB host frames made by ffmpeg into GPU frames,
// reads RGBA back and refuses what it cannot copy, leaving both frames alone.
#include "engine/effects/framework/EkEffectSettings.h"
#include "tests/engine/effects/geometry/EkHostGpuCopierFixture.h"
#include "tests/support/EkLogCapture.h"

namespace {

using EkHostGpuCopierTest = EkHostGpuCopierFixture;

struct SRgbCase {
    int32_t format;
    const char* ffmpegFormat;
    // Byte offsets of R, G, B and A in a pixel; a negative alpha is opaque.
    std::array<int, 4> order;
    bool straightAlpha;
    int32_t target;
    // The settings' SDR-to-HDR gain, scaling RGB into half-float targets.
    float gain;
};

TEST_F(EkHostGpuCopierTest, RgbFramesArriveAsPremultipliedRgba)
{
    const int32_t rgba8 = EK_PIXFMT_TEXTURE_RGBA8, rgba16f = EK_PIXFMT_TEXTURE_RGBA16F;
    const SRgbCase cases[] = {
        {EK_PIXFMT_RGBA, "rgba", {0, 1, 2, 3}, false, rgba8, 1},
        {EK_PIXFMT_RGBA, "rgba", {0, 1, 2, 3}, true, rgba8, 1},
        {EK_PIXFMT_RGBA, "rgba", {0, 1, 2, 3}, false, rgba16f, 2},
        {EK_PIXFMT_BGRA, "bgra", {2, 1, 0, 3}, false, rgba8, 1},
        {EK_PIXFMT_BGRA, "bgra", {2, 1, 0, 3}, true, rgba16f, 1},
        {EK_PIXFMT_ARGB, "argb", {1, 2, 3, 0}, false, rgba8, 1},
        {EK_PIXFMT_ARGB, "argb", {1, 2, 3, 0}, true, rgba8, 1},
        {EK_PIXFMT_GRAY8, "gray", {0, 0, 0, -1}, false, rgba8, 1},
        {EK_PIXFMT_RGB24, "rgb24", {0, 1, 2, -1}, false, rgba16f, 1},
        {EK_PIXFMT_BGR24, "bgr24", {2, 1, 0, -1}, false, rgba8, 1},
    };
    const int32_t width = 9, height = 7;
    for (const SRgbCase& rgb : cases) {
        SCOPED_TRACE(std::string(rgb.ffmpegFormat) +
                     (rgb.straightAlpha ? " straight" : " premultiplied") + " target " +
                     std::to_string(rgb.target) + " gain " + std::to_string(rgb.gain));
        std::string bytes = EkCopierTestPicture("testsrc2", rgb.ffmpegFormat, width, height);
        // Vary the alpha so that premultiplying shows.
        const int pixelBytes = int(bytes.size()) / (width * height);
        for (int i = 0; rgb.order[3] >= 0 && i < width * height; ++i)
            bytes[size_t(i * 4 + rgb.order[3])] = char(i * 4);
        IEkVideoFrame* input = hostFrame(rgb.format, width, height, bytes);
        ASSERT_NE(input, nullptr);
        input->SetAttribute("non-premul", CEkVariant(rgb.straightAlpha));
        IEkVideoFrame* output = gpuFrame(rgb.target, width, height);
        IEkEffectSettings* settings = nullptr;
        ASSERT_EQ(m_copier->CreateSettings(&settings), EkOk);
        settings->SetSdrToHdrGain(rgb.gain);
        EXPECT_EQ(m_copier->Render(&input, 1, output, settings, nullptr, 0), EkOk);
        settings->Release();
        const EkRgbaImage actual = readBack(output, width, height);
        for (int i = 0; i < width * height; ++i) {
            const uint8_t* pixel = reinterpret_cast<const uint8_t*>(&bytes[size_t(i * pixelBytes)]);
            const int alpha = rgb.order[3] < 0 ? 255 : pixel[rgb.order[3]];
            for (int channel = 0; channel < 4; ++channel) {
                const int value = channel == 3 ? alpha : pixel[rgb.order[channel]];
                const float scale = channel == 3        ? 1.0f
                                    : rgb.straightAlpha ? rgb.gain * alpha / 255.0f
                                                        : rgb.gain;
                ASSERT_NEAR(actual[size_t(i * 4 + channel)], value * scale / 255.0f,
                            1 / 255.0f + 1e-3f)
                    << "pixel " << i << " channel " << channel;
            }
        }
    }
}

TEST_F(EkHostGpuCopierTest, RefusedCopiesLeaveBothFramesUntouched)
{
    const int32_t side = 4;
    const EkRgbaImage grey(side * side * 4, 0.25f);
    IEkVideoFrame* gpuOutput = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, side, side, grey, false);
    IEkVideoFrame* rotatedOutput =
        frame(m_gpuAllocator, EK_PIXFMT_TEXTURE_RGBA8, side, side, /*rotation=*/1);
    IEkVideoFrame* gpuInput = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, side, side, grey, false);
    // Every byte of a host frame's planes, set or compared.
    const auto eachHostByte = [](IEkVideoFrame* host, const auto& visit) {
        SEkImagePlanes planes;
        host->GetHostPlanes(&planes);
        for (int plane = 0; plane < 4 && planes.planes[plane]; ++plane)
            for (size_t i = 0;
                 i < size_t(planes.lineSizes[plane]) *
                         EkcPlaneHeightOfPixelFormat(host->GetPixelFormat(), side, plane);
                 ++i)
                visit(planes.planes[plane][i]);
    };
    const auto filledHostFrame = [&](int32_t format) {
        IEkVideoFrame* made = hostFrame(format, side, side);
        eachHostByte(made, [](uint8_t& byte) { byte = 0x5A; });
        return made;
    };
    IEkVideoFrame* hostOutput = filledHostFrame(EK_PIXFMT_RGBA);
    const auto planar422 = filledHostFrame(EK_PIXFMT_YUV422P);
    const auto uyvy = filledHostFrame(EK_PIXFMT_UYVY422);
    const auto yuv420 = filledHostFrame(EK_PIXFMT_YUV420P);
    const struct {
        IEkVideoFrame* input;
        IEkVideoFrame* output;
        const char* message;
    } cases[] = {
        {yuv420, hostOutput, "Both input and output frames are host frame!"},
        {gpuInput, gpuOutput, "Both input and output frames are GPU frame!"},
        {planar422, gpuOutput, "The 0th input frame's pixel format is not supported!"},
        {uyvy, gpuOutput, "The 0th input frame's pixel format is not supported!"},
        {yuv420, rotatedOutput,
         "The 0th input frame's display rotation property is not equal to that of output frame!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EkLogCapture log;
        EXPECT_EQ(copy(c.input, c.output), EkErrInvalidArg);
        EXPECT_TRUE(log.contains(c.message)) << log.text();
        for (IEkVideoFrame* host : {c.input, hostOutput})
            eachHostByte(host, [](uint8_t& byte) { ASSERT_EQ(byte, 0x5A); });
        for (float value : readBack(gpuOutput, side, side))
            ASSERT_NEAR(value, 0.25f, 1 / 255.0f);
    }
}

} // namespace
