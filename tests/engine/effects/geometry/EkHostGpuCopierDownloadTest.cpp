// "host_gpu_copier" reads GPU frames back into host frames: RGBA directly
// (half floats tone-mapped), YUV packed on the GPU and repacked on the host.
// Checked against a CPU reference of the packing rules and libswscale.
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "tests/engine/effects/geometry/EkHostGpuCopierFixture.h"

namespace {

double hable(double x)
{
    return (x * (0.15 * x + 0.05) + 0.004) / (x * (0.15 * x + 0.5) + 0.06) - 0.06666667;
}

// A half-float colour channel tone-mapped into SDR from a peak of 10.
double toSdr(double c)
{
    const double mapped = hable(std::pow(std::max(c, 0.0), 2.4)) / hable(10);
    return mapped > 0 ? std::pow(mapped, 1 / 2.4) : 0;
}

// Y, U and V of an RGB colour by the packing weights of a colour type
// (matrix 0 BT.709, 1 BT.601, 2 BT.2020), as fractions of the largest code.
std::array<double, 3> rgbToYuv(const float* rgb, int32_t matrix, bool fullRange, bool tenBit)
{
    // yr, yg, yb, ur, ug, ub, vr, vg, vb for BT.709, BT.601, BT.2020; limited, then full.
    static const double kWeights[2][3][9] = {
        {{0.18259, 0.61423, 0.06201, 0.10064, 0.33857, 0.43922, 0.43922, 0.39894, 0.04027},
         {0.25679, 0.50413, 0.09791, 0.14822, 0.29099, 0.43922, 0.43922, 0.36779, 0.07143},
         {0.22561, 0.58228, 0.05093, 0.12266, 0.31656, 0.43922, 0.43922, 0.40389, 0.03532}},
        {{0.2126, 0.7152, 0.0722, 0.11412, 0.38392, 0.49804, 0.49804, 0.45237, 0.04567},
         {0.299, 0.587, 0.114, 0.16807, 0.32997, 0.49804, 0.49804, 0.41705, 0.08099},
         {0.2627, 0.678, 0.0593, 0.12176, 0.31424, 0.436, 0.615, 0.56554, 0.04946}}};
    const double* w = kWeights[fullRange ? 1 : 0][matrix];
    const double lumaOffset = fullRange ? 0.0 : tenBit ? 64.0 / 1023 : 16.0 / 255;
    const double chromaOffset = tenBit ? 512.0 / 1023 : 128.0 / 255;
    return {w[0] * rgb[0] + w[1] * rgb[1] + w[2] * rgb[2] + lumaOffset,
            -w[3] * rgb[0] - w[4] * rgb[1] + w[5] * rgb[2] + chromaOffset,
            w[6] * rgb[0] - w[7] * rgb[1] - w[8] * rgb[2] + chromaOffset};
}

constexpr int32_t kYuvOutputs[] = {EK_PIXFMT_YUV420P, EK_PIXFMT_YUYV422, EK_PIXFMT_YUV420P10,
                                   EK_PIXFMT_YUV422P10, EK_PIXFMT_P010};

// Peak signal to noise of two images' codes.
double psnr(const std::vector<int>& ours, const std::vector<int>& reference, int peak)
{
    double squares = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        squares += double(ours[i] - reference[i]) * (ours[i] - reference[i]);
    const double mean = squares / double(ours.size());
    return mean == 0 ? 99.0 : 10 * std::log10(double(peak) * peak / mean);
}

// Every pixel's Y, U and V codes, the chroma of the pixel's sample.
std::vector<int> yuvCodes(const SEkImagePlanes& planes, int32_t format, int width, int height)
{
    std::vector<int> codes;
    const int largest = EkCopierIsTenBit(format) ? 1023 : 255;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (double value : EkCopierYuvSample(planes, format, x, y))
                codes.push_back(int(std::lround(value * largest)));
    return codes;
}

// libswscale's YUV codes of RGBA bytes, every pixel's chroma taken as the
// packing takes it (left pixel of a pair, upper row of a 4:2:0 row pair), so
// that matrix and range are compared.
std::vector<int> libswscaleCodes(const std::vector<uint8_t>& rgba, int32_t format, int width,
                                 int height, int32_t matrix, bool fullRange)
{
    const bool tenBit = EkCopierIsTenBit(format);
    const size_t count = size_t(width) * size_t(height);
    const std::vector<uint8_t> full = EkSwscaleConvert(
        rgba.data(), AV_PIX_FMT_RGBA, tenBit ? AV_PIX_FMT_YUV444P10LE : AV_PIX_FMT_YUV444P, width,
        height, matrix, fullRange, count * 3 * (tenBit ? 2 : 1));
    const auto code = [&](size_t plane, int x, int y) {
        const size_t at = plane * count + size_t(y * width + x);
        if (!tenBit)
            return int(full[at]);
        uint16_t value;
        std::memcpy(&value, &full[2 * at], 2);
        return int(value);
    };
    const bool halfHeightChroma = format != EK_PIXFMT_YUV422P10 && format != EK_PIXFMT_YUYV422;
    std::vector<int> codes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            codes.push_back(code(0, x, y));
            for (size_t plane : {1, 2})
                codes.push_back(code(plane, x & ~1, halfHeightChroma ? y & ~1 : y));
        }
    return codes;
}

