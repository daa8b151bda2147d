// The effects accepted by name that keep every frame as it is: the HDR,
// outer glow and kaleido effects, through the framework and rendered
// directly.
#include "engine/effects/color/EkHDR.h"
#include "engine/effects/geometry/EkKaleido.h"
#include "engine/effects/geometry/EkOuterGlow.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"

namespace {

// Runs a table of effects through two routes and expects the picture unchanged in both. Through
// the framework the effect must declare itself an identity, and the input frame itself comes back
// with nothing drawn. Called directly, Render must still fill the output with a copy.
struct SPassThroughCase {
    const char* name;
    // Parameter ids, each with three values to try; the loop below indexes 0 to 2, so a shorter
    // list would be read past its end.
    std::vector<std::pair<int32_t, std::vector<double>>> floats;
};

const SPassThroughCase kEffects[] = {
    {"hdr", {{CEkHDRDesc::ParamLuminance, {0, 1000, 10000}}}},
    {"outer glow",
     {{CEkOuterGlowDesc::ParamBlurRadius, {0, 100, 1000}},
      {CEkOuterGlowDesc::ParamIntensity, {0, 0.5, 1}}}},
    {"kaleido", {{CEkKaleidoDesc::ParamAmount, {4, 13, 24}}}},
};

using EkPassThroughEffectTest = EkGpuEffectTestRig;

TEST_F(EkPassThroughEffectTest, EverySettingHandsTheInputFrameItselfOn)
{
    const EkRgbaImage source = EkTestSourcePicture(24, 16, 0.5f);
    for (const SPassThroughCase& c : kEffects) {
        IEkVideoEffect* made = effect(c.name);
        for (size_t value = 0; value < 3; ++value)
            for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
                IEkEffectSettings* values = settings(made);
                // One index serves all parameters of an effect: outer glow gets 0 with 0, 100 with
                // 0.5 and 1000 with 1.
                for (const auto& [id, choices] : c.floats)
                    values->SetFloatVal(id, choices[value]);
                if (std::string(c.name) == "hdr")
                    values->SetStringVal(CEkHDRDesc::ParamType, CEkString("pq"));
                IEkVideoFrame* input = gpuFrame(format, {24, 16, 0, 0}, source, true);
                // Any value but 0, so that the call has to write the index.
                uint32_t index = 5;
                EXPECT_TRUE(made->IsIdentity(&input, 1, values, nullptr, 0, &index)) << c.name;
                EXPECT_EQ(index, 0u) << c.name;
                // Compares pointers: the same frame is required, not an equal copy.
                EXPECT_EQ(render(made, {input}, values, {24, 16}), input) << c.name;
            }
    }
}

TEST_F(EkPassThroughEffectTest, ADirectRenderCopiesTheInputIntoTheOutput)
{
    const EkRgbaImage source = EkTestSourcePicture(24, 16, 0.5f);
    for (const SPassThroughCase& c : kEffects)
        for (const bool bottomUp : {true, false}) {
            IEkVideoEffect* made = effect(c.name);
            IEkVideoFrame* input =
                gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {24, 16, 0, 0}, source, bottomUp);
            IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {24, 16, 0, 0});
            ASSERT_EQ(made->Render(&input, 1, output, settings(made), nullptr, 0), EkOk) << c.name;
            // The input is read back as well, so rounding to half floats affects both sides alike.
            EXPECT_EQ(picture(output), picture(input))
                << c.name << (bottomUp ? " bottom-up" : " top-down");
        }
}

} // namespace
