// "definition": the grid sizes, the picture against numpy (maps included)
// in both formats and orientations with transparent columns, flat pictures,
// small pictures, a missing bilateral filter and refused work frames.
#include "engine/effects/color/EkDefinition.h"
#include "tests/engine/effects/color/EkLocalContrastReference.h"

namespace {

struct SGridCase {
    int32_t width, height;
    CEkDefinition::SGridSizes sizes;
};

TEST(EkDefinitionGridTest, SmallAndMediumGrids)
{
    const SGridCase cases[] = {
        {1920, 1080, {16, 16, 1024, 1024}},
        {1280, 720, {16, 11, 1024, 704}},
        {720, 1280, {11, 16, 704, 1024}},
        {64, 36, {16, 18, 32, 36}},
        // Long sides of 32 px or less: one grid for both.
        {32, 18, {16, 18, 16, 18}},
        {20, 30, {20, 16, 20, 16}},
        // A short side under the factor still gets one pixel.
        {4000, 10, {16, 1, 2048, 128}},
    };
    for (const SGridCase& item : cases) {
        const CEkDefinition::SGridSizes sizes = CEkDefinition::gridSizes(item.width, item.height);
        EXPECT_EQ(sizes.smallWidth, item.sizes.smallWidth) << item.width << "x" << item.height;
        EXPECT_EQ(sizes.smallHeight, item.sizes.smallHeight) << item.width << "x" << item.height;
        EXPECT_EQ(sizes.mediumWidth, item.sizes.mediumWidth) << item.width << "x" << item.height;
        EXPECT_EQ(sizes.mediumHeight, item.sizes.mediumHeight) << item.width << "x" << item.height;
    }
}

class EkDefinitionTest : public EkLocalContrastEffectTest {
protected:
    // "definition" with its bilateral filter attached, as the streaming
    // graph attaches dependents.
    IEkVideoEffect* definitionWithFilter()
    {
        IEkVideoEffect* definition = effect("definition");
        definition->AddDependentEffect(CEkByteArray("bilateral filter"),
                                       effect("bilateral filter"));
        return definition;
    }

    static SetValues values(double intensity, double boost)
    {
        return [=](IEkEffectSettings* v) {
            v->SetFloatVal(CEkDefinitionDesc::ParamIntensity, intensity);
            v->SetFloatVal(CEkDefinitionDesc::ParamHighlightBoost, boost);
        };
    }

    // The contrast map is multiplied by 30: where llvmpipe's 8-bit filtering
    // rounds it a code away from numpy's, mid-tones move by up to 6 codes.
    void expectNumpy(const EkRgbaImage& source, int32_t width, int32_t height, double intensity,
                     double boost, const std::string& what)
    {
        IEkVideoEffect* definition = definitionWithFilter();
        for (const SEkTestFormat& format : kEkTestFormats) {
            const EkRgbaImage stored = storedAs(source, format);
            const EkRgbaImage reference =
                localContrastReference("definition", stored, width, height,
                                       EkJson({{"intensity", intensity},
                                               {"highlightBoost", boost},
                                               {"eightBit", format.eightBit ? 1 : 0}}));
            for (const bool bottomUp : {true, false})
                EkExpectCodesWithin(rendered(definition, stored, width, height, format.format,
                                             bottomUp, values(intensity, boost)),
                                    reference, format.eightBit ? 7.0f : 3.0f,
                                    format.eightBit ? 5.0f : 2.0f, format.eightBit,
                                    what + " " + format.name +
                                        (bottomUp ? " bottom-up" : " top-down"));
        }
    }
};

TEST_F(EkDefinitionTest, MatchesNumpyWithTransparentColumns)
{
    expectNumpy(EkBandedAlphaPicture("testsrc2", 64, 36), 64, 36, 1.0, 0.5, "testsrc2");
    expectNumpy(EkBandedAlphaPicture("smptebars", 36, 64), 36, 64, 0.6, 1.0, "portrait bars");
}

TEST_F(EkDefinitionTest, SmallPicturesDrawTheirMaps)
{
    // 32 px and less: the halvings have no step, the maps are copies.
    expectNumpy(EkBandedAlphaPicture("testsrc2", 32, 18), 32, 18, 1.0, 0.5, "32 x 18");
    expectNumpy(EkBandedAlphaPicture("testsrc2", 6, 4), 6, 4, 1.0, 0.0, "6 x 4");
}

TEST_F(EkDefinitionTest, FlatPicturesStayAsTheyAre)
{
    // No deviation anywhere: no contrast, only the YIQ round trip's rounding.
    for (const float level : {0.0f, 0.2f, 0.5f, 1.0f}) {
        EkRgbaImage flat(size_t(64) * 36 * 4, level);
        for (size_t i = 3; i < flat.size(); i += 4)
            flat[i] = 1.0f;
        for (const bool bottomUp : {true, false})
            EkExpectPictureNear(rendered(definitionWithFilter(), flat, 64, 36,
                                         EK_PIXFMT_TEXTURE_RGBA8, bottomUp, values(1.0, 1.0)),
                                flat, 1.5f / 255.0f, false, "flat " + std::to_string(level));
    }
}

TEST_F(EkDefinitionTest, NoIntensityIsTheIdentity)
{
    IEkVideoEffect* definition = effect("definition");
    IEkEffectSettings* v = settings(definition);
    EXPECT_FALSE(identity(definition, v));
    v->SetFloatVal(CEkDefinitionDesc::ParamIntensity, 1e-5);
    EXPECT_TRUE(identity(definition, v));
}

TEST_F(EkDefinitionTest, WithoutItsFilterTheMapsAreStillDrawn)
{
    // The maps go unsmoothed: the picture changes, finitely, and never
    // shows stale map contents.
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    const EkRgbaImage a = rendered(effect("definition"), source, 64, 36, EK_PIXFMT_TEXTURE_RGBA16F,
                                   true, values(1.0, 1.0));
    const EkRgbaImage b = rendered(effect("definition"), source, 64, 36, EK_PIXFMT_TEXTURE_RGBA16F,
                                   false, values(1.0, 1.0));
    ASSERT_EQ(a.size(), source.size());
    EkExpectPictureNear(a, b, 1e-3f, false, "either way up");
    EXPECT_GT(EkPsnr(a, source), 20.0);
    EXPECT_LT(EkPsnr(a, source), 60.0);
    for (float value : a)
        ASSERT_TRUE(std::isfinite(value));
}

TEST_F(EkDefinitionTest, RefusedWorkFramesCopyTheInput)
{
    IEkVideoEffect* definition = effectWithoutFrames("definition");
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0}, source, true);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0});
    IEkEffectSettings* v = settings(definition);
    v->SetFloatVal(CEkDefinitionDesc::ParamIntensity, 1.0);
    EkLogCapture log;
    EXPECT_TRUE(EkFailed(definition->Render(&input, 1, out, v, nullptr, 0)));
    EXPECT_TRUE(log.contains("Definition could not draw its maps!")) << log.text();
    EkExpectPictureNear(picture(out), source, 1e-3f, false, "copied");
}

} // namespace
