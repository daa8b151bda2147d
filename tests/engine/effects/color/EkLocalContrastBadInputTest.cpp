// Bad input for the definition, the fill colour and the texture style:
// values beyond their ranges and half-float pictures beyond 0..1 give finite
// pictures whose transparent pixels stay transparent.
#include "engine/core/geometry/EkColor.h"
#include "engine/effects/color/EkDefinition.h"
#include "engine/effects/color/EkFillColor.h"
#include "engine/effects/color/EkTextureStyle.h"
#include "tests/engine/effects/color/EkLocalContrastReference.h"

namespace {

// One effect with the settings to try on it. The setter is handed the texture's path because the
// file is made while the test runs; cases without a texture ignore it.
struct SBadInputCase {
    const char* effect;
    const char* what;
    std::function<void(IEkEffectSettings*, const std::string& texture)> set;
};

class EkLocalContrastBadInputTest : public EkLocalContrastEffectTest {};

TEST_F(EkLocalContrastBadInputTest, ExtremeValuesStayFinite)
{
    const std::string texture = EkTestFolder() + "/extreme.png";
    int status = 0;
    // The texture is made by ImageMagick's convert, which has to be installed; a non-zero status
    // stops the test before any effect runs.
    EkReadCommandOutput("convert -size 4x4 gradient:white-black PNG32:" + texture, &status);
    ASSERT_EQ(status, 0);
    const SBadInputCase cases[] = {
        {"definition", "beyond the ranges",
         [](IEkEffectSettings* v, const std::string&) {
             v->SetFloatVal(CEkDefinitionDesc::ParamIntensity, 3.0);
             v->SetFloatVal(CEkDefinitionDesc::ParamHighlightBoost, 50.0);
         }},
        {"definition", "negative",
         [](IEkEffectSettings* v, const std::string&) {
             v->SetFloatVal(CEkDefinitionDesc::ParamIntensity, -1.0);
             v->SetFloatVal(CEkDefinitionDesc::ParamHighlightBoost, -50.0);
         }},
        {"fill color", "colour beyond 0..1 with the mean",
         [](IEkEffectSettings* v, const std::string&) {
             v->SetColorVal(CEkFillColorDesc::ParamColor, SEkColor{5.0f, -1.0f, 0.5f, 1.0f});
             v->SetBooleanVal(CEkFillColorDesc::ParamFillLuma, true);
             v->SetSdrToHdrGain(4.0f);
         }},
        {"texture style", "scale 0",
         [](IEkEffectSettings* v, const std::string& path) {
             v->SetStringVal(CEkTextureStyleDesc::ParamTexFilePath, CEkString(path.c_str()));
             v->SetFloatVal(CEkTextureStyleDesc::ParamIntensity, 1.0);
             v->SetFloatVal(CEkTextureStyleDesc::ParamTexScale, 0.0);
         }},
        {"texture style", "scale 1000 and intensity 9",
         [](IEkEffectSettings* v, const std::string& path) {
             v->SetStringVal(CEkTextureStyleDesc::ParamTexFilePath, CEkString(path.c_str()));
             v->SetFloatVal(CEkTextureStyleDesc::ParamIntensity, 9.0);
             v->SetFloatVal(CEkTextureStyleDesc::ParamTexScale, 1000.0);
         }},
    };
    // Half floats up to 4 in the opaque third.
    EkRgbaImage source = EkBandedAlphaPicture("smptebars", 48, 27);
    // Index i - i % 4 + 3 is the alpha of the pixel that value i belongs to: for i = 6 it is 7.
    // Alpha itself is skipped, so the test for opaque pixels stays true while the colours of the
    // same pixel are scaled.
    for (size_t i = 0; i < source.size(); ++i)
        if (i % 4 != 3 && source[i - i % 4 + 3] == 1.0f)
            source[i] *= 4.0f;
    for (const SBadInputCase& item : cases) {
        IEkVideoEffect* of = effect(item.effect);
        // The definition is given a bilateral filter as its dependent effect before it renders;
        // the other effects here are run without one.
        if (std::string(item.effect) == "definition")
            of->AddDependentEffect(CEkByteArray("bilateral filter"), effect("bilateral filter"));
        const EkRgbaImage result = rendered(of, source, 48, 27, EK_PIXFMT_TEXTURE_RGBA16F, true,
                                            [&](IEkEffectSettings* v) { item.set(v, texture); });
        // Checked first because the loop indexes the source by the result's positions, and an
        // empty result would otherwise pass unseen.
        ASSERT_EQ(result.size(), source.size()) << item.effect << ", " << item.what;
        for (size_t i = 0; i < result.size(); ++i) {
            ASSERT_TRUE(std::isfinite(result[i]))
                << item.effect << ", " << item.what << ", value " << i;
            // Applies to all four values of the pixel and allows no tolerance: where the source
            // alpha is 0, colour and alpha must both come out as exactly 0, even with a fill
            // colour or a texture at work.
            if (source[i - i % 4 + 3] == 0.0f) {
                ASSERT_EQ(result[i], 0.0f) << item.effect << ", " << item.what << ", value " << i;
            }
        }
    }
}

} // namespace
