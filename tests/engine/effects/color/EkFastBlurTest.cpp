// "fast blur" against a CPU emulation of its level chain: five half-size
// levels of four bilinear taps each, blended by the radius's weights.
#include "engine/effects/color/EkFastBlur.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkLogCapture.h"

#include <array>
#include <iostream>

namespace {

// A picture as a texture stores it: row 0 first, whichever way up that is.
struct SStored {
    int32_t width = 0;
    int32_t height = 0;
    // True when row 0 is the picture's bottom row. Only the input picture can be top-down here,
    // since emulateLevel always stores its result bottom-up.
    bool bottomUp = true;
    // Row-major, four floats per texel. sample() indexes by width and height without checking the
    // size, so all three have to agree.
    EkRgbaImage texels;

    // Bilinear, texel centres at half-integers, clamped to the edge.
    std::array<float, 4> sample(float u, float v) const
    {
        // At width 4, u = 0.5 gives x = 1.5: texels 1 and 2 weigh half each.
        const float x = u * float(width) - 0.5f, y = v * float(height) - 0.5f;
        // Floor, not a plain cast: u = 0 gives x = -0.5, which must become x0 = -1 with fx = 0.5.
        // Truncating to 0 would make fx negative and extrapolate.
        const int32_t x0 = int32_t(std::floor(x)), y0 = int32_t(std::floor(y));
        const float fx = x - float(x0), fy = y - float(y0);
        std::array<float, 4> out{};
        for (int32_t dy = 0; dy < 2; ++dy)
            for (int32_t dx = 0; dx < 2; ++dx) {
                // Each index is clamped on its own, so taps beyond the border repeat the edge
                // texel. In a 1 x 1 picture all four reads hit the same texel, and their weights
                // still sum to 1.
                const int32_t cx = std::clamp(x0 + dx, 0, width - 1);
                const int32_t cy = std::clamp(y0 + dy, 0, height - 1);
                const float w = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
                for (size_t c = 0; c < 4; ++c)
                    out[c] += w * texels[(size_t(cy) * size_t(width) + size_t(cx)) * 4 + c];
            }
        return out;
    }
    // The source coordinate a rendered (bottom-up) target row looks at.
    float rowCoordinate(int32_t targetRow, int32_t targetHeight) const
    {
        // Target row 0 is the bottom. With four target rows it lies at v = 0.125, which a top-down
        // source keeps at 0.875.
        const float v = (float(targetRow) + 0.5f) / float(targetHeight);
        return bottomUp ? v : 1.0f - v;
    }
};

float quantized(float value, bool eightBit)
{
    // Eight-bit levels clamp and round to whole codes: 0.5 becomes 127.5, rounds to 128 and is
    // stored as 128/255. Half-float values pass unchanged, so that format's own rounding is left
    // to the tolerance.
    return eightBit ? std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f : value;
}

// Renders one level from the previous one. The radius changes only how far the taps spread, never
// the size of the level.
SStored emulateLevel(const SStored& source, float radius, bool eightBit)
{
    // Halving drops the odd texel: 321 x 181 becomes 160 x 90, 80 x 45, 40 x 22, 20 x 11 and 10 x
    // 5. The lower bound of 1 keeps a 1 x 1 picture from reaching size zero.
    SStored level{std::max(source.width / 2, 1), std::max(source.height / 2, 1), true, {}};
    // Offset in texels of the level being written: 2 at radius 64, 0.5 at radius 16. Dividing by
    // the level's size turns it into texture coordinates.
    const float k = radius / 64.0f * 2.0f;
    const float xStep = k / float(level.width), yStep = k / float(level.height), c = 0.36f;
    // One offset turned in quarter steps, a tilted square. The four offsets add up to zero, so a
    // level blurs without shifting the picture.
    const float taps[4][2] = {
        {xStep, c * yStep}, {c * xStep, -yStep}, {-c * xStep, yStep}, {-xStep, -c * yStep}};
    // Rows run outside columns because push_back has to fill the texels in row-major order.
    for (int32_t j = 0; j < level.height; ++j)
        for (int32_t i = 0; i < level.width; ++i) {
            const float u = (float(i) + 0.5f) / float(level.width);
            // The flip comes before the tap offsets are added. The offsets therefore follow
            // storage order, and on a top-down source the tap pattern is mirrored vertically
            // relative to the picture.
            const float v = source.rowCoordinate(j, level.height);
            std::array<float, 4> sum{};
            for (const auto& tap : taps) {
                const std::array<float, 4> texel = source.sample(u + tap[0], v + tap[1]);
                for (size_t ch = 0; ch < 4; ++ch)
                    sum[ch] += texel[ch];
            }
            // Rounding happens once, after averaging. The next level reads the rounded values, so
            // eight-bit error carries down the chain.
            for (float value : sum)
                level.texels.push_back(quantized(value * 0.25f, eightBit));
        }
    return level;
}

// The blurred picture, top row first.
EkRgbaImage emulateFastBlur(const EkRgbaImage& picture, int32_t width, int32_t height,
                            bool bottomUp, float radius, bool eightBit)
{
    // Slot 0 is the unblurred picture and slot i is level i, the same order as the blend weights.
    // The picture arrives top row first, so bottom-up storage needs its rows flipped.
    std::vector<SStored> slots{
        {width, height, bottomUp, bottomUp ? EkFlipRows(picture, width) : picture}};
    // Order matters, as each level samples the one before. The new level is returned by value
    // before push_back can move the vector's storage.
    for (int32_t i = 1; i <= CEkFastBlur::kLevelCount; ++i)
        slots.push_back(emulateLevel(slots.back(), radius, eightBit));
    const auto weights = CEkFastBlur::blendWeights(radius);
    EkRgbaImage stored;
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i) {
            const float u = (float(i) + 0.5f) / float(width);
            std::array<float, 4> sum{};
            for (size_t slot = 0; slot < slots.size(); ++slot) {
                // Every slot is sampled at full output size. Slot 0 has that size already, so it
                // is read at texel centres, while smaller levels are enlarged bilinearly.
                const std::array<float, 4> texel =
                    slots[slot].sample(u, slots[slot].rowCoordinate(j, height));
                for (size_t ch = 0; ch < 4; ++ch)
                    sum[ch] += weights[slot] * texel[ch];
            }
            // The blend is left unrounded even for eight-bit output. The caller's tolerance has to
            // absorb that last rounding.
            for (float value : sum)
                stored.push_back(value);
        }
    return EkFlipRows(stored, width);
}

