// "host_gpu_copier" uploads every YUV host format it takes (8 and 10 bits)
// into RGBA8 and RGBA16F frames by the frame's matrix and range: checked
// against a CPU reference of the copier's matrices and against libswscale.
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "tests/engine/effects/geometry/EkHostGpuCopierFixture.h"

namespace {

// One way to label the same YUV codes; `matrix` is 0 for BT.709, 1 for BT.601 and 2 for BT.2020.
struct SColorSet {
    int32_t matrix;
    bool fullRange;
    // Full-range BT.2020 chroma is scaled by 0.436 and 0.615, the inverse of
    // the copier's packing, not BT.2020 YCbCr: libswscale has no match.
    bool libswscale;
};
// The three matrices in limited range, then in full range. Only the last set has to do without the
// second opinion of libswscale.
constexpr SColorSet kColorSets[] = {{0, false, true}, {1, false, true}, {2, false, true},
                                    {0, true, true},  {1, true, true},  {2, true, false}};

// By profile (desktop GL with 16-bit normalised plane textures, OpenGL ES
// with half-float ones) and host format.
class EkHostGpuCopierUploadTest
    : public EkHostGpuCopierFixture,
      public ::testing::WithParamInterface<std::tuple<int32_t, SEkCopierYuvFormat>> {
protected:
    // The first parameter is the GL profile, so each profile gets a fixture set up for it; the
    // format is left to the test.
    void SetUp() override { setUpOn(std::get<0>(GetParam())); }
};

// Holds every upload against two independent references. The project's own matrices are compared
// as floats and can judge values outside 0..1, while libswscale is compared in 8-bit codes.
TEST_P(EkHostGpuCopierUploadTest, YuvFramesUploadByTheirMatrixAndRange)
{
    const SEkCopierYuvFormat& yuv = std::get<1>(GetParam());
    const std::pair<int32_t, int32_t> sizes[] = {{7, 5}, {64, 36}};
    for (const char* source : {"testsrc2", "smptehdbars"})
        for (const auto& [width, height] : sizes) {
            std::string bytes = EkCopierTestPicture(source, yuv.ffmpegName, width, height);
            IEkVideoFrame* input = hostFrame(yuv.format, width, height, bytes);
            ASSERT_NE(input, nullptr);
            SEkImagePlanes planes;
            EkcGetImagePlanesLayout(&planes, reinterpret_cast<uint8_t*>(bytes.data()), yuv.format,
                                    uint32_t(width), uint32_t(height), 1);
            for (const SColorSet& set : kColorSets) {
                // The input frame is reused for all six sets, so its colour information has to be
                // replaced before the copies below.
                EkSetVideoFrameYuvColorInfo(input, set.matrix, set.fullRange ? 1 : 0);
                EkRgbaImage expected;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        // Worked out in double and narrowed only when stored, which keeps the
                        // reference's own rounding far below the tolerance.
                        for (double value : EkCopierYuvToRgb(
                                 EkCopierYuvSample(planes, yuv.format, x, y), set.matrix,
                                 set.fullRange, EkCopierIsTenBit(yuv.format)))
                            expected.push_back(float(value));
                        expected.push_back(1.0f);
                    }
                // Depends on the colour set but not on the target, so it is made once for both. An
                // empty vector means there is no libswscale picture to compare.
                const std::vector<uint8_t> libswscale =
                    set.libswscale ? EkSwscaleYuvToRgba(planes, yuv.format, width, height,
                                                        set.matrix, set.fullRange)
                                   : std::vector<uint8_t>();
                for (int32_t target : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
                    // Names the case in any failure up to the end of this block, including those
                    // raised inside the fixture's helpers.
                    SCOPED_TRACE(std::string(source) + " " + yuv.ffmpegName + " " +
                                 std::to_string(width) + "x" + std::to_string(height) + " matrix " +
                                 std::to_string(set.matrix) + " full " +
                                 std::to_string(set.fullRange) + " target " +
                                 std::to_string(target));
                    IEkVideoFrame* output = gpuFrame(target, width, height);
                    ASSERT_EQ(copy(input, output), EkOk);
                    const EkRgbaImage actual = readBack(output, width, height);
                    // RGBA8 holds the reference clamped; half floats keep
                    // what lies outside 0..1.
                    const bool clamped = target == EK_PIXFMT_TEXTURE_RGBA8;
                    for (size_t i = 0; i < actual.size(); ++i) {
                        const float reference =
                            clamped ? std::clamp(expected[i], 0.0f, 1.0f) : expected[i];
                        // Two codes plus a little for float rounding, about 0.00794.
                        ASSERT_NEAR(actual[i], reference, 2 / 255.0f + 1e-4f)
                            << "pixel " << i / 4 << " channel " << i % 4;
                        if (!libswscale.empty()) {
                            // Half floats are clamped and rounded to a code first, as libswscale's
                            // bytes already are: 1.2 counts as 255 and 0.5 as 128. Without the
                            // clamp, correct values outside the range would fail.
                            ASSERT_NEAR(std::lround(std::clamp(actual[i], 0.0f, 1.0f) * 255),
                                        libswscale[i], 2)
                                << "libswscale, pixel " << i / 4 << " channel " << i % 4;
                        }
                    }
                }
            }
        }
}

// Runs each format under both profiles, every pair as a test of its own.
INSTANTIATE_TEST_SUITE_P(
    Formats, EkHostGpuCopierUploadTest,
    ::testing::Combine(::testing::Values(EkOpenGLCoreProfile, EkOpenGLES2Profile),
                       ::testing::ValuesIn(kEkCopierYuvFormats)),
    [](const ::testing::TestParamInfo<EkHostGpuCopierUploadTest::ParamType>& info) {
        // gtest needs unique names made of letters, digits and underscores, so the profile and the
        // format's ffmpeg name are joined by an underscore.
        return EkCopierProfileName(std::get<0>(info.param)) + "_" +
               std::get<1>(info.param).ffmpegName;
    });

} // namespace
