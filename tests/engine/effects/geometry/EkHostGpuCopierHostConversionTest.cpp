// On a software rasteriser "host_gpu_copier" converts 8-bit SDR 4:2:0 host
// frames to RGBA on the CPU: the RGBA8 frames it writes hold what its upload
// programs write on the same llvmpipe context, where a second copier is
// made to take the programs as it would on hardware GL.
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkFloatYuvToRgba.h"
#include "tests/engine/effects/geometry/EkHostGpuCopierFixture.h"

#include <random>

namespace {

struct SHostConversionFormat {
    int32_t format;
    const char* name;
};
constexpr SHostConversionFormat kFormats[] = {
    {EK_PIXFMT_NV12, "nv12"}, {EK_PIXFMT_NV21, "nv21"}, {EK_PIXFMT_YUV420P, "yuv420p"}};

class EkHostGpuCopierHostConversionTest : public EkHostGpuCopierFixture {
protected:
    void TearDown() override
    {
        EkForceBaselineFloatYuvToRgba(false);
        m_shaderRig.reset();
        EkHostGpuCopierFixture::TearDown();
    }

    static EkResult copyWithGain(IEkVideoEffect* copier, IEkVideoFrame* input,
                                 IEkVideoFrame* output, float gain)
    {
        IEkEffectSettings* settings = nullptr;
        if (EkFailed(copier->CreateSettings(&settings)))
            return EkErrUnexpected;
        settings->SetSdrToHdrGain(gain);
        const EkResult result = copier->Render(&input, 1, output, settings, nullptr, 0);
        settings->Release();
        return result;
    }
    EkResult hostCopy(IEkVideoFrame* input, IEkVideoFrame* output, float gain)
    {
        return copyWithGain(m_copier, input, output, gain);
    }
    // The copier that draws through its programs: the context reads as
    // hardware GL while it sets itself up at its first frame.
    EkResult shaderCopy(IEkVideoFrame* input, IEkVideoFrame* output, float gain)
    {
        CXraOglContext* context = m_context->operator->();
        if (!m_shaderRig)
            m_shaderRig = std::make_unique<CEkHostGpuCopierRig>(64ull << 20);
        context->SetSoftwareRasterizerForTesting(false);
        const EkResult result = copyWithGain(m_shaderRig->copier, input, output, gain);
        context->SetSoftwareRasterizerForTesting(true);
        return result;
    }

    std::unique_ptr<CEkHostGpuCopierRig> m_shaderRig;
};

// Every sample of every plane random, so that the sums land on all sides of
// the rounding and clamping steps.
void fillRandomly(IEkVideoFrame* frame, int32_t format, int32_t width, int32_t height,
                  std::mt19937& random)
{
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    const int32_t chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    const bool semiPlanar = format != EK_PIXFMT_YUV420P;
    const int32_t widths[] = {width, semiPlanar ? 2 * chromaWidth : chromaWidth, chromaWidth};
    const int32_t heights[] = {height, chromaHeight, chromaHeight};
    for (int plane = 0; plane < (semiPlanar ? 2 : 3); ++plane)
        for (int32_t y = 0; y < heights[plane]; ++y)
            for (int32_t x = 0; x < widths[plane]; ++x)
                planes.planes[plane][ptrdiff_t(y) * planes.lineSizes[plane] + x] =
                    uint8_t(random() & 0xFF);
}

TEST_F(EkHostGpuCopierHostConversionTest, WritesWhatTheUploadProgramsWrite)
{
    ASSERT_TRUE((*m_context)->IsSoftwareRasterizer());
    // Odd sizes, widths below and across the vector widths, and rows the
    // host allocator pads.
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {7, 5}, {33, 17}, {64, 36}, {321, 243}};
    std::mt19937 random(20250102);
    for (const SHostConversionFormat& yuv : kFormats)
        for (const auto& [width, height] : sizes) {
            IEkVideoFrame* input = hostFrame(yuv.format, width, height);
            ASSERT_NE(input, nullptr);
            fillRandomly(input, yuv.format, width, height, random);
            for (int32_t matrix : {0, 1, 2})
                for (bool fullRange : {false, true})
                    for (float gain : {1.0f, 0.7f}) {
                        EkSetVideoFrameYuvColorInfo(input, matrix, fullRange ? 1 : 0);
                        IEkVideoFrame* programs = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, width, height);
                        ASSERT_EQ(shaderCopy(input, programs, gain), EkOk);
                        const EkRgbaImage expected = readBack(programs, width, height);
                        for (bool baseline : {false, true}) {
                            SCOPED_TRACE(
                                std::string(yuv.name) + " " + std::to_string(width) + "x" +
                                std::to_string(height) + " matrix " + std::to_string(matrix) +
                                " full " + std::to_string(fullRange) + " gain " +
                                std::to_string(gain) + " baseline " + std::to_string(baseline));
                            EkForceBaselineFloatYuvToRgba(baseline);
                            IEkVideoFrame* host = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, width, height);
                            ASSERT_EQ(hostCopy(input, host, gain), EkOk);
                            const EkRgbaImage actual = readBack(host, width, height);
                            ASSERT_EQ(actual.size(), expected.size());
                            for (size_t i = 0; i < actual.size(); ++i)
                                ASSERT_NEAR(actual[i], expected[i], 0.5f / 255.0f)
                                    << "pixel " << i / 4 << " channel " << i % 4;
                        }
                    }
        }
}

} // namespace
