// A colour frame and a separate matte merged into one premultiplied texture.
#include "engine/render/worker/EkMergeColorAndAlphaToTexture.h"

#include "engine/render/api/XraRef.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/worker/EkWorkerTestSupport.h"

#include <string>
#include <utility>

namespace {

using EkMergeColorAndAlphaToTextureTest = EkWorkerTest;

// The ffmpeg command for the matte repeats this size as text, 48x30, so the two have to change
// together.
constexpr int32_t kMergeWidth = 48, kMergeHeight = 30;

// Opaque colour from testsrc2, matte from a horizontal and vertical ramp, so that
// a row or column out of place shows.
struct SPictures {
    std::string rgba = EkTestPicture("testsrc2", "rgba", kMergeWidth, kMergeHeight);
    // The ramp steps by 4 along a row and by 2 down a column, so swapped axes would show as well.
    // Its peak is 47 * 4 + 29 * 2 = 246, which fits in a byte without clipping.
    std::string matte =
        EkReadCommandOutput("ffmpeg -v error -f lavfi -i nullsrc=size=48x30 -frames:v 1 "
                            "-vf geq=lum='X*4+Y*2':cb=128:cr=128,format=gray -f rawvideo -");
};

TEST_F(EkMergeColorAndAlphaToTextureTest, ColourComesFromTheFirstFrameAndAlphaFromTheSecond)
{
    const SPictures pictures;
    // The same colours as four bytes and as three-byte RGB.
    const std::pair<int32_t, std::string> colors[] = {
        {EK_PIXFMT_RGBA, pictures.rgba},
        {EK_PIXFMT_RGB24, EkTestPicture("testsrc2", "rgb24", kMergeWidth, kMergeHeight)}};
    // Two colour formats, each with 8-bit and half-float output, give four merges.
    for (const auto& [colorFormat, colorBytes] : colors)
        for (const bool halfFloat : {false, true}) {
            SCOPED_TRACE("colour format " + std::to_string(colorFormat));
            IEkVideoFrame* color = hostFrame(colorFormat, kMergeWidth, kMergeHeight, colorBytes);
            IEkVideoFrame* alpha =
                hostFrame(EK_PIXFMT_GRAY8, kMergeWidth, kMergeHeight, pictures.matte);
            ASSERT_TRUE(color && alpha);
            // The attribute sits on the colour frame alone, and it decides the format of the
            // merged texture.
            if (halfFloat)
                color->SetAttribute("upload-to-gpu-half-float", CEkVariant(true));
            // The function returns a pointer that carries a reference. Adopt takes it over without
            // adding another, so the texture is freed with `merged`.
            auto merged =
                CXraRef<CXraTexture>::Adopt(EkMergeColorAndAlphaToTexture(color, alpha, m_manager));
            // Both frames go before the texture is read back, so the result must not depend on
            // them.
            color->Release();
            alpha->Release();
            ASSERT_TRUE(merged);
            EXPECT_EQ(merged->GetFormat(), halfFloat ? XraFormatRGBA16F : XraFormatRGBA8);
            EXPECT_EQ(merged->GetSize(), (SXraSize{kMergeWidth, kMergeHeight}));
            std::vector<float> expected;
            for (int32_t i = 0; i < kMergeWidth * kMergeHeight; ++i) {
                // char may be signed, and a byte of 200 would then read as -56; the cast brings it
                // back to 0 to 255.
                const float matte = uint8_t(pictures.matte[size_t(i)]) / 255.0f;
                // Premultiplied colour: 200 under a matte of 100 becomes 200 / 255 * 100 / 255,
                // about 0.308, with alpha 0.392. The RGBA bytes serve as reference for the RGB24
                // frame too, as both hold the same colours.
                for (int channel = 0; channel < 3; ++channel)
                    expected.push_back(uint8_t(pictures.rgba[size_t(i * 4 + channel)]) / 255.0f *
                                       matte);
                expected.push_back(matte);
            }
            EkExpectPixelsNear(readBack(merged.Get()), expected, 2.5f / 255.0f,
                               halfFloat ? "half float" : "RGBA8");
        }
}

TEST_F(EkMergeColorAndAlphaToTextureTest, FramesThatDoNotMatchGiveNull)
{
    const SPictures pictures;
    // Half the width and the same height, so a check of the height alone wouldn't catch it.
    const std::string small = EkTestPicture("testsrc2", "gray", 24, 30);
    IEkVideoFrame* color = hostFrame(EK_PIXFMT_RGBA, kMergeWidth, kMergeHeight, pictures.rgba);
    IEkVideoFrame* alpha = hostFrame(EK_PIXFMT_GRAY8, kMergeWidth, kMergeHeight, pictures.matte);
    IEkVideoFrame* narrower = hostFrame(EK_PIXFMT_GRAY8, 24, kMergeHeight, small);
    // The same pixels and size as the good matte; only the rotation in the last argument differs.
    IEkVideoFrame* turned =
        hostFrame(EK_PIXFMT_GRAY8, kMergeWidth, kMergeHeight, pictures.matte, 1);
    IEkVideoFrame* onGpu = nullptr;
    ASSERT_EQ(m_worker.gpuAllocator()->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                                          {kMergeWidth, kMergeHeight, 0, 0}, {1, 1},
                                                          {1, 1}, 0, &onGpu),
              EkOk);
    // Each row spoils one argument and keeps the others valid, so a null result can be traced to
    // the reason it names.
    struct SCase {
        const char* what;
        IEkVideoFrame* color;
        IEkVideoFrame* alpha;
        IEkVideoEffectResourceManager* manager;
    } cases[] = {
        {"another size", color, narrower, m_manager},
        {"another rotation", color, turned, m_manager},
        {"a GPU colour frame", onGpu, alpha, m_manager},
        {"a GPU matte", color, onGpu, m_manager},
        {"no colour", nullptr, alpha, m_manager},
        {"no matte", color, nullptr, m_manager},
        {"no manager", color, alpha, nullptr},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(EkMergeColorAndAlphaToTexture(c.color, c.alpha, c.manager), nullptr) << c.what;
    // The checks above don't end the test when they fail, so this loop is reached and each of the
    // five frames gives up its one reference.
    for (IEkVideoFrame* frame : {color, alpha, narrower, turned, onGpu})
        frame->Release();
}

} // namespace