TEST(EkFastBlurWeightsTest, WorkedWeights)
{
    // Each row sums to 1, so a flat picture keeps its brightness. A larger radius moves weight to
    // deeper levels: radius 36 gives 1/13, 3/13, 5/13, 3/13 and 1/13 to slots 1 to 5, and nothing
    // to the sharp picture.
    const struct {
        float radius;
        std::array<float, 6> weights;
    } cases[] = {
        {1.0f, {0.7f, 0.3f, 0, 0, 0, 0}},
        {4.0f, {0.5556f, 0.3333f, 0.1111f, 0, 0, 0}},
        {16.0f, {0.1667f, 0.3333f, 0.3333f, 0.1667f, 0, 0}},
        {36.0f, {0, 0.0769f, 0.2308f, 0.3846f, 0.2308f, 0.0769f}},
        {64.0f, {0, 0, 0, 0.2f, 0.4f, 0.4f}},
    };
    for (const auto& c : cases) {
        const auto weights = CEkFastBlur::blendWeights(c.radius);
        for (size_t slot = 0; slot < weights.size(); ++slot)
            EXPECT_NEAR(weights[slot], c.weights[slot], 1e-4f)
                << "radius " << c.radius << " slot " << slot;
    }
}

using EkFastBlurTest = EkGpuEffectTestRig;

