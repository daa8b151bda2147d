// Scale, mirror and opacity of a fitted frame through the real resizer:
// each reaches the picture as itself.
#include "engine/effects/framework/EkFitVideoFrame.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"

namespace {

constexpr int32_t kPlacementWidth = 64, kPlacementHeight = 36;
constexpr int32_t kOutput = 64;

// Opaque: red on the left half, green on the right.
EkRgbaImage redLeftGreenRight()
{
    EkRgbaImage pixels;
    for (int32_t y = 0; y < kPlacementHeight; ++y)
        for (int32_t x = 0; x < kPlacementWidth; ++x)
            pixels.insert(pixels.end(), {x < kPlacementWidth / 2 ? 1.0f : 0.0f,
                                         x < kPlacementWidth / 2 ? 0.0f : 1.0f, 0.0f, 1.0f});
    return pixels;
}

class EkFitVideoFramePlacementTest : public EkGpuEffectTestRig {};

} // namespace

// A 16:9 picture fitted into a square spans rows 14 to 50; scaled by 0.5
// about the centre it covers columns 16 to 48 and rows 23 to 41, mirrored
// with green on the left, at half opacity over the opaque black background.
TEST_F(EkFitVideoFramePlacementTest, ScaledMirroredHalfOpaqueFrame)
{
    IEkVideoFrame* source =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kPlacementWidth, kPlacementHeight, 0, 0},
                 redLeftGreenRight(), false);
    ASSERT_TRUE(source);
    SEkVideoResolution output;
    output.imageWidth = kOutput;
    output.imageHeight = kOutput;
    SEkFrameFitOptions options;
    options.scale = 0.5f;
    options.mirror = true;
    options.opacity = 0.5f;
    IEkVideoFrame* fitted = nullptr;
    ASSERT_EQ(EkFitVideoFrame(source, output, m_manager, m_gpuAllocator, false, options, &fitted),
              EkOk);
    keep(fitted);
    const EkRgbaImage pixels = picture(fitted);
    ASSERT_EQ(pixels.size(), size_t(kOutput) * kOutput * 4);

    const struct {
        const char* where;
        int32_t x, y;
        float expected[4];
    } probes[] = {
        {"left of the scaled picture", 20, 32, {0.0f, 0.5f, 0.0f, 1.0f}},
        {"right of the scaled picture", 44, 32, {0.5f, 0.0f, 0.0f, 1.0f}},
        {"beside it, inside the unscaled fit", 8, 32, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"above it, inside the unscaled fit", 32, 18, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"the bar", 32, 4, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const auto& probe : probes)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pixels[(size_t(probe.y) * kOutput + size_t(probe.x)) * 4 + size_t(c)],
                        probe.expected[c], 2.5f / 255.0f)
                << probe.where << ", channel " << c;
}
