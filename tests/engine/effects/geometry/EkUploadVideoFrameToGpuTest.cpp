// Three-byte RGB host frames upload through "host_gpu_copier" as they are,
// opaque, with their channels in place.
#include "engine/core/kernel/EkVariant.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "tests/engine/effects/geometry/EkHostGpuCopierFixture.h"

namespace {

using EkUploadVideoFrameToGpuTest = EkHostGpuCopierFixture;

// Uploads the same test picture as RGB24 and BGR24 host frames, to byte and half-float textures,
// and compares each texture read back with the picture's RGBA version. Both channel orders must
// give the same result.
TEST_F(EkUploadVideoFrameToGpuTest, RgbAndBgrFramesUploadOpaque)
{
    // A row of 33 three-byte pixels is 99 bytes, not a multiple of four, so an upload that assumed
    // aligned rows would skew the picture.
    constexpr int32_t kWidth = 33, kHeight = 17;
    const std::string rgba = EkCopierTestPicture("testsrc2", "rgba", kWidth, kHeight);
    const struct {
        int32_t format;
        const char* ffmpegName;
    } cases[] = {{EK_PIXFMT_RGB24, "rgb24"}, {EK_PIXFMT_BGR24, "bgr24"}};
    for (const auto& c : cases) {
        for (const bool halfFloat : {false, true}) {
            SCOPED_TRACE(std::string(c.ffmpegName) + (halfFloat ? " half float" : " RGBA8"));
            std::string bytes = EkCopierTestPicture("testsrc2", c.ffmpegName, kWidth, kHeight);
            IEkVideoFrame* input = hostFrame(c.format, kWidth, kHeight, bytes);
            ASSERT_NE(input, nullptr);
            // The attribute chooses the texture format, so it is set before the upload.
            input->SetAttribute("upload-to-gpu-half-float", CEkVariant(halfFloat));
            IEkVideoFrame* uploaded = nullptr;
            ASSERT_EQ(EkUploadVideoFrameToGpu(input, m_rig->manager, &uploaded), EkOk);
            EXPECT_EQ(uploaded->GetPixelFormat(),
                      halfFloat ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8);
            const EkRgbaImage actual = readBack(uploaded, kWidth, kHeight);
            uploaded->Release();
            ASSERT_EQ(actual.size(), rgba.size());
            for (size_t i = 0; i < actual.size(); ++i) {
                // The cast matters where char is signed: byte 200 would otherwise read as -56.
                // Every fourth value is alpha, which the source lacks and which must come out as
                // 1.
                const float expected = i % 4 == 3 ? 1.0f : uint8_t(rgba[i]) / 255.0f;
                ASSERT_NEAR(actual[i], expected, 1 / 255.0f + 1e-4f)
                    << "pixel " << i / 4 << " channel " << i % 4;
            }
        }
    }
}

} // namespace