TEST_F(EkFastBlurTest, MatchesTheLevelChainInBothOrientations)
{
    IEkVideoEffect* blurRef = nullptr;
    // Reached as other helpers reach it: the manager's shared instance.
    ASSERT_EQ(m_manager->GetFastBlurEffect(&blurRef), EkOk);
    m_objects.push_back(blurRef);
    // The odd size exercises the truncated halving, and 1 x 1 makes every tap clamp to one texel.
    // Both formats occur because only RGBA8 rounds between levels.
    const struct {
        int32_t width, height;
        float radius;
        int32_t format;
    } cases[] = {
        {321, 181, 64.0f, EK_PIXFMT_TEXTURE_RGBA8}, {321, 181, 16.0f, EK_PIXFMT_TEXTURE_RGBA8},
        {321, 181, 1.0f, EK_PIXFMT_TEXTURE_RGBA8},  {321, 181, 36.0f, EK_PIXFMT_TEXTURE_RGBA16F},
        {1, 1, 64.0f, EK_PIXFMT_TEXTURE_RGBA8},     {1, 1, 4.0f, EK_PIXFMT_TEXTURE_RGBA16F},
    };
    for (const auto& c : cases)
        for (const bool bottomUp : {true, false}) {
            const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                     " radius " + std::to_string(c.radius) + " format " +
                                     std::to_string(c.format) +
                                     (bottomUp ? " bottom-up" : " top-down");
            const EkRgbaImage source = EkTestSourcePicture(c.width, c.height, 0.3f);
            ASSERT_FALSE(source.empty());
            const SEkImagePosition rect{c.width, c.height, 0, 0};
            IEkVideoFrame* input = gpuFrame(c.format, rect, source, bottomUp);
            IEkEffectSettings* values = settings(blurRef);
            values->SetFloatVal(CEkFastBlurDesc::ParamRadius, c.radius);
            IEkVideoFrame* out = render(blurRef, {input}, values, {c.width, c.height});
            ASSERT_TRUE(out) << what;
            // Selects both the per-level rounding in the emulation and the tolerance: three codes
            // for RGBA8, 3e-3 for half float.
            const bool eightBit = c.format == EK_PIXFMT_TEXTURE_RGBA8;
            EkExpectPictureNear(
                picture(out),
                emulateFastBlur(source, c.width, c.height, bottomUp, c.radius, eightBit),
                eightBit ? 3.0f / 255.0f + 1e-4f : 3e-3f, eightBit, what);
            // The input is read back after the render, so a pass that drew into its own source
            // would show up here.
            EkExpectPictureNear(picture(input), source, 1e-3f, eightBit, what + ", input kept");
        }
}

TEST_F(EkFastBlurTest, RadiusZeroPassesTheInputThrough)
{
    IEkVideoEffect* blur = effect("fast blur");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 6, 0, 0});
    IEkEffectSettings* values = settings(blur);
    // Not exactly 0: a radius this small already has to count as no blur.
    values->SetFloatVal(CEkFastBlurDesc::ParamRadius, 1e-5);
    IEkVideoFrame* out = nullptr;
    const SEkEffectOutputSpec spec{8, 6};
    ASSERT_EQ(EkRenderVideoEffect(blur, &input, 1, values, nullptr, 0, &spec, &out), EkOk);
    keep(out);
    // Compares pointers rather than pixels, so even a perfect copy of the input would fail.
    EXPECT_EQ(out, input);
}

