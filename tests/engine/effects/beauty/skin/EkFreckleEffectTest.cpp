// "freckle": the working sizes, spots on drawn skin, a mole that stays,
// pixels that are not skin, flat skin, level 0 and refused frames.
#include "engine/effects/beauty/skin/EkFreckleEffect.h"
#include "tests/engine/effects/beauty/skin/EkSkinEffectTestRig.h"

#include <cmath>

namespace {

TEST(EkFreckleWorkingSizesTest, ShorterSideAtMost540)
{
    using Sizes = std::vector<std::pair<int32_t, int32_t>>;
    const struct {
        int32_t width, height;
        Sizes sizes;
    } table[] = {{1920, 1080, {{960, 540}}},
                 {3840, 2160, {{1920, 1080}, {960, 540}}},
                 {1280, 720, {{960, 540}}},
                 {1080, 1920, {{540, 960}}},
                 {960, 540, {}},
                 {64, 36, {}},
                 {1, 1, {}},
                 {100000, 541, {{99815, 540}}}};
    for (const auto& row : table)
        EXPECT_EQ(CEkFreckleEffect::workingSizes(row.width, row.height), row.sizes)
            << row.width << "x" << row.height;
}

// Skin of (0.85, 0.6, 0.5) with dark spots of a given size on a grid, a
// mole of 12 pixels across at the centre of the left half, and a band of
// blue on the right with the same spots.
struct SFreckledSkin {
    static constexpr int32_t kWidth = 192, kHeight = 96, kSpacing = 16, kMole = 12;
    static constexpr float kSkin[3] = {0.85f, 0.6f, 0.5f};
    static constexpr float kBlue[3] = {0.1f, 0.2f, 0.9f};
    // Spots and the mole keep 70 % of the colour.
    static constexpr float kDepth = 0.3f;

    static bool inBand(int32_t x) { return x >= kWidth * 3 / 4; }
    static bool inMole(int32_t x, int32_t y)
    {
        const float dx = float(x) - 48.0f, dy = float(y) - 48.0f;
        return dx * dx + dy * dy < float(kMole * kMole) / 4.0f;
    }
    // The top-left corner of the spot a pixel lies in, if any.
    static bool inSpot(int32_t x, int32_t y, int32_t size)
    {
        return x % kSpacing >= 6 && x % kSpacing < 6 + size && y % kSpacing >= 6 &&
               y % kSpacing < 6 + size && !(std::abs(x - 48) < 12 && std::abs(y - 48) < 12);
    }
    static EkRgbaImage draw(int32_t spotSize)
    {
        EkRgbaImage pixels;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const float* base = inBand(x) ? kBlue : kSkin;
                const bool dark = inMole(x, y) || inSpot(x, y, spotSize);
                for (int32_t c = 0; c < 3; ++c)
                    pixels.push_back(std::round(base[c] * (dark ? 1.0f - kDepth : 1.0f) * 255) / 255);
                pixels.push_back(1.0f);
            }
        return pixels;
    }
    // The mean red contrast against the skin over the pixels `where` picks.
    template <typename Where>
    static float contrast(const EkRgbaImage& p, Where where)
    {
        double sum = 0.0;
        int32_t count = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if (where(x, y)) {
                    sum += std::round(kSkin[0] * 255) / 255 - p[size_t(y * kWidth + x) * 4];
                    ++count;
                }
        return count ? float(sum / count) : 0.0f;
    }
};

class EkFreckleEffectTest : public EkSkinEffectTest {
protected:
    static SetValues level(int32_t value)
    {
        return [=](IEkEffectSettings* v) { v->SetIntVal(CEkFreckleEffectDesc::ParamLevel, value); };
    }
};

TEST_F(EkFreckleEffectTest, SpotsFadeWhileTheMoleAndOtherColoursStay)
{
    using S = SFreckledSkin;
    const EkRgbaImage source = S::draw(2);
    const auto spots = [](int32_t x, int32_t y) { return !S::inBand(x) && S::inSpot(x, y, 2); };
    const auto mole = [](int32_t x, int32_t y) { return S::inMole(x, y); };
    for (const SEkTestFormat& format : kEkTestFormats)
        for (const int32_t value : {1, 2}) {
            const std::string what = std::string(format.name) + " level " + std::to_string(value);
            const EkRgbaImage result = rendered(composite("freckle"), source, S::kWidth,
                                                S::kHeight, format.format, true, level(value));
            ASSERT_EQ(result.size(), source.size()) << what;
            // The closed edge mask of a 2 x 2 spot covers 10 to 12 pixels of
            // an 8-bit frame, where the grow rounds more of its rim up to
            // full: such spots count as small at level 2 only.
            if (value == 2 || !format.eightBit) {
                EXPECT_LT(S::contrast(result, spots), 0.5f * S::contrast(source, spots)) << what;
            }
            EXPECT_GT(S::contrast(result, mole), 0.9f * S::contrast(source, mole)) << what;
            for (int32_t y = 0; y < S::kHeight; ++y)
                for (int32_t x = 0; x < S::kWidth; ++x)
                    if (S::inBand(x))
                        for (size_t c = 0; c < 4; ++c) {
                            const size_t i = size_t(y * S::kWidth + x) * 4 + c;
                            ASSERT_NEAR(result[i], source[i], 1e-3f) << what << " " << x << "," << y;
                        }
        }
}

TEST_F(EkFreckleEffectTest, FlatSkinIsUnchangedAndLevelZeroIsTheInput)
{
    EkRgbaImage skin;
    for (size_t i = 0; i < size_t(64 * 36); ++i)
        skin.insert(skin.end(), {0.85f, 0.6f, 0.5f, 1.0f});
    for (const SEkTestFormat& format : kEkTestFormats) {
        EkExpectPictureNear(rendered(composite("freckle"), skin, 64, 36, format.format, false,
                                     level(2)),
                            skin, 1.5f / 255, true, format.name);
        // 1 x 1 and 3 x 2 outputs: nothing to analyse, the input comes back.
        EkExpectPictureNear(rendered(composite("freckle"), EkRgbaImage(skin.begin(), skin.begin() + 4),
                                     1, 1, format.format, true, level(1)),
                            EkRgbaImage(skin.begin(), skin.begin() + 4), 1.5f / 255, true,
                            format.name);
    }
    IEkVideoEffect* made = composite("freckle");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 6, 0, 0});
    IEkEffectSettings* v = settings(made);
    level(0)(v);
    EXPECT_EQ(render(made, {input}, v, {8, 6}), input);
}

TEST_F(EkFreckleEffectTest, RefusedFramesLeaveACopy)
{
    const EkRgbaImage source = SFreckledSkin::draw(2);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {SFreckledSkin::kWidth, SFreckledSkin::kHeight, 0, 0},
                 source, true);
    IEkVideoEffect* made = withDependents(effectWithoutFrames("freckle"));
    IEkVideoFrame* out =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {SFreckledSkin::kWidth, SFreckledSkin::kHeight, 0, 0});
    IEkEffectSettings* v = settings(made);
    level(1)(v);
    EXPECT_TRUE(EkFailed(made->Render(&input, 1, out, v, nullptr, 0)));
    EkExpectPictureNear(picture(out), source, 1e-3f, true, "no frames");
}

} // namespace