class EkHostGpuCopierDownloadTest : public EkHostGpuCopierFixture {
protected:
    // testsrc2 as RGBA floats; a half-float copy is brightened past SDR white.
    EkRgbaImage picture(int32_t format, int width, int height)
    {
        const std::string rgba = EkCopierTestPicture("testsrc2", "rgba", width, height);
        EkRgbaImage pixels;
        for (size_t i = 0; i < rgba.size(); ++i) {
            const float value = uint8_t(rgba[i]) / 255.0f;
            const bool colour = i % 4 != 3;
            pixels.push_back(format == EK_PIXFMT_TEXTURE_RGBA16F && colour
                                 ? EkHalfToFloat(EkFloatToHalf(value * 1.5f))
                                 : value);
        }
        return pixels;
    }
};

TEST_F(EkHostGpuCopierDownloadTest, YuvOutputsFollowThePackingRules)
{
    const std::pair<int32_t, int32_t> sizes[] = {{7, 5}, {64, 36}};
    const struct {
        int32_t matrix;
        bool fullRange;
    } colorSets[] = {{0, false}, {1, true}, {2, false}, {2, true}};
    for (const auto& [width, height] : sizes)
        for (int32_t source : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
            for (bool bottomUp : {false, true}) {
                const EkRgbaImage pixels = picture(source, width, height);
                IEkVideoFrame* input = gpuFrame(source, width, height, pixels, bottomUp);
                // The colours the packing sees: half floats into 8 bits are
                // tone-mapped first.
                for (int32_t format : kYuvOutputs)
                    for (const auto& set : colorSets) {
                        SCOPED_TRACE(
                            std::to_string(width) + "x" + std::to_string(height) + " source " +
                            std::to_string(source) + (bottomUp ? " bottom-up" : " top-down") +
                            " output " + std::to_string(format) + " matrix " +
                            std::to_string(set.matrix) + " full " + std::to_string(set.fullRange));
                        IEkVideoFrame* output = hostFrame(format, width, height);
                        EkSetVideoFrameYuvColorInfo(output, set.matrix, set.fullRange ? 1 : 0);
                        ASSERT_EQ(copy(input, output), EkOk);
                        const bool tenBit = EkCopierIsTenBit(format);
                        const bool toneMapped = !tenBit && source == EK_PIXFMT_TEXTURE_RGBA16F;
                        const int largest = tenBit ? 1023 : 255;
                        SEkImagePlanes planes;
                        output->GetHostPlanes(&planes);
                        const std::vector<int> actual = yuvCodes(planes, format, width, height);
                        const bool halfHeightChroma =
                            format != EK_PIXFMT_YUV422P10 && format != EK_PIXFMT_YUYV422;
                        for (int y = 0; y < height; ++y)
                            for (int x = 0; x < width; ++x) {
                                // Luma of the pixel, chroma of its pair's left
                                // pixel in the upper row of a 4:2:0 row pair.
                                const int chromaY = halfHeightChroma ? y & ~1 : y;
                                const size_t at[2] = {size_t(y * width + x) * 4,
                                                      size_t(chromaY * width + (x & ~1)) * 4};
                                std::array<double, 3> expected;
                                for (int which = 0; which < 2; ++which) {
                                    float rgb[3];
                                    for (int c = 0; c < 3; ++c)
                                        rgb[c] = toneMapped ? float(toSdr(pixels[at[which] + c]))
                                                            : pixels[at[which] + c];
                                    const std::array<double, 3> yuvValues =
                                        rgbToYuv(rgb, set.matrix, set.fullRange, tenBit);
                                    if (which == 0)
                                        expected[0] = yuvValues[0];
                                    else
                                        expected[1] = yuvValues[1], expected[2] = yuvValues[2];
                                }
                                for (int c = 0; c < 3; ++c) {
                                    const double code = std::clamp(expected[size_t(c)] * largest,
                                                                   0.0, double(largest));
                                    ASSERT_NEAR(actual[size_t((y * width + x) * 3 + c)], code, 1.5)
                                        << "pixel " << x << "," << y << " component " << c;
                                }
                            }
                        // libswscale packs the same RGBA8 bytes; it has no
                        // tone mapping and no match for full-range BT.2020.
                        if (source != EK_PIXFMT_TEXTURE_RGBA8 || (set.matrix == 2 && set.fullRange))
                            continue;
                        std::vector<uint8_t> rgba;
                        for (float value : pixels)
                            rgba.push_back(uint8_t(std::lround(value * 255)));
                        EXPECT_GE(psnr(actual,
                                       libswscaleCodes(rgba, format, width, height, set.matrix,
                                                       set.fullRange),
                                       largest),
                                  35.0);
                    }
            }
}

TEST_F(EkHostGpuCopierDownloadTest, RgbaOutputsReadTopRowFirst)
{
    const int32_t width = 7, height = 5;
    for (int32_t source : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
        for (bool bottomUp : {false, true}) {
            SCOPED_TRACE("source " + std::to_string(source) +
                         (bottomUp ? " bottom-up" : " top-down"));
            const EkRgbaImage pixels = picture(source, width, height);
            IEkVideoFrame* input = gpuFrame(source, width, height, pixels, bottomUp);
            IEkVideoFrame* output = hostFrame(EK_PIXFMT_RGBA, width, height);
            output->SetAttribute("non-premul", CEkVariant(true));
            ASSERT_EQ(copy(input, output), EkOk);
            EXPECT_FALSE(output->GetAttribute("non-premul").toBool());
            SEkImagePlanes planes;
            output->GetHostPlanes(&planes);
            for (int y = 0; y < height; ++y)
                for (int i = 0; i < width * 4; ++i) {
                    const float value = pixels[size_t(y * width * 4 + i)];
                    // Half floats are tone-mapped from a peak of 10; alpha stays.
                    const double expected =
                        source == EK_PIXFMT_TEXTURE_RGBA16F && i % 4 != 3 ? toSdr(value) : value;
                    ASSERT_NEAR(planes.planes[0][y * planes.lineSizes[0] + i], expected * 255, 1)
                        << "row " << y << " byte " << i;
                }
        }
}

// Runs on the desktop profile (16-bit normalised packing) and on OpenGL ES,
// whose packing target is half float.
class EkHostGpuCopierDeepPackingTest : public EkHostGpuCopierFixture,
                                       public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override { setUpOn(GetParam()); }
};

TEST_P(EkHostGpuCopierDeepPackingTest, WhiteAndHlgBlackKeepTheirCodes)
{
    const int32_t width = 4, height = 2;
    // White on the left pair, black on the right.
    EkRgbaImage pixels;
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 4; ++c)
            pixels.push_back(c == 3 || i % width < 2 ? 1.0f : 0.0f);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, width, height, pixels, false);
    const struct {
        int32_t transfer;
        int32_t matrix;
        bool fullRange;
        uint16_t white, black; // luma words
    } cases[] = {
        // Full-range white is the largest code, kept in P010's high bits.
        {0, EkYuvColorMatrixBt709, true, 1023 << 6, 0},
        // Black has no luma for the HLG inverse to normalise by: it stays black.
        {2, EkYuvColorMatrixBt2020, false, 0, 64 << 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("transfer " + std::to_string(c.transfer));
        IEkVideoFrame* output = hostFrame(EK_PIXFMT_P010, width, height);
        EkSetVideoFrameYuvColorInfo(output, c.matrix, c.fullRange ? 1 : 0);
        output->SetAttribute("color-transfer-characteristic", c.transfer);
        ASSERT_EQ(copy(input, output), EkOk);
        SEkImagePlanes planes;
        output->GetHostPlanes(&planes);
        const auto word = [&](int plane, int row, int index) {
            uint16_t value;
            std::memcpy(&value, planes.planes[plane] + row * planes.lineSizes[plane] + 2 * index,
                        2);
            return value;
        };
        for (int row = 0; row < height; ++row) {
            if (c.white) {
                EXPECT_EQ(word(0, row, 0), c.white);
            }
            EXPECT_EQ(word(0, row, 3), c.black);
        }
        // Neutral chroma of the black pair.
        EXPECT_EQ(word(1, 0, 2), 512 << 6);
        EXPECT_EQ(word(1, 0, 3), 512 << 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, EkHostGpuCopierDeepPackingTest,
                         ::testing::Values(EkOpenGLCoreProfile, EkOpenGLES2Profile),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return EkCopierProfileName(info.param);
                         });

} // namespace