TEST_F(EkFastBlurTest, WithoutAllocatorTheInputIsCopiedAndTheFailureReported)
{
    // Only the effect's manager lacks the GPU allocator. The frames below still come from the rig,
    // so creating them is unaffected.
    IEkVideoEffectResourceManager* bare = nullptr;
    ASSERT_EQ(CreateVideoEffectResourceManager(m_hostAllocator, nullptr, true, &bare), EkOk);
    IEkVideoEffect* blur = nullptr;
    ASSERT_EQ(EkCreateVideoEffect("fast blur", bare, true, &blur), EkOk);
    const EkRgbaImage source = EkTestSourcePicture(33, 17, 0.5f);
    // The input is top-down and the output bottom-up, so the fallback copy also has to turn the
    // rows over.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {33, 17, 0, 0}, source, false);
    // A pooled frame's old picture must not be handed on as a blur.
    IEkVideoFrame* out =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {33, 17, 0, 0}, EkRgbaImage(source.size(), 1.0f), true);
    IEkEffectSettings* values = settings(blur);
    {
        EkLogCapture log;
        // The call reports an error and yet leaves a usable picture in out, so both are checked.
        EXPECT_EQ(blur->Render(&input, 1, out, values, nullptr, 0), EkErrUnexpected);
        EXPECT_TRUE(log.contains("Fast blur has no GPU frame allocator!")) << log.text();
    }
    EkExpectPictureNear(picture(out), source, 1e-4f, true, "copied input");
    // The effect was created on the bare manager, so it is released before that manager shuts
    // down.
    blur->Release();
    bare->Shutdown();
    bare->Release();
}

} // namespace

namespace {

TEST_F(EkFastBlurTest, CloseToFfmpegGaussianBlur)
{
    // Radius 16 and 32 against gblur of sigma 2.2 and 9 on the same opaque
    // picture (gbrp, so no chroma subsampling stands between them).
    const struct {
        // The pairs are listed one by one because sigma does not grow in proportion to the radius:
        // doubling it from 16 to 32 takes sigma from 2.2 to 9.
        float radius;
        const char* sigma;
    } cases[] = {{16.0f, "2.2"}, {32.0f, "9"}};
    // The conversion to rgba precedes the crop, because crop would round the odd size in a
    // chroma-subsampled format.
    const std::string source = "-f lavfi -i testsrc2=size=322x182 -frames:v 1 -vf "
                               "format=rgba,crop=321:181:0:0,format=gbrp,";
    // The unblurred picture runs through the same conversions as the reference, leaving the blur
    // as the only difference.
    const std::vector<EkRgbaImage> plain = EkFfmpegPictures(source + "format=rgba", 321, 181);
    ASSERT_EQ(plain.size(), 1u);
    IEkVideoEffect* blur = effect("fast blur");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {321, 181, 0, 0}, plain[0], false);
    for (const auto& c : cases) {
        const std::vector<EkRgbaImage> reference = EkFfmpegPictures(
            source + "gblur=sigma=" + std::string(c.sigma) + ",format=rgba", 321, 181);
        ASSERT_EQ(reference.size(), 1u);
        IEkEffectSettings* values = settings(blur);
        values->SetFloatVal(CEkFastBlurDesc::ParamRadius, c.radius);
        const double psnr =
            EkPsnr(picture(render(blur, {input}, values, {321, 181})), reference[0], false);
        // With a peak of 1, 35 dB is an RMS error of about 0.018, or 4.5 eight-bit codes.
        EXPECT_GE(psnr, 35.0) << "radius " << c.radius;
        std::cout << "fast blur radius " << c.radius << " against gblur sigma " << c.sigma << ": "
                  << psnr << " dB\n";
    }
}

} // namespace

namespace {

TEST_F(EkFastBlurTest, WithoutCommandBufferTheFailureIsReported)
{
    IEkVideoEffect* blur = effect("fast blur");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {33, 17, 0, 0});
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {33, 17, 0, 0});
    // Unlike the missing-allocator case, the manager here is the rig's own, and the message
    // expected is the one for a level that failed to render.
    expectFailureWithoutCommandBuffer(blur, {input}, out, settings(blur),
                                      "Fast blur could not render a level!");
}

} // namespace
